// Forms and the application: modal forms answered by the scripted presenter,
// nested modal loops with the quit re-posted, close protocol, message dialogs;
// the drag manager's over, drop and cancel; alignment; hints.
#include "WinTestSupport.h"
#include "platform/gui/StdCtrls.h"

#include "platform/gui/ExtCtrls.h"
#include "platform/gui/Menus.h"

using Log = std::vector<std::string>;

namespace {

// Owned by the fixture's form, which frees it.
TForm* NewDialog(TForm* owner, const char* name) {
  auto* f = new TForm(owner);
  f->SetName(name);
  f->SetBorderStyle(bsDialog);
  f->SetPosition(poScreenCenter);
  f->SetBounds(0, 0, 200, 100);
  return f;
}

}  // namespace

// Counts the OnCreate notices it gives.
class TCreatedForm : public TForm {
 public:
  using TForm::TForm;
  int Created = 0;

 protected:
  void DoCreate() override {
    ++Created;
    TForm::DoCreate();
  }
};

// A form made the platform's way fires OnCreate in its step after
// construction, once however often the step is asked for.
TEST_F(WinTest, AFormGivesOnCreateOnceInItsStepAfterConstruction) {
  auto* made = NewComponent<TCreatedForm>(Form);
  EXPECT_TRUE(made->Constructed());
  EXPECT_EQ(made->Created, 1);
  made->AfterConstruction();
  EXPECT_EQ(made->Created, 1);
}

TEST_F(WinTest, ModalFormAnsweredByThePresenter) {
  TForm* dlg = NewDialog(Form, "Dlg");
  TProbe* edit = AddProbe(dlg, "Edit", 10, 10);
  Log events;
  dlg->SetOnShow(TNotifyEvent::Function([&](TObject*) { events.push_back("Show"); }, &events));
  dlg->SetOnClose(TCloseEvent::Function([&](TObject*, TCloseAction&) { events.push_back("Close"); }, &events));
  dlg->SetOnCloseQuery(TCloseQueryEvent::Function([&](TObject*, bool&) { events.push_back("CloseQuery"); }, &events));
  ShowForm();
  Presenter.SetOnModalForm([&](TCustomForm* f) {
    events.push_back("Modal " + f->Name());
    EXPECT_TRUE(f->Active());
    EXPECT_FALSE(IsWindowEnabled(Form->Handle()));  // the other forms wait
    PostMessage(f->Handle(), WM_APP + 1);  // something to handle first
    f->SetModalResult(mrOk);
  });
  EXPECT_EQ(dlg->ShowModal(), mrOk);
  EXPECT_EQ(events, (Log{"Show", "Modal Dlg", "CloseQuery", "Close"}));
  EXPECT_EQ(edit->Log.back(), "Exit");  // the focused control leaves before the form closes
  EXPECT_FALSE(dlg->Visible());
  EXPECT_TRUE(IsWindowEnabled(Form->Handle()));
  EXPECT_EQ(GetActiveWindow(), Form->Handle());
  TRect work = Screen->WorkAreaRect();
  EXPECT_EQ(dlg->Left(), work.Left + (work.Width() - 200) / 2);
}

TEST_F(WinTest, CloseQueryRefusalKeepsTheModalLoopRunning) {
  // A close query refuses by its answer or by raising (the error is shown).
  for (bool raises : {false, true}) {
    TForm* dlg = NewDialog(Form, "Dlg");
    TProbe* edit = AddProbe(dlg, "Edit", 10, 10);
    int asked = 0;
    TWinControl* activeAfterRefusal = nullptr;
    // Stands for the user: after the refusal, looks at the form and closes it again.
    HWND user = AllocateHWnd(TWndMethod::Function(
        [&](TMessage& m) {
          if (m.Msg != WM_APP + 9) return;
          activeAfterRefusal = dlg->ActiveControl();
          PostMessage(dlg->Handle(), WM_CLOSE);
        },
        &asked));
    dlg->SetOnCloseQuery(TCloseQueryEvent::Function(
        [&](TObject*, bool& can) {
          can = ++asked > 1;
          if (can) return;
          PostMessage(user, WM_APP + 9);
          if (raises) throw Exception("Noch nicht");
        },
        &asked));
    Presenter.ClearRequests();
    Presenter.SetOnModalForm([](TCustomForm* f) { f->SetModalResult(mrOk); });
    EXPECT_EQ(dlg->ShowModal(), mrCancel) << raises;  // the second close came through Close
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(activeAfterRefusal, edit) << raises << ": the refused close left the active control in place";
    EXPECT_EQ(Presenter.Requests().size(), raises ? 2u : 1u) << "the modal form, and the error";
    DeallocateHWnd(user);
    delete dlg;
  }
}

TEST_F(WinTest, NestedModalLoopsEndOnQuitAndRepostIt) {
  TForm* outer = NewDialog(Form, "Outer");
  TForm* inner = NewDialog(Form, "Inner");
  TModalResult innerResult = -1;
  Presenter.SetOnModalForm([&](TCustomForm* f) {
    if (f == outer) innerResult = inner->ShowModal();
    else PostQuitMessage(3);
  });
  EXPECT_EQ(outer->ShowModal(), mrCancel);
  EXPECT_EQ(innerResult, mrCancel);
  EXPECT_FALSE(outer->Visible());
  EXPECT_FALSE(inner->Visible());
  // The quit waits for the main loop.
  TMsg m;
  ASSERT_TRUE(PeekMessage(m, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
  EXPECT_EQ(m.wParam, 3u);
  EXPECT_FALSE(Application->Terminated());
  EXPECT_FALSE(PeekMessage(m, nullptr, WM_QUIT, WM_QUIT, PM_NOREMOVE));  // handed on once, not duplicated
}

TEST_F(WinTest, ModalLoopWithoutScriptedInputRaisesInsteadOfBlocking) {
  TForm* dlg = NewDialog(Form, "Stuck");
  EXPECT_THROW(dlg->ShowModal(), EInvalidOperation);
  EXPECT_FALSE(dlg->Modal());
  EXPECT_FALSE(dlg->Visible());
}

TEST_F(WinTest, MessageDialogsTakeQueuedAnswersOrTheSafeOne) {
  Presenter.Answer(mrYes);
  EXPECT_EQ(MessageDlg("Tabelle leeren?", mtConfirmation, mbYesNoCancel), mrYes);
  EXPECT_EQ(MessageDlg("Tabelle leeren?", mtConfirmation, mbYesNoCancel), mrCancel);
  EXPECT_EQ(MessageDlg("Weiter?", mtConfirmation, (TMsgDlgButtons{mbYes, mbNo})), mrNo);
  EXPECT_EQ(Application->MessageBox("Fertig", "Korvada", MB_OK), IDOK);
  Presenter.Answer(1, "RDB$GEN");
  String v = "alt";
  EXPECT_TRUE(InputQuery("Generator", "Name:", v));
  EXPECT_EQ(v, "RDB$GEN");
  EXPECT_FALSE(InputQuery("Generator", "Name:", v));
  auto* open = new TOpenDialog(Form);
  open->SetFilter("CSV|*.csv");
  Presenter.Answer(1, "/tmp/t.csv");
  EXPECT_TRUE(open->Execute());
  EXPECT_EQ(open->FileName(), "/tmp/t.csv");
  const auto& r = Presenter.Requests();
  ASSERT_EQ(r.size(), 7u);
  EXPECT_EQ(r[0].Caption, "Confirm");
  EXPECT_EQ(r[6].Kind, "OpenDialog");
}

TEST_F(WinTest, ReleaseFreesTheFormAfterQueuedMessages) {
  TForm* f = NewDialog(Form, "Temp");
  bool destroyed = false;
  f->SetOnDestroy(TNotifyEvent::Function([&](TObject*) { destroyed = true; }, &destroyed));
  TWeakRef<TForm> ref(f);
  f->Show();
  f->Release();
  EXPECT_TRUE(ref.Alive());
  Pump();
  EXPECT_FALSE(ref.Alive());
  EXPECT_TRUE(destroyed);
}

TEST_F(WinTest, StayOnTopSwitchedAtRunTimeKeepsGeometry) {
  ShowForm();
  const TRect before = Form->BoundsRect();
  Form->SetFormStyle(fsStayOnTop);
  EXPECT_TRUE(IsTopMost(Form->Handle()));
  Form->SetFormStyle(fsNormal);
  EXPECT_FALSE(IsTopMost(Form->Handle()));
  EXPECT_EQ(Form->BoundsRect(), before);
}

// A top-level window is minimised by the show commands that say so and
// brought back by the restoring ones, staying shown; the application counts
// as minimised exactly while its main form is, or as its answer says.
TEST_F(WinTest, TheMainFormsMinimisedWindowMakesTheApplicationMinimised) {
  ShowForm();
  TCustomForm* savedMain = Application->MainForm();
  Application->SetMainForm(nullptr);
  EXPECT_FALSE(IsAppMinimized()) << "no main form";
  Application->SetMainForm(Form);
  EXPECT_FALSE(IsAppMinimized());
  struct {
    int command;
    bool iconic;
  } const steps[] = {{SW_SHOWMINIMIZED, true}, {SW_SHOW, true},          {SW_RESTORE, false},
                     {SW_MINIMIZE, true},      {SW_SHOWNORMAL, false},   {SW_SHOWMINNOACTIVE, true},
                     {SW_SHOWMAXIMIZED, false}};
  for (const auto& step : steps) {
    ShowWindow(Form->Handle(), step.command);
    EXPECT_EQ(IsIconic(Form->Handle()) != 0, step.iconic) << step.command;
    EXPECT_EQ(IsAppMinimized(), step.iconic) << step.command;
    EXPECT_TRUE(IsWindowVisible(Form->Handle())) << step.command;
  }
  Form->SetWindowState(wsMinimized);
  EXPECT_TRUE(IsAppMinimized()) << "the form's window state reaches its window";
  Form->SetWindowState(wsNormal);
  EXPECT_FALSE(IsAppMinimized());

  struct TAnswer : TAppMinimizedService {
    bool IsAppMinimized() const override { return true; }
  } answer;
  SetAppMinimizedService(&answer);
  EXPECT_TRUE(IsAppMinimized());
  SetAppMinimizedService(nullptr);
  EXPECT_FALSE(IsAppMinimized());
  Application->SetMainForm(savedMain);
}

// A form hosted as a child of another window (a drop-down's popup takes a
// form so) and given back is the top-level form it was: its border, bounds,
// parent and visibility, and a window of its own that shows on the screen.
TEST_F(WinTest, AFormTakenInAsAChildComesBackAsTheTopLevelFormItWas) {
  ShowForm();
  auto* hosted = new TForm(Form);
  hosted->SetBorderStyle(bsSizeable);
  hosted->SetBounds(50, 60, 200, 150);
  auto* button = new TButton(hosted);
  button->SetBounds(10, 10, 80, 24);
  button->SetParent(hosted);
  for (bool shownBefore : {false, true}) {
    hosted->SetVisible(shownBefore);
    Pump();
    const TRect bounds = hosted->BoundsRect();
    // Taken in: no border, a child of the host, shown there.
    hosted->SetBorderStyle(bsNone);
    hosted->SetParent(Form);
    hosted->SetBounds(5, 5, 120, 80);
    hosted->SetVisible(true);
    Pump();
    ASSERT_TRUE(hosted->HandleAllocated());
    EXPECT_TRUE((GetWindowLongPtr(hosted->Handle(), GWL_STYLE) & WS_CHILD) != 0);
    EXPECT_EQ(GetParent(hosted->Handle()), Form->Handle());
    TRect r;
    GetWindowRect(hosted->Handle(), r);
    EXPECT_EQ(r, TRect(105, 105, 225, 185)) << "inside its host";
    // Given back.
    hosted->SetVisible(false);
    hosted->SetParent(nullptr);
    hosted->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    hosted->SetVisible(shownBefore);
    hosted->SetBorderStyle(bsSizeable);
    Pump();
    EXPECT_EQ(hosted->Parent(), nullptr);
    EXPECT_EQ(hosted->BorderStyle(), bsSizeable);
    EXPECT_EQ(hosted->BoundsRect(), bounds);
    EXPECT_EQ(hosted->Visible(), shownBefore);
    hosted->Show();
    Pump();
    ASSERT_TRUE(hosted->HandleAllocated());
    EXPECT_FALSE((GetWindowLongPtr(hosted->Handle(), GWL_STYLE) & WS_CHILD) != 0) << "a window of its own again";
    EXPECT_TRUE(IsWindowVisible(hosted->Handle()));
    GetWindowRect(hosted->Handle(), r);
    EXPECT_EQ(r, bounds) << "where it stood, with its frame";
    EXPECT_EQ(button->Parent(), hosted);
    EXPECT_TRUE(IsChild(hosted->Handle(), button->Handle()));
  }
}

// A dialog sized by its client area before its window exists gets that client
// area inside the frame of its border style, and keeps it when it shows (the
// frame no longer comes off the client area, cutting off the bottom buttons).
TEST_F(WinTest, FormSizedByItsClientAreaBeforeItShowsKeepsThatClientArea) {
  for (TBorderStyle style : {bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow}) {
    SCOPED_TRACE(static_cast<int>(style));
    auto* dlg = new TForm(Form);
    dlg->SetBorderStyle(style);
    dlg->SetClientWidth(188);
    dlg->SetClientHeight(85);
    EXPECT_EQ(dlg->ClientWidth(), 188);
    EXPECT_EQ(dlg->ClientHeight(), 85);
    if (style == bsNone) {
      EXPECT_EQ(dlg->Width(), 188);
    } else {
      EXPECT_GT(dlg->Width(), 188);
      EXPECT_GT(dlg->Height(), 85 + 10);  // the caption too
    }
    dlg->Show();
    EXPECT_EQ(dlg->ClientWidth(), 188);
    EXPECT_EQ(dlg->ClientHeight(), 85);
    delete dlg;
  }
  // A control without a parent yet is sized by its bounds and gets no window.
  auto* panel = new TPanel(Form);
  panel->SetClientWidth(50);
  EXPECT_EQ(panel->Width(), 50);
  EXPECT_FALSE(panel->HandleAllocated());
}

// Size limits hold for code, for the window's own geometry changes (what a
// user's frame drag comes to) and when they are set on a larger form.
TEST_F(WinTest, ConstraintsKeepAFormInsideItsSizeLimits) {
  auto* dlg = new TForm(Form);
  dlg->SetBorderStyle(bsSizeable);
  dlg->SetBounds(10, 10, 400, 300);
  dlg->Constraints()->SetMinWidth(290);
  dlg->Constraints()->SetMinHeight(220);
  dlg->Constraints()->SetMaxWidth(600);
  dlg->SetBounds(10, 10, 100, 50);
  EXPECT_EQ(dlg->Width(), 290);
  EXPECT_EQ(dlg->Height(), 220);
  dlg->SetWidth(900);
  EXPECT_EQ(dlg->Width(), 600);
  dlg->Show();
  SetWindowPos(dlg->Handle(), nullptr, 20, 20, 120, 80, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(dlg->Width(), 290);
  EXPECT_EQ(dlg->Height(), 220);
  EXPECT_EQ(GetWindowBounds(dlg->Handle()).Width(), 290);
  EXPECT_EQ(GetWindowBounds(dlg->Handle()).Height(), 220);
  EXPECT_EQ(dlg->Left(), 20);
  // A larger minimum set later grows the form at once; a control without a window likewise.
  dlg->Constraints()->SetMinHeight(250);
  EXPECT_EQ(dlg->Height(), 250);
  auto* panel = new TPanel(dlg);
  panel->Constraints()->SetMinWidth(40);
  panel->SetBounds(0, 0, 10, 10);
  EXPECT_EQ(panel->Width(), 40);
  // The window manager is told the limits of a whole window; a side without one stays 0.
  TMinMaxInfo info;
  SendMessage(dlg->Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
  EXPECT_EQ(info.ptMinTrackSize, TPoint(290, 250));
  EXPECT_EQ(info.ptMaxTrackSize, TPoint(600, 0));
  UpdateWindowSizeLimits(dlg->Handle());
  SetWindowPos(dlg->Handle(), nullptr, 20, 20, 700, 300, SWP_NOZORDER | SWP_NOACTIVATE);
  EXPECT_EQ(GetWindowBounds(dlg->Handle()).Width(), 600);
  TSizeConstraints copy(nullptr);
  copy.Assign(dlg->Constraints());
  EXPECT_EQ(copy.MinHeight(), 250);
  EXPECT_EQ(copy.MaxWidth(), 600);
  delete dlg;
}

TEST_F(WinTest, AlignPlacesTopBottomAndClientChildren) {
  TProbe* top = AddProbe(Form, "Top", 0, 0, 10, 30);
  TProbe* bottom = AddProbe(Form, "Bottom", 0, 0, 10, 20);
  TProbe* client = AddProbe(Form, "Client", 0, 0, 10, 10);
  TProbe* anchored = AddProbe(Form, "Anchored", 250, 10, 40, 10);
  anchored->SetAnchors(TAnchors{akTop, akRight});
  top->SetAlign(alTop);
  bottom->SetAlign(alBottom);
  client->SetAlign(alClient);
  ShowForm();
  EXPECT_EQ(top->BoundsRect(), TRect(0, 0, 300, 30));
  EXPECT_EQ(bottom->BoundsRect(), TRect(0, 180, 300, 200));
  EXPECT_EQ(client->BoundsRect(), TRect(0, 30, 300, 180));
  Form->SetBounds(100, 100, 400, 300);
  EXPECT_EQ(client->BoundsRect(), TRect(0, 30, 400, 280));
  EXPECT_EQ(anchored->Left(), 350);
}

namespace {

bool gPanesFormGone = false;
int gResizesAfterPanesFormGone = 0;

// A form whose panes report their heights into the form's own part, as a
// preview window's panes do. That part is gone while the form's base frees
// the menu bar and the children; a realignment then would resize the client
// panes and run their handlers on a freed form.
class TPanesForm : public TForm {
 public:
  explicit TPanesForm(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetBounds(60, 60, 300, 200);
    auto* menu = new TMainMenu(this);
    menu->Items()->Add(NewItem("&Datei", scNone, false, true, nullptr));
    SetMenu(menu);
    Top = NewPane(this, alTop, 30);
    NewPane(this, alBottom, 20);
    Outer = NewPane(this, alClient, 0);
    InnerTop = NewPane(Outer, alTop, 40);
    Inner = NewPane(Outer, alClient, 0);
    gPanesFormGone = false;
    gResizesAfterPanesFormGone = 0;
  }
  ~TPanesForm() override { gPanesFormGone = true; }

  TPanel* NewPane(TWinControl* parent, TAlign align, int height) {
    auto* p = new TPanel(this);
    p->SetParent(parent);
    if (height) p->SetHeight(height);
    p->SetAlign(align);
    if (align == alClient) p->SetOnResize(TNotifyEvent(this, &TPanesForm::PaneResized));
    return p;
  }
  void PaneResized(TObject* Sender) {
    if (gPanesFormGone) {
      ++gResizesAfterPanesFormGone;
      return;
    }
    Heights.push_back(static_cast<TControl*>(Sender)->Height());
  }

  TPanel* Top = nullptr;
  TPanel* Outer = nullptr;
  TPanel* InnerTop = nullptr;
  TPanel* Inner = nullptr;
  std::vector<int> Heights;
};

}  // namespace

// While a form lives, losing a child or its menu bar realigns the rest; once it
// is being freed nothing is moved, so no pane's handler reaches the freed form.
TEST_F(WinTest, AFormBeingFreedRealignsNoneOfItsChildren) {
  auto* form = new TPanesForm(Application);
  form->Show();
  const int outerHeight = form->Outer->Height();
  form->Heights.clear();
  delete form->Top;
  EXPECT_EQ(form->Outer->Height(), outerHeight + 30);
  const int innerHeight = form->Inner->Height();
  delete form->InnerTop;
  EXPECT_EQ(form->Inner->Height(), innerHeight + 40);
  form->SetMenu(nullptr);
  EXPECT_GT(form->Outer->Height(), outerHeight + 30);
  EXPECT_FALSE(form->Heights.empty());

  auto* menu = new TMainMenu(form);
  menu->Items()->Add(NewItem("&Hilfe", scNone, false, true, nullptr));
  form->SetMenu(menu);
  form->InnerTop = form->NewPane(form->Outer, alTop, 40);
  delete form;
  EXPECT_TRUE(gPanesFormGone);
  EXPECT_EQ(gResizesAfterPanesFormGone, 0);
}

// The message dialog is sized by its client area before its window exists; its
// buttons keep their margin inside the client area the window then has.
TEST_F(WinTest, TheMessageDialogsButtonsLieInsideItsClientArea) {
  std::unique_ptr<TForm> dlg(CreateMessageDialog("Eine Zeile\nund noch eine", mtWarning, TMsgDlgButtons{mbYes, mbNo}));
  dlg->HandleNeeded();
  const TRect client = dlg->ClientRect();
  int buttons = 0;
  for (int i = 0; i < dlg->ControlCount(); ++i) {
    auto* button = dynamic_cast<TButton*>(dlg->Controls(i));
    if (!button) continue;
    ++buttons;
    EXPECT_LE(button->BoundsRect().Bottom + 8, client.Bottom) << button->Name() << " with its margin";
    EXPECT_LE(button->BoundsRect().Right, client.Right) << button->Name();
  }
  EXPECT_EQ(buttons, 2);
}

// ---------------------------------------------------------------------------
// Drag and drop
// ---------------------------------------------------------------------------

class DragTest : public WinTest {
 protected:
  void SetUp() override {
    WinTest::SetUp();
    Source = AddProbe(Form, "Source", 10, 10);
    Target = AddProbe(Form, "Target", 10, 100, 150, 50);
    Source->SetOnMouseDown(TMouseEvent::Function(
        [this](TObject*, TMouseButton, TShiftState, int, int) { Source->BeginDrag(false, 5); }, this));
    Target->SetOnDragOver(TDragOverEvent::Function(
        [this](TObject*, TObject* src, int x, int y, TDragState st, bool& accept) {
          const char* names[] = {"enter", "leave", "move"};
          Events.push_back(std::string("over ") + names[st] + " " + std::to_string(x) + "," + std::to_string(y));
          EXPECT_EQ(src, ExpectedSource);
          accept = Accept;
        },
        this));
    Target->SetOnDragDrop(TDragDropEvent::Function(
        [this](TObject*, TObject*, int x, int y) {
          Events.push_back("drop " + std::to_string(x) + "," + std::to_string(y));
        },
        this));
    Source->SetOnEndDrag(TEndDragEvent::Function(
        [this](TObject*, TObject* target, int, int) { Events.push_back(target == Target ? "end Target" : "end none"); },
        this));
    ExpectedSource = Source;
    ShowForm();
  }
  void MoveTo(TControl* c, int x, int y) {
    InputMouseMove(ScreenOf(c, x, y));
    Pump();
  }

  TProbe* Source = nullptr;
  TProbe* Target = nullptr;
  TObject* ExpectedSource = nullptr;
  Log Events;
  bool Accept = true;
};

TEST_F(DragTest, DragOverThenDropOnTheTarget) {
  Press(ScreenOf(Source, 5, 5));
  MoveTo(Source, 7, 7);  // within the threshold: no drag yet
  EXPECT_TRUE(Events.empty());
  EXPECT_TRUE(Source->Dragging());
  MoveTo(Target, 20, 10);
  EXPECT_EQ(Events, (Log{"over enter 20,10", "over move 20,10"}));
  EXPECT_EQ(GetCursor(), Screen->Cursors(crDrag));
  Accept = false;
  MoveTo(Target, 30, 10);
  EXPECT_EQ(GetCursor(), Screen->Cursors(crNoDrop));
  Accept = true;
  MoveTo(Target, 40, 12);
  Events.clear();
  Release(ScreenOf(Target, 40, 12));
  EXPECT_EQ(Events, (Log{"over leave 40,12", "drop 40,12", "end Target"}));
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(CurrentDragObject(), nullptr);
}

TEST_F(DragTest, EscapeCancelsWithoutDrop) {
  Press(ScreenOf(Source, 5, 5));
  MoveTo(Target, 20, 10);
  Events.clear();
  Key(VK_ESCAPE);
  EXPECT_EQ(Events, (Log{"over leave 20,10", "end none"}));
  EXPECT_FALSE(Source->Dragging());
  Release(ScreenOf(Target, 20, 10));
  EXPECT_EQ(Events.size(), 2u);
}

TEST_F(DragTest, RefusedDropEndsWithoutTarget) {
  Accept = false;
  Press(ScreenOf(Source, 5, 5));
  MoveTo(Target, 20, 10);
  Events.clear();
  Release(ScreenOf(Target, 20, 10));
  EXPECT_EQ(Events, (Log{"over leave 20,10", "end none"}));
}

TEST_F(DragTest, AClickWhosePressIsHandledAfterItsReleaseCameInLeavesNoDragBehind) {
  // Press and release come in together; the release is already queued for
  // the source when its press starts the drag.
  InputMouseMove(ScreenOf(Source, 5, 5));
  InputMouseButton(ScreenOf(Source, 5, 5), TInputButton::Left, true);
  InputMouseButton(ScreenOf(Source, 5, 5), TInputButton::Left, false);
  Pump();
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(Events, (Log{"end none"}));
  Events.clear();
  MoveTo(Target, 20, 10);
  EXPECT_TRUE(Events.empty()) << "no drag over the target afterwards";
}

TEST_F(DragTest, OnStartDragMayRefuseTheDragWithCancelDrag) {
  Source->SetOnStartDrag(TStartDragEvent::Function([](TObject*, TDragObject*&) { CancelDrag(); }, this));
  Press(ScreenOf(Source, 5, 5));
  EXPECT_FALSE(Source->Dragging());
  EXPECT_EQ(CurrentDragObject(), nullptr);
  EXPECT_TRUE(GetCapture() == nullptr || GetCapture() == Source->Handle()) << "the drag holds no capture";
  MoveTo(Target, 20, 10);
  Release(ScreenOf(Target, 20, 10));
  EXPECT_TRUE(Events.empty()) << "no drag over, drop or end";
}

// A source whose drags carry an image.
class TImageSource : public TProbe {
 public:
  explicit TImageSource(TComponent* AOwner) : TProbe(AOwner), Images(this, 16, 16) {
    TBitmap bmp(16, 16);
    Images.Add(&bmp, nullptr);
    Images.SetDragImage(0, 4, 4);
  }
  TDragImageList* GetDragImages() override { return &Images; }
  TDragImageList Images;
};

TEST_F(DragTest, DragImageFollowsTheMouseOverControlsThatShowIt) {
  auto* src = new TImageSource(Form);
  src->SetBounds(200, 10, 50, 30);
  src->SetParent(Form);
  src->SetDragMode(dmAutomatic);
  Target->SetControlStyle(Target->ControlStyle() + TControlStyle{csDisplayDragImage});
  ExpectedSource = src;
  Press(ScreenOf(src, 5, 5));
  MoveTo(src, 20, 20);
  EXPECT_TRUE(src->Images.Dragging());
  EXPECT_FALSE(src->Images.DragImageVisible());  // over the source, which does not show drag images
  MoveTo(Target, 30, 10);
  EXPECT_TRUE(src->Images.DragImageVisible());
  EXPECT_EQ(src->Images.DragPosition(), ScreenOf(Target, 30, 10));
  // The image shows in an overlay under the pointer, which takes no input.
  HWND overlay = FindWindow("KorvadaOverlay", "");
  ASSERT_NE(overlay, nullptr);
  EXPECT_TRUE(IsWindowVisible(overlay));
  TRect shown;
  GetWindowRect(overlay, shown);
  EXPECT_EQ(shown, src->Images.DragImageRect());
  Byte alpha = 0;
  GetLayeredWindowAttributes(overlay, nullptr, &alpha, nullptr);
  EXPECT_EQ(alpha, 180);
  EXPECT_EQ(WindowFromPoint(ScreenOf(Target, 30, 10)), Target->Handle());
  Events.clear();
  Release(ScreenOf(Target, 30, 10));
  EXPECT_FALSE(src->Images.Dragging());
  EXPECT_EQ(Events, (Log{"over leave 30,10", "drop 30,10"}));
  EXPECT_FALSE(IsWindowVisible(overlay));
}

// Docking is not offered: the dock properties are kept, and a drag of a
// control set to dock runs as a plain drag without dock events.
TEST_F(DragTest, ADockDragFiresTheDockEventsOnlyAndDocksOnADockSiteOrFloats) {
  EXPECT_EQ(Source->DragKind(), dkDrag);
  Source->SetDragKind(dkDock);
  EXPECT_EQ(Source->DragKind(), dkDock);
  Log docks;
  Source->SetOnStartDock(
      TStartDockEvent::Function([&](TObject*, TDragDockObject*&) { docks.push_back("start"); }, &docks));
  Source->SetOnEndDock(TEndDragEvent::Function(
      [&](TObject*, TObject* target, int, int) { docks.push_back(target == Target ? "end Target" : "end none"); },
      &docks));
  Target->SetDockSite(true);
  Press(ScreenOf(Source, 5, 5));
  MoveTo(Target, 20, 10);
  Release(ScreenOf(Target, 20, 10));
  EXPECT_TRUE(Events.empty()) << "no drag events for a dock drag";
  EXPECT_EQ(docks, (Log{"start", "end Target"}));
  EXPECT_EQ(Source->HostDockSite(), Target);
  EXPECT_EQ(Source->Parent(), Target);
  EXPECT_EQ(Target->DockClientCount(), 1);

  // Dropped where no dock site takes it, it floats in a tool window of its own.
  docks.clear();
  Press(ScreenOf(Source, 5, 5));
  MoveTo(Form, 250, 150);
  Release(ScreenOf(Form, 250, 150));
  EXPECT_EQ(docks, (Log{"start", "end none"}));
  EXPECT_TRUE(Source->Floating());
  EXPECT_EQ(Source->HostDockSite(), nullptr);
  EXPECT_EQ(Target->DockClientCount(), 0);
  auto* host = dynamic_cast<TCustomForm*>(Source->Parent());
  ASSERT_NE(host, nullptr);
  EXPECT_EQ(host->BorderStyle(), bsToolWindow);
}

TEST_F(WinTest, ActivationAndStayOnTopDecideWhichFormIsUnderTheMouse) {
  TForm* other = NewDialog(Form, "Other");
  other->SetBorderStyle(bsNone);
  other->SetPosition(poDesigned);
  other->SetBounds(150, 150, 100, 100);
  ShowForm();
  other->Show();
  Pump();
  const TPoint overlap(160, 160);
  EXPECT_EQ(WindowFromPoint(overlap), other->Handle());
  SetActiveWindow(Form->Handle());
  EXPECT_EQ(WindowFromPoint(overlap), Form->Handle());
  other->SetFormStyle(fsStayOnTop);
  EXPECT_EQ(WindowFromPoint(overlap), other->Handle());
  SetActiveWindow(Form->Handle());
  EXPECT_EQ(WindowFromPoint(overlap), other->Handle());  // stays on top of the active form
}

TEST_F(WinTest, AWindowKeepsItsIconsAndAnswersThePreviousOne) {
  TBitmap big(32, 32), small(16, 16), other(32, 32);
  const HWND wnd = Form->Handle();
  EXPECT_EQ(SendMessage(wnd, WM_GETICON, ICON_BIG, 0), 0);
  EXPECT_EQ(SendMessage(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(big.Handle())), 0);
  EXPECT_EQ(SendMessage(wnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(small.Handle())), 0);
  EXPECT_EQ(SendMessage(wnd, WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(big.Handle()));
  EXPECT_EQ(SendMessage(wnd, WM_GETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small.Handle()));
  EXPECT_EQ(SendMessage(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(other.Handle())),
            reinterpret_cast<LRESULT>(big.Handle()));
  EXPECT_EQ(SendMessage(wnd, WM_SETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(other.Handle()));
  EXPECT_EQ(SendMessage(wnd, WM_SETICON, ICON_SMALL, 0), reinterpret_cast<LRESULT>(small.Handle()));
}

// A form's icon is a copy of its own; the window shows it from when it is made,
// again when it is remade, and whenever the icon changes. An emptied icon takes
// back only what the form gave: an icon another caller gave the window stays.
TEST_F(WinTest, AFormsIconReachesItsWindowAndLeavesOtherIconsAlone) {
  auto bigIcon = [](TCustomForm* f) { return SendMessage(f->Handle(), WM_GETICON, ICON_BIG, 0); };
  auto shows = [](const TIcon* icon) { return reinterpret_cast<LRESULT>(icon->Handle()); };
  TIcon icon;
  icon.LoadFromResourceName("KVFILTERBUILDER");
  EXPECT_EQ(icon.Width(), 32);

  EXPECT_TRUE(Form->Icon()->Empty());
  EXPECT_EQ(bigIcon(Form), 0);
  Form->SetIcon(&icon);
  ASSERT_FALSE(Form->Icon()->Empty());
  EXPECT_NE(Form->Icon()->Handle(), icon.Handle());
  EXPECT_EQ(bigIcon(Form), shows(Form->Icon()));
  Form->SetBorderStyle(bsSizeable);  // a new window
  EXPECT_EQ(bigIcon(Form), shows(Form->Icon()));
  Form->Icon()->LoadFromResourceName("KVFILTERBUILDER");  // changed in place
  EXPECT_EQ(bigIcon(Form), shows(Form->Icon()));
  Form->SetIcon(nullptr);
  EXPECT_TRUE(Form->Icon()->Empty());
  EXPECT_EQ(bigIcon(Form), 0);

  TBitmap other(32, 32);
  Form->SetIcon(&icon);
  SendMessage(Form->Handle(), WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(other.Handle()));
  Form->SetIcon(nullptr);
  EXPECT_EQ(bigIcon(Form), reinterpret_cast<LRESULT>(other.Handle()));

  auto* early = new TForm(Form);
  early->Icon()->Assign(&icon);
  EXPECT_FALSE(early->HandleAllocated());
  early->Show();
  EXPECT_EQ(bigIcon(early), shows(early->Icon()));
  delete early;

  EXPECT_THROW(icon.LoadFromResourceName("NOSUCHICON"), EResNotFound);
  EXPECT_FALSE(icon.Empty());
}

namespace {

// The frame a window asks the window system for, in words:
// "framed dialog tool sizeable menu close min max help".
std::string FrameOf(TCustomForm* f) {
  const TWindowFrameDecoration d = GetWindowFrameDecoration(f->Handle());
  std::string s;
  auto add = [&s](bool on, const char* word) {
    if (on) s += (s.empty() ? "" : " ") + std::string(word);
  };
  add(d.Framed, "framed");
  add(d.Dialog, "dialog");
  add(d.Tool, "tool");
  add(d.Sizeable, "sizeable");
  add(d.SystemMenu, "menu");
  add(d.CloseButton, "close");
  add(d.MinimizeButton, "min");
  add(d.MaximizeButton, "max");
  add(d.HelpButton, "help");
  return s;
}

}  // namespace

// The window system frames a form as its border style and border icons say:
// buttons only beside the window menu, minimise and maximise only on single
// and sizeable frames, help only where neither stands, a dialog's frame for
// bsDialog, a tool window's for the tool styles, and a frame the user can
// size only with a sizing border.
TEST_F(WinTest, AFormsFrameOffersWhatItsBorderStyleAndIconsGive) {
  struct TCase {
    TBorderStyle Style;
    TBorderIcons Icons;
    const char* Frame;
  };
  const TBorderIcons help{biSystemMenu, biMinimize, biMaximize, biHelp};
  const TCase cases[] = {
      {bsSizeable, AllBorderIcons, "framed sizeable menu close min max"},
      {bsSizeable, TBorderIcons{biSystemMenu}, "framed sizeable menu close"},
      {bsSizeable, TBorderIcons{biMinimize, biMaximize}, "framed sizeable"},
      {bsSizeable, TBorderIcons{biSystemMenu, biMaximize, biHelp}, "framed sizeable menu close max"},
      {bsSizeable, TBorderIcons{biSystemMenu, biHelp}, "framed sizeable menu close help"},
      {bsSingle, TBorderIcons{biSystemMenu, biMinimize}, "framed menu close min"},
      {bsDialog, help, "framed dialog menu close help"},
      {bsDialog, TBorderIcons{}, "framed dialog"},
      {bsToolWindow, help, "framed tool menu close help"},
      {bsSizeToolWin, TBorderIcons{biSystemMenu}, "framed tool sizeable menu close"},
      {bsNone, AllBorderIcons, ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Frame);
    auto* f = new TForm(Form);
    f->SetBorderStyle(c.Style);
    f->SetBorderIcons(c.Icons);
    f->SetBounds(50, 50, 200, 120);
    f->Show();
    EXPECT_EQ(FrameOf(f), c.Frame);
    delete f;
  }

  // A shown form's frame follows its changes; code still sizes a fixed frame.
  Form->SetBorderStyle(bsSizeable);
  ShowForm();
  EXPECT_EQ(FrameOf(Form), "framed sizeable menu close min max");
  Form->SetBorderIcons(TBorderIcons{biSystemMenu});
  EXPECT_EQ(FrameOf(Form), "framed sizeable menu close");
  Form->SetBorderStyle(bsDialog);
  EXPECT_EQ(FrameOf(Form), "framed dialog menu close");
  Form->SetBounds(120, 110, 260, 150);
  EXPECT_EQ(Form->Width(), 260);
  EXPECT_EQ(Form->Height(), 150);
  EXPECT_EQ(FrameOf(Form), "framed dialog menu close");
}
