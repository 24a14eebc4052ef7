// The filter builder dialog over a fake link, shown modally through the
// scripted presenter: its caption, texts and file dialogs, its least size, the
// place and size it opens at again, Apply then Cancel, OK (kept open when the
// filter cannot be applied), Escape in an open drop-down, and filter files
// saved and opened through the presenter's file dialogs, bad ones refused with
// the filter and the caption unchanged.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <vector>

#include "editors/more/kvFilterControlDialog.h"
#include "foundation/kvVariants.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"
#include "tests/editors/more/FakeFilterLink.h"
#include "tests/editors/more/ModalSteps.h"
#include "tests/support/TempDir.h"

namespace {

TfmFilterControlDialog* AsDialog(TCustomForm* AForm) {
  auto* dialog = dynamic_cast<TfmFilterControlDialog*>(AForm);
  EXPECT_NE(dialog, nullptr);
  return dialog;
}

class FilterControlDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kvFilterControlDialogInitialization();
    SetDialogPresenter(&Presenter);
    Link = new TFakeFilterLink(nullptr);
    Link->AddItem("Name", TkvStringValueType::StaticClass());
    Link->AddItem("Alter", TkvIntegerValueType::StaticClass());
    Dir = MakeTestDir("filterdialog");
  }
  void TearDown() override {
    delete Link;
    Application->ProcessMessages();
    SetDialogPresenter(nullptr);
    kvFilterControlDialogInitialization();
  }
  bool Show(std::vector<TModalStepsPresenter::TStep> ASteps, TColor AColor = clDefault) {
    Presenter.Run(std::move(ASteps));
    return ShowFilterBuilderDialog(Link, nullptr, AColor, nullptr, Dir,
                                   TNotifyEvent::Function([this](TObject* Sender) { Shown.push_back(Sender); }, this),
                                   TNotifyEvent::Function([this](TObject*) {
                                     ++Applied;
                                     if (ApplyRefuses) throw Exception("Der Filter passt nicht.");
                                   }, this));
  }
  // A condition on the item typed into the dialog's control.
  static void AddCondition(TfmFilterControlDialog* ADialog, int AItem, Byte AOperator, const Variant& AValue) {
    TkvCustomFilterControl* control = ADialog->FilterControl;
    control->AddCondition(nullptr);
    auto* condition = static_cast<TkvConditionViewInfo*>(control->FocusedRow());
    condition->SetItem(AItem);
    condition->Operator = AOperator;
    condition->AdjustValues(false);
    if (condition->Values.ValueCount() > 0) {
      condition->Values.ValueAt(0)->Value = AValue;
      condition->Values.ValueAt(0)->ValueText = VarToStr(AValue);
    }
  }
  // Clicks the button as a user's click reaches it: an exception it raises is shown.
  static void Click(TkvButton* AButton) {
    try {
      AButton->Click();
    } catch (...) {
      Application->HandleException(AButton);
    }
  }
  static std::string FileToString(const String& APath) {
    std::ifstream in(APath, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  String Stored(const TkvFilterCriteria* ACriteria) const {
    TMemoryStream stream;
    ACriteria->SaveToStream(&stream);
    return String(static_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
  }
  // The link's conditions in order: "item operator value" (operators by number).
  String LinkFilter() const {
    String text;
    const TkvFilterCriteriaItemList* root = Link->Criteria.Root();
    for (int i = 0; i < root->GetCount(); ++i) {
      const auto* c = dynamic_cast<const TkvFilterCriteriaItem*>(root->GetItem(i));
      if (!c) continue;
      text += (text.empty() ? "" : "; ") + Link->Items[static_cast<size_t>(Link->IndexOf(c->GetItemLink()))]->Caption +
              " " + IntToStr(c->OperatorKind()) + " " + VarToStr(c->Value());
    }
    return text;
  }

  TModalStepsPresenter Presenter;
  TFakeFilterLink* Link = nullptr;
  String Dir;
  std::vector<TObject*> Shown;
  int Applied = 0;
  bool ApplyRefuses = false;
};

}  // namespace

TEST_F(FilterControlDialogTest, PreparesItsTextsFileDialogsAndControl) {
  TfmFilterControlDialog* seen = nullptr;
  const bool ok = Show({[&](TCustomForm* f) {
    TfmFilterControlDialog* d = seen = AsDialog(f);
    EXPECT_EQ(d->Caption(), "Filter builder - [untitled.flt]");
    EXPECT_EQ(d->btSave->Caption(), "&Save As...");
    EXPECT_EQ(d->btOpen->Caption(), "&Open...");
    EXPECT_EQ(d->btApply->Caption(), "&Apply");
    EXPECT_EQ(d->btOk->Caption(), "OK");
    EXPECT_EQ(d->btCancel->Caption(), "Cancel");
    EXPECT_EQ(d->btOpen->Hint(), "Open|Opens an existing filter");
    EXPECT_EQ(d->btSave->Hint(), "Save As|Saves the active filter with a new name");
    EXPECT_TRUE(d->btCancel->Cancel());
    EXPECT_EQ(d->btOk->ModalResult(), mrOk);
    EXPECT_EQ(d->OpenDialog->Title(), "Open an existing filter");
    EXPECT_EQ(d->SaveDialog->Title(), "Save the active filter to file");
    for (TOpenDialog* dialog : {static_cast<TOpenDialog*>(d->OpenDialog), static_cast<TOpenDialog*>(d->SaveDialog)}) {
      EXPECT_EQ(dialog->Filter(), "Filters (*.flt)|*.flt");
      EXPECT_EQ(dialog->DefaultExt(), "flt");
      EXPECT_EQ(dialog->InitialDir(), Dir);
    }
    EXPECT_EQ(d->SaveDialog->FileName(), "untitled.flt");
    EXPECT_EQ(d->SaveDialog->Options(), (TOpenOptions{ofOverwritePrompt, ofHideReadOnly, ofEnableSizing}));
    EXPECT_TRUE(d->KeyPreview());
    EXPECT_EQ(d->ClientWidth(), 552);
    EXPECT_EQ(d->ClientHeight(), 316);
    ASSERT_NE(d->FilterControl, nullptr);
    EXPECT_TRUE(d->FilterControl->InheritsFrom(TkvFilterControl::StaticClass()));
    EXPECT_EQ(d->FilterControl->Parent(), d);
    EXPECT_EQ(d->FilterControl->Align(), alClient);
    EXPECT_EQ(d->FilterControl->Color(), clBtnFace);
    EXPECT_EQ(d->pnlBottom->Height(), 38);
    EXPECT_EQ(d->pnlBottom->Top() + d->pnlBottom->Height(), d->ClientHeight());
    EXPECT_EQ(d->btApply->Left() + d->btApply->Parent()->Left() + d->pnlBottom->Left(), d->ClientWidth() - 318 + 212);
    EXPECT_EQ(Shown, std::vector<TObject*>{d});
    // Its frame has the window menu and the close button, no minimise or
    // maximise button, and sizes.
    const TWindowFrameDecoration frame = GetWindowFrameDecoration(d->Handle());
    EXPECT_TRUE(frame.Framed && frame.Sizeable && frame.SystemMenu && frame.CloseButton);
    EXPECT_FALSE(frame.MinimizeButton || frame.MaximizeButton || frame.HelpButton || frame.Dialog || frame.Tool);
    // Its window shows the dialog's own icon, a funnel on a clear ground.
    ASSERT_FALSE(d->Icon()->Empty());
    EXPECT_EQ(d->Icon()->Width(), 32);
    EXPECT_EQ(SendMessage(d->Handle(), WM_GETICON, ICON_BIG, 0), reinterpret_cast<LRESULT>(d->Icon()->Handle()));
    TBitmap ground(32, 32);
    ground.Canvas()->Draw(0, 0, d->Icon());
    EXPECT_EQ(ground.Canvas()->Pixels(0, 31), clWhite);
    EXPECT_EQ(ground.Canvas()->Pixels(16, 12), clBlue);
    d->SetModalResult(mrCancel);
  }});
  EXPECT_FALSE(ok);
  EXPECT_NE(seen, nullptr);
  EXPECT_EQ(Applied, 0);
}

TEST_F(FilterControlDialogTest, TakesTheColourUnlessDefault) {
  Show({[&](TCustomForm* f) {
         EXPECT_EQ(AsDialog(f)->FilterControl->Color(), clInfoBk);
         f->SetModalResult(mrCancel);
       }},
       clInfoBk);
}

// The least size holds whatever code asks for; the first showing is
// centred, and a later one opens where and as large as the last one closed.
TEST_F(FilterControlDialogTest, KeepsItsLeastSizeAndOpensWhereItLastClosed) {
  const TRect area = Screen->WorkAreaRect();
  Show({[&](TCustomForm* f) {
    EXPECT_EQ(f->Constraints()->MinWidth(), 560);
    EXPECT_EQ(f->Constraints()->MinHeight(), 165);
    EXPECT_EQ(f->Left(), area.Left + (area.Width() - f->Width()) / 2);
    EXPECT_EQ(f->Top(), area.Top + (area.Height() - f->Height()) / 2);
    f->SetBounds(f->Left(), f->Top(), 100, 50);
    EXPECT_EQ(f->Width(), 560);
    EXPECT_EQ(f->Height(), 165);
    f->SetBounds(30, 40, 700, 420);
    f->SetModalResult(mrCancel);
  }});
  EXPECT_EQ(FilterControlDialogBounds().Left, 30);
  EXPECT_EQ(FilterControlDialogBounds().Top, 40);
  EXPECT_EQ(FilterControlDialogBounds().Width, 700);
  EXPECT_EQ(FilterControlDialogBounds().Height, 420);
  Show({[&](TCustomForm* f) {
    EXPECT_EQ(f->BoundsRect(), TRect(30, 40, 730, 460));
    f->SetModalResult(mrOk);
  }});
}

// Apply writes the link's filter and leaves the dialog open; Cancel after it
// keeps what Apply wrote. OK applies and closes.
TEST_F(FilterControlDialogTest, ApplyWritesTheLinksFilterAndCancelKeepsIt) {
  const bool cancelled = Show({[&](TCustomForm* f) {
                                 TfmFilterControlDialog* d = AsDialog(f);
                                 AddCondition(d, 1, boGreater, 42);
                                 Click(d->btApply);
                               },
                               [&](TCustomForm* f) {
                                 EXPECT_TRUE(f->Visible());
                                 EXPECT_EQ(Applied, 1);
                                 EXPECT_EQ(LinkFilter(), "Alter 4 42");
                                 Click(AsDialog(f)->btCancel);
                               }});
  EXPECT_FALSE(cancelled);
  EXPECT_EQ(LinkFilter(), "Alter 4 42");
  const bool ok = Show({[&](TCustomForm* f) {
    TfmFilterControlDialog* d = AsDialog(f);
    // The control shows the link's filter.
    EXPECT_EQ(d->FilterControl->RowCount(), 2);
    AddCondition(d, 0, boLike, "M%");
    Click(d->btOk);
  }});
  EXPECT_TRUE(ok);
  EXPECT_EQ(Applied, 2);
  EXPECT_EQ(LinkFilter(), "Alter 4 42; Name 6 M%");
  EXPECT_EQ(Presenter.Messages(), std::vector<String>{});
}

// OK with a filter that cannot be applied shows why and keeps the dialog
// open: it does not close as if the filter had been applied.
TEST_F(FilterControlDialogTest, OkKeepsTheDialogOpenWhenTheFilterCannotBeApplied) {
  struct Case {
    const char* name;
    bool incompleteRow;
    bool refuses;
    String message;
  } const cases[] = {
      {"a row without its operator", true, false, "The condition in row 2 lacks its item or operator."},
      {"a handler that refuses", false, true, "Der Filter passt nicht."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Link->Criteria.Clear();
    Presenter.ClearRequests();
    ApplyRefuses = c.refuses;
    bool lookedAt = false;
    const bool ok = Show({[&](TCustomForm* f) {
                            TfmFilterControlDialog* d = AsDialog(f);
                            AddCondition(d, 1, c.incompleteRow ? boNone : boEquals, 3);
                            Click(d->btOk);
                            EXPECT_EQ(f->ModalResult(), mrNone);
                          },
                          [&](TCustomForm* f) {
                            lookedAt = true;
                            EXPECT_TRUE(f->Visible());
                            EXPECT_EQ(Presenter.Messages(), std::vector<String>{c.message});
                            f->SetModalResult(mrCancel);
                          }});
    EXPECT_TRUE(lookedAt);
    EXPECT_FALSE(ok);
  }
  ApplyRefuses = false;
}

// Escape while a drop-down list of the builder is open closes only the
// list; the next Escape closes the dialog with Cancel.
TEST_F(FilterControlDialogTest, EscapeInAnOpenDropDownClosesOnlyTheDropDown) {
  Link->Criteria.AddItem(nullptr, Link->Items[1]->Link.get(), coEqual, 3, "3");
  TkvComboBox* list = nullptr;
  auto escape = [] {
    InputKey(VK_ESCAPE, true, "\x1b");
    Application->ProcessMessages();
    InputKey(VK_ESCAPE, false);
    Application->ProcessMessages();
  };
  const bool ok = Show({[&](TCustomForm* f) {
                          TfmFilterControlDialog* d = AsDialog(f);
                          TkvCustomFilterControl* control = d->FilterControl;
                          control->SetFocus();
                          control->FocusRow(control->RowList()[1]);
                          control->SetFocusedPart(fhcOperator);
                          control->ShowOperatorList();
                          Application->ProcessMessages();
                          list = control->ListEditor();
                          ASSERT_TRUE(list->HasPopupWindow());
                          escape();
                        },
                        [&](TCustomForm* f) {
                          EXPECT_TRUE(f->Visible());
                          EXPECT_EQ(f->ModalResult(), mrNone);
                          EXPECT_FALSE(list->HasPopupWindow());
                          AsDialog(f)->FilterControl->SetFocus();
                          escape();
                        }});
  EXPECT_FALSE(ok);
  EXPECT_EQ(Presenter.Done(), 2u);
}

// A filter saved through the save dialog and opened again through the open
// dialog; the caption names the file each time. Saving over a file asks first.
TEST_F(FilterControlDialogTest, SavesAndOpensFilterFiles) {
  const String path = Dir + "alter.flt";
  String saved;
  Show({[&](TCustomForm* f) {
    TfmFilterControlDialog* d = AsDialog(f);
    AddCondition(d, 1, boLess, 30);
    Presenter.AnswerFile(path);
    Click(d->btSave);
    EXPECT_EQ(d->Caption(), "Filter builder - [" + path + "]");
    EXPECT_EQ(d->SaveDialog->FileName(), path);
    saved = Stored(d->FilterControl->Criteria());
    // Over the file now there: No asks for another name (cancelled here), Yes writes it.
    AddCondition(d, 0, boEquals, "Otto");
    Presenter.AnswerFile(path);
    Presenter.Answer(mrNo);
    Click(d->btSave);
    Presenter.AnswerFile(path);
    Presenter.Answer(mrYes);
    Click(d->btSave);
    const String both = Stored(d->FilterControl->Criteria());
    EXPECT_NE(both, saved);
    EXPECT_EQ(FileToString(path), both);

    d->FilterControl->Clear();
    d->SetFileCaption("anders.flt");
    Presenter.AnswerFile(path);
    Click(d->btOpen);
    EXPECT_EQ(d->FilterControl->RowCount(), 3);
    EXPECT_EQ(Stored(d->FilterControl->Criteria()), both);
    EXPECT_EQ(d->Caption(), "Filter builder - [" + path + "]");
    f->SetModalResult(mrCancel);
  }});
  std::vector<String> kinds;
  for (const TScriptedPresenter::TRequest& r : Presenter.Requests())
    if (r.Kind != "ModalForm") kinds.push_back(r.Kind);
  EXPECT_EQ(kinds, (std::vector<String>{"SaveDialog", "SaveDialog", "MessageDlg", "SaveDialog", "SaveDialog",
                                        "MessageDlg", "OpenDialog"}));
  EXPECT_EQ(Presenter.Messages(), std::vector<String>{});
}

// A file that is no whole filter, or none at all, is refused with its
// reason; the filter and the caption stay as they were.
TEST_F(FilterControlDialogTest, RefusesBadFilesAndKeepsTheFilter) {
  const String good = Dir + "gut.flt";
  struct Case {
    const char* name;
    String path;
    std::string bytes;  // written first unless the path is a folder or missing
    const char* message;
  };
  // A whole filter to cut and spoil.
  std::string whole;
  Show({[&](TCustomForm* f) {
    TfmFilterControlDialog* d = AsDialog(f);
    AddCondition(d, 1, boEquals, 3);
    Presenter.AnswerFile(good);
    Click(d->btSave);
    whole = FileToString(good);
    f->SetModalResult(mrCancel);
  }});
  ASSERT_GT(whole.size(), 8u);
  std::string spoiled = whole;
  spoiled[spoiled.size() / 2] = '\xFF';
  spoiled[spoiled.size() / 2 + 1] = '\x7F';
  const Case cases[] = {
      {"an empty file", Dir + "leer.flt", "", "This is no filter the builder can read"},
      {"a cut filter", Dir + "kurz.flt", whole.substr(0, whole.size() - 3), "This is no filter the builder can read"},
      {"text", Dir + "text.flt", "Name = 'Otto'", "This is no filter the builder can read"},
      {"a folder", Dir, "", "Not a file"},
      {"a missing file", Dir + "fehlt.flt", "", "Not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.path.back() != '/' && String(c.name) != "a missing file") {
      std::ofstream out(c.path, std::ios::binary);
      out << c.bytes;
    }
    Presenter.ClearRequests();
    Show({[&](TCustomForm* f) {
      TfmFilterControlDialog* d = AsDialog(f);
      AddCondition(d, 0, boLike, "M%");
      d->FilterControl->BuildCriteria();
      const String before = Stored(d->FilterControl->Criteria());
      const Integer rowCount = d->FilterControl->RowCount();
      Presenter.AnswerFile(c.path);
      Click(d->btOpen);
      EXPECT_EQ(d->FilterControl->RowCount(), rowCount);
      EXPECT_EQ(Stored(d->FilterControl->Criteria()), before);
      EXPECT_EQ(d->Caption(), "Filter builder - [untitled.flt]");
      const std::vector<String> messages = Presenter.Messages();
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_EQ(messages[0].rfind(c.message, 0), 0u) << messages[0];
      f->SetModalResult(mrCancel);
    }});
  }
  // Without link items nothing is read: the builder cannot build a filter.
  Link->Items.clear();
  Presenter.ClearRequests();
  Show({[&](TCustomForm* f) {
    TfmFilterControlDialog* d = AsDialog(f);
    Presenter.AnswerFile(good);
    Click(d->btOpen);
    EXPECT_EQ(Presenter.Messages(), std::vector<String>{"Can't build filter from source."});
    EXPECT_EQ(d->FilterControl->RowCount(), 1);
    EXPECT_TRUE(f->Visible());
    f->SetModalResult(mrCancel);
  }});
}

TEST_F(FilterControlDialogTest, ShowsNothingForAClassThatIsNoFilterControl) {
  Presenter.ClearRequests();
  EXPECT_FALSE(ShowFilterControlDialog(TkvButton::StaticClass(), Link, nullptr, nullptr, "", clDefault,
                                       TNotifyEvent(), TNotifyEvent()));
  EXPECT_FALSE(ShowFilterControlDialog(nullptr, Link, nullptr, nullptr, "", clDefault, TNotifyEvent(), TNotifyEvent()));
  EXPECT_TRUE(Presenter.Requests().empty());
}

// Through the grid's name of the dialog: the font rescales the form, the
// buttons and the control follow the look and feel.
TEST_F(FilterControlDialogTest, TakesTheGridsFontAndLookAndFeel) {
  TFont font;
  font.SetSize(12);
  TkvLookAndFeel lookAndFeel(nullptr);
  Presenter.Run({[&](TCustomForm* f) {
    TfmFilterControlDialog* d = AsDialog(f);
    EXPECT_EQ(d->Font()->Size(), 12);
    EXPECT_GT(d->ClientWidth(), 552);
    for (TkvButton* button : {d->btOpen, d->btSave, d->btOk, d->btCancel, d->btApply})
      EXPECT_EQ(button->LookAndFeel()->Master(), &lookAndFeel);
    EXPECT_EQ(d->FilterControl->LookAndFeel()->Master(), &lookAndFeel);
    f->SetModalResult(mrOk);
  }});
  EXPECT_TRUE(ShowFilterControlDialog(Link, &lookAndFeel, clDefault, &font, Dir, TNotifyEvent(), TNotifyEvent()));
  EXPECT_EQ(Presenter.Done(), 1u);
}
