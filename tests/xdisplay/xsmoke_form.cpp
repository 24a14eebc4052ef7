// The form of standard controls that the real-display smoke test drives: an
// edit, a memo, two check boxes, a list box, a label, buttons, a menu bar and
// a tree list with a header, an indicator, a grid and a footer. It writes
// where its controls stand on the screen and the colours it paints with
// (geometry.txt), and, on each click of the button, what it received
// (received.txt), into the folder named by its first argument.
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

#include "classic/editors/qzCntner.h"
#include "classic/editors/qzEditor.h"
#include "classic/editors/qzUtils.h"
#include "classic/treelist/qzTL.h"
#include "platform/gui/Forms.h"
#include "platform/gui/GuiRuntime.h"
#include "platform/gui/Menus.h"
#include "platform/gui/StdCtrls.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/SysUtils.h"
#include "tests/xdisplay/XFormSupport.h"

namespace {

class TSmokeForm : public TForm {
 public:
  TSmokeForm(TComponent* AOwner, const String& Folder) : TForm(AOwner), fFolder(Folder) {
    SetCaption("Korvada smoke form");
    SetBounds(40, 40, 440, 560);
    // A menu bar: "&Datei" with "&Neu" and "&Ende", "&Ansicht" with "&Liste"; one handler notes each choice.
    MainMenu = new TMainMenu(this);
    auto item = [this](const char* name, const char* caption, TMenuItem* parent) {
      auto* i = new TMenuItem(this);
      i->SetName(name);
      i->SetCaption(caption);
      parent->Add(i);
      return i;
    };
    TMenuItem* file = item("MenuDatei", "&Datei", MainMenu->Items());
    item("MenuNeu", "&Neu", file)->SetOnClick(TNotifyEvent(this, &TSmokeForm::MenuClick));
    item("MenuEnde", "&Ende", file)->SetOnClick(TNotifyEvent(this, &TSmokeForm::MenuClick));
    TMenuItem* view = item("MenuAnsicht", "&Ansicht", MainMenu->Items());
    item("MenuListe", "&Liste", view)->SetOnClick(TNotifyEvent(this, &TSmokeForm::MenuClick));
    SetMenu(MainMenu);
    fTop = BarHeight();
    Edit = Add<TEdit>("Edit", 10, 10, 200, 24);
    Memo = Add<TMemo>("Memo", 10, 44, 200, 120);
    Check1 = Add<TCheckBox>("Check1", 230, 10, 180, 22);
    Check1->SetCaption("Erste Wahl");
    Check2 = Add<TCheckBox>("Check2", 230, 36, 180, 22);
    Check2->SetCaption("Zweite Wahl");
    List = Add<TListBox>("List", 230, 66, 180, 98);
    for (const char* item : {"Apfel", "Birne", "Äpfel", "Straße"}) List->Items()->Add(item);
    Label = Add<TLabel>("Label", 10, 180, 200, 24);
    Label->SetCaption("Grüße aus Köln");
    Sample = Add<TEdit>("Sample", 230, 176, 180, 24);
    Sample->SetText("Grüße aus Köln");
    Report = Add<TButton>("Report", 10, 220, 120, 28);
    Report->SetCaption("Übernehmen");
    Report->SetOnClick(TNotifyEvent(this, &TSmokeForm::ReportClick));
    CloseButton = Add<TButton>("Close", 140, 220, 120, 28);
    CloseButton->SetCaption("Schließen");
    CloseButton->SetOnClick(TNotifyEvent(this, &TSmokeForm::CloseClick));
    Tree = Add<TCustomqzTreeListControl>("Tree", 10, 260, 400, 190);
    Tree->SetShowIndicator(true);
    Tree->SetShowGrid(true);
    Tree->SetShowFooter(true);
    Tree->SetHideSelection(false);
    Tree->SetGridLineColor(clBtnShadow);
    TqzTreeListColumn* name = Tree->CreateColumn(TqzTreeListColumn::StaticClass());
    name->SetCaption("Tabelle");
    name->SetWidth(200);
    TqzTreeListColumn* count = Tree->CreateColumn(TqzTreeListColumn::StaticClass());
    count->SetCaption("Sätze");
    count->SetWidth(150);
    count->SetSorted(csDown);
    Tree->SetOnIsExistFooterCell(TTLIsExistFooterCellEvent(this, &TSmokeForm::FooterCellExists));
    TqzTreeListNode* kunden = Tree->Add();
    kunden->SetString(0, "Kunden");
    kunden->SetString(1, "120");
    for (const char* child : {"Adressen", "Konten"}) kunden->AddChild()->SetString(0, child);
    TqzTreeListNode* artikel = Tree->Add();
    artikel->SetString(0, "Artikel");
    artikel->SetString(1, "5400");
    artikel->AddChild()->SetString(0, "Preise");
    Tree->Add()->SetString(0, "Größen");
    kunden->SetExpanded(true);
    artikel->SetFocused(true);
    // Two memos with one word: this one given it before the form shows, the other after.
    MemoBefore = new TMemo(this);
    MemoBefore->SetName("MemoBefore");
    MemoBefore->SetText("Wurzel");
    MemoBefore->SetBounds(10, 460 + fTop, 190, 40);
    MemoBefore->SetParent(this);
    MemoAfter = Add<TMemo>("MemoAfter", 220, 460, 190, 40);
    // A combo box on a form at the screen's bottom edge: its list opens above it.
    ComboForm = new TForm(this);
    ComboForm->SetName("ComboForm");
    ComboForm->SetBorderStyle(bsNone);
    ComboForm->SetBounds(500, 700, 300, 60);
    Combo = new TComboBox(this);
    Combo->SetName("Combo");
    Combo->SetStyle(csDropDownList);
    Combo->SetBounds(10, 10, 160, 24);
    Combo->SetParent(ComboForm);
    for (int i = 0; i < 12; ++i) Combo->Items()->Add("Eintrag " + IntToStr(i));
  }

  void WriteGeometry() {
    const String path = fFolder + "/geometry.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      WriteGeometry(out);
    });
  }

  void WriteGeometry(std::ostream& out) {
    out << "title " << Caption() << "\n";
    for (int i = 0; i < ComponentCount(); ++i) {
      auto* c = dynamic_cast<TControl*>(Components(i));
      if (!c) continue;
      const TPoint p = c->ClientToScreen(TPoint(0, 0));
      out << "control " << c->Name() << " " << p.X << " " << p.Y << " " << c->ClientWidth() << " "
          << c->ClientHeight() << "\n";
    }
    for (const char* name : {"MenuDatei", "MenuAnsicht"}) {
      auto* menuItem = dynamic_cast<TMenuItem*>(FindComponent(name));
      const TRect r = MainMenu->ItemRect(menuItem);
      const TPoint p = ClientToScreen(TPoint(r.Left, r.Top));
      out << "menu " << name << " " << p.X << " " << p.Y << " " << r.Width() << " " << r.Height() << "\n";
    }
    WriteTreePoints(out);
    out << "combo Combo " << Combo->ItemHeight() << " " << std::min(Combo->DropDownCount(), Combo->Items()->Count())
        << "\n";
    const TRect item = List->ItemRect(2);
    out << "item List 2 " << item.Left << " " << item.Top << " " << item.Width() << " " << item.Height() << "\n";
    struct Named {
      const char* name;
      int index;
    } colours[] = {{"Window", COLOR_WINDOW},       {"WindowText", COLOR_WINDOWTEXT},
                   {"Highlight", COLOR_HIGHLIGHT}, {"HighlightText", COLOR_HIGHLIGHTTEXT},
                   {"BtnFace", COLOR_BTNFACE},     {"BtnShadow", COLOR_BTNSHADOW},
                   {"GrayText", COLOR_GRAYTEXT},   {"WindowFrame", COLOR_WINDOWFRAME}};
    for (const Named& n : colours) out << "colour " << n.name << " " << HexColour(GetSysColor(n.index)) << "\n";
  }

  TEdit* Edit;
  TMemo* Memo;
  TCheckBox* Check1;
  TCheckBox* Check2;
  TListBox* List;
  TLabel* Label;
  TEdit* Sample;
  TButton* Report;
  TButton* CloseButton;
  TMainMenu* MainMenu;
  TCustomqzTreeListControl* Tree;
  TMemo* MemoBefore;
  TMemo* MemoAfter;
  TForm* ComboForm;
  TComboBox* Combo;

 private:
  void FooterCellExists(TObject*, TqzTreeListColumn*, bool& Exist) { Exist = true; }

  // Screen points of the tree list that the driver checks: the frame of the
  // expanded node's button, a grid line, the focused row's cell (drawn in the
  // hide-selection colour, the focus being elsewhere), the face of the
  // sorted header beside its mark and the footer's frame.
  void WriteTreePoints(std::ostream& out) {
    TTreeListViewInfo vi;
    Tree->CalcViewInfo(vi);
    auto point = [&](const char* name, int x, int y) {
      const TPoint p = Tree->ClientToScreen(TPoint(x, y));
      out << "point " << name << " " << p.X << " " << p.Y << "\n";
    };
    int y = vi.Rows.Top;
    for (const TTreeListRowInfo& row : vi.RowInfos) {
      if (row.Node == Tree->GetFirstNode()) {
        const int m = y + row.RowHeight / 2;
        point("TreeButton", vi.Rows.Left + (Tree->LevelIndent() - 9) / 2, m - 4);
        point("TreeGrid", vi.Rows.Left + 150, y + row.RowHeight - 1);
      }
      if (row.Node == Tree->FocusedNode()) point("TreeFocused", vi.Headers[1].HeaderRect.Right - 6, y + 3);
      y += row.RowHeight;
    }
    point("TreeHeader", vi.Headers[1].HeaderRect.Left + 60, vi.Headers[1].HeaderRect.Top + 3);
    point("TreeFooter", vi.Footer.Left, vi.Footer.Top);
  }

  void MenuClick(TObject* Sender) {
    if (!fMenuChoices.empty()) fMenuChoices += ",";
    fMenuChoices += static_cast<TComponent*>(Sender)->Name();
  }
  // Controls stand below the menu bar.
  int BarHeight() {
    for (int i = 0; i < ControlCount(); ++i)
      if (auto* bar = dynamic_cast<TMenuBarControl*>(Controls(i))) return bar->BarHeight();
    return 0;
  }
  void CloseClick(TObject*) { Close(); }

  template <class T>
  T* Add(const char* name, int x, int y, int w, int h) {
    auto* c = new T(this);
    c->SetName(name);
    c->SetBounds(x, y + fTop, w, h);
    c->SetParent(this);
    return c;
  }

  void ReportClick(TObject*) {
    ++fClicks;
    const String path = fFolder + "/received.txt";
    WriteWholeFile(path, [&](std::ofstream& out) {
      WriteReceived(out);
    });
  }

  void WriteReceived(std::ostream& out) {
    out << "Edit=" << Edit->Text() << "\n";
    out << "Memo.Lines=" << Memo->Lines()->Count() << "\n";
    for (int i = 0; i < Memo->Lines()->Count(); ++i) out << "Memo[" << i << "]=" << Memo->Lines()->Strings(i) << "\n";
    out << "Check1=" << Check1->Checked() << "\n";
    out << "Check2=" << Check2->Checked() << "\n";
    out << "List.ItemIndex=" << List->ItemIndex() << "\n";
    if (List->ItemIndex() >= 0) out << "List.Item=" << List->Items()->Strings(List->ItemIndex()) << "\n";
    out << "Menu=" << fMenuChoices << "\n";
    out << "Combo=" << Combo->Text() << "\n";
    out << "Clicks=" << fClicks << "\n";
  }

  String fFolder;
  String fMenuChoices;
  int fClicks = 0;
  int fTop = 0;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 2;
  FormsInitialization(argc, argv);
  TUnitList units;
  units.Add("qzUtils", qzUtilsInitialization, qzUtilsFinalization);
  units.Add("qzCntner", qzCntnerInitialization, qzCntnerFinalization);
  units.Add("qzEditor", qzEditorInitialization, qzEditorFinalization);
  units.Add("qzTL", qzTLInitialization, qzTLFinalization);
  units.Initialize();
  auto* form = new TSmokeForm(Application, argv[1]);
  Application->SetMainForm(form);
  form->Show();
  form->ComboForm->Show();
  Application->ProcessMessages();
  form->MemoAfter->SetText("Wurzel");
  Application->ProcessMessages();
  form->WriteGeometry();
  Application->Run();
  units.Finalize();
  FormsFinalization();
  DoneGuiRuntime();
  return 0;
}
