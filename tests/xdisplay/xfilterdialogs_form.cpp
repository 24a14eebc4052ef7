// The program of the real-display tests of the two filter dialogs, over a
// fake link of two items (Name, Alter).
// "custom": a form with a filter builder control and two buttons; "Filtern"
// opens the custom filter dialog for Name, whose controls' places on the
// screen go to state.txt every 100 ms while it shows; after it closed the
// answer, the link's filter text and the control's rows go to received.txt.
// "builder": the filter builder dialog as the program's only window; its
// size limits and frame go to geometry.txt, its window and client
// sizes every 100 ms to state.txt; once it closed, result.txt names the
// answer and the program ends.
#include "editors/more/kvFilterControlDialog.h"
#include "editors/more/kvFilterDialog.h"
#include "editors/more/kvMoreEditUnits.h"
#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Forms.h"
#include "platform/gui/StdCtrls.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/FakeFilterLink.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

String Rect(TControl* C) {
  const TPoint p = C->ClientToScreen(TPoint(0, 0));
  return IntToStr(p.X) + " " + IntToStr(p.Y) + " " + IntToStr(C->Width()) + " " + IntToStr(C->Height());
}

template <class TDialog>
TDialog* VisibleDialog() {
  for (int i = 0; i < Screen->FormCount(); ++i)
    if (auto* f = dynamic_cast<TDialog*>(Screen->Forms(i)); f && f->Visible()) return f;
  return nullptr;
}

TFakeFilterLink* NewLink(TComponent* AOwner) {
  auto* link = new TFakeFilterLink(AOwner);
  link->AddItem("Name", TkvStringValueType::StaticClass());
  link->AddItem("Alter", TkvIntegerValueType::StaticClass());
  return link;
}

class TCustomFilterForm : public TForm {
 public:
  TCustomFilterForm(TComponent* AOwner, const String& AFolder) : TForm(AOwner), fFolder(AFolder) {
    SetCaption("Korvada filter dialogs");
    SetBounds(40, 40, 560, 300);
    Link = NewLink(this);
    Filter = new TkvFilterControl(this);
    Filter->SetBounds(10, 10, 530, 220);
    Filter->SetParent(this);
    Filter->SetLinkComponent(Link);
    auto button = [this](const char* ACaption, int ALeft, void (TCustomFilterForm::*AClick)(TObject*)) {
      auto* b = new TButton(this);
      b->SetCaption(ACaption);
      b->SetBounds(ALeft, 240, 90, 25);
      b->SetParent(this);
      b->SetOnClick(TNotifyEvent(this, AClick));
      return b;
    };
    FilterButton = button("Filtern", 10, &TCustomFilterForm::OpenDialog);
    DoneButton = button("Fertig", 110, &TCustomFilterForm::Done);
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer(TNotifyEvent(this, &TCustomFilterForm::Tick));
  }

  void WriteGeometry() {
    WriteWholeFile(fFolder + "/geometry.txt", [&](std::ofstream& out) {
      out << "title " << Caption() << "\n";
      out << "control Filtern " << Rect(FilterButton) << "\n";
      out << "control Done " << Rect(DoneButton) << "\n";
    });
  }

 private:
  void Tick(TObject*) {
    TkvFilterDialog* d = VisibleDialog<TkvFilterDialog>();
    if (!d || !d->ValueEdit1) return;
    WriteWholeText(fFolder + "/state.txt", "dialog " + Rect(d) + "\nop1 " + Rect(d->cbOperator1) + "\nedit1 " +
                                               Rect(d->ValueEdit1) + "\nor " + Rect(d->rbOr) + "\nop2 " +
                                               Rect(d->cbOperator2) + "\nedit2 " + Rect(d->ValueEdit2) + "\nok " +
                                               Rect(d->btnOK) + "\nhint " + (d->lblSingle->Visible() ? "1" : "0") +
                                               "\n");
  }
  void OpenDialog(TObject*) {
    TFakeFilterLink::TItem& name = *Link->Items[0];
    const bool ok = ShowCustomFilterDialog(&Link->Criteria, name.Link.get(), name.Properties.get(), Font(), nullptr,
                                           name.ValueType, name.Caption);
    // The builder shows the link's filter again.
    Filter->SetLinkComponent(nullptr);
    Filter->SetLinkComponent(Link);
    const String text = Filter->GetFilterText();
    WriteWholeText(fFolder + "/received.txt", String("answer ") + (ok ? "OK" : "Cancel") + "\nfilter " + text +
                                                  "\nrows " + IntToStr(Filter->RowCount()) + "\n");
  }
  void Done(TObject*) { Close(); }

  String fFolder;
  TFakeFilterLink* Link;
  TkvFilterControl* Filter;
  TButton* FilterButton;
  TButton* DoneButton;
};

class TBuilderWatcher : public TComponent {
 public:
  TBuilderWatcher(TComponent* AOwner, const String& AFolder) : TComponent(AOwner), fFolder(AFolder) {
    auto* timer = new TTimer(this);
    timer->SetInterval(100);
    timer->SetOnTimer(TNotifyEvent(this, &TBuilderWatcher::Tick));
  }

 private:
  void Tick(TObject*) {
    TfmFilterControlDialog* d = VisibleDialog<TfmFilterControlDialog>();
    if (!d) return;
    // The title, which a search would take for a pattern, the script finds itself.
    WriteDialogSizes(fFolder, d, fGeometryWritten, String(), "ok " + Rect(d->btOk) + "\n");
  }
  String fFolder;
  bool fGeometryWritten = false;
};

int RunBuilder(int argc, char** argv) {
  const String folder = argv[1];
  FormsInitialization(argc, argv);
  TUnitList units;
  AddMoreEditorUnits(units);
  units.Initialize();
  {
    TFakeFilterLink* link = NewLink(Application);
    new TBuilderWatcher(Application, folder);
    const bool ok = ShowFilterBuilderDialog(link, nullptr, clDefault, nullptr, String(), TNotifyEvent(), TNotifyEvent());
    WriteWholeText(folder + "/result.txt", String("answer ") + (ok ? "OK" : "Cancel") + "\n");
  }
  Application->DestroyComponents();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  if (String(argv[2]) == "builder") return RunBuilder(argc, argv);
  return RunFormProgram<TCustomFilterForm>(argc, argv, AddMoreEditorUnits);
}
