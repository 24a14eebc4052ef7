// The graphic editor and its popup toolbar: the value cycle of a picture cell,
// the commands through the clipboard and the picture dialogs, damaged picture
// bytes, the tool window's layout, placement and showing, its context menu,
// and picture cells painted through the editor class.
#include <gtest/gtest.h>

#include <fstream>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Buttons.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/jpeg/Jpeg.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

namespace {

std::unique_ptr<TBitmap> SolidBitmap(Integer w, Integer h, TColor color) {
  auto bitmap = std::make_unique<TBitmap>(w, h);
  bitmap->Canvas()->Brush()->SetColor(color);
  bitmap->Canvas()->FillRect(TRect(0, 0, w, h));
  return bitmap;
}

// A handler from a lambda (each call site its own identity).
template <class E, class F>
E Handler(F fn) {
  static int identity;
  return E::Function(std::move(fn), &identity);
}

String Stored(const TGraphic& graphic) {
  const TBytes bytes = graphic.SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

String JpegBytes(Integer w, Integer h, TColor color) {
  auto bitmap = SolidBitmap(w, h, color);
  TJPEGImage jpeg;
  jpeg.Assign(bitmap.get());
  return Stored(jpeg);
}

// A graphic editor standing on a form, with JPEG registered and a presenter
// that answers the picture dialogs.
class GraphicEdit : public testing::Test {
 protected:
  void SetUp() override {
    JpegInitialization();
    SetDialogPresenter(&presenter);
    Clipboard()->Clear();
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 400, 300);
    edit = new TqzInplaceGraphicEdit(form.get());
    edit->SetTextControl(std::make_unique<TTextModel>(false));
    edit->SetParent(form.get());
    edit->SetBounds(20, 30, 140, 100);
    edit->SetOnChange(Handler<TNotifyEvent>([this](TObject*) { ++changes; }));
  }
  void TearDown() override {
    form.reset();
    SetDialogPresenter(nullptr);
    JpegFinalization();
  }
  TGraphic* EditGraphic() {
    Variant v;
    edit->GetEditValue(v);
    return VarToObject<TGraphic>(v);
  }

  TScriptedPresenter presenter;
  std::unique_ptr<TForm> form;
  TqzInplaceGraphicEdit* edit = nullptr;
  int changes = 0;
};

}  // namespace

// ---------------------------------------------------------------------------
// Value cycle
// ---------------------------------------------------------------------------

TEST_F(GraphicEdit, ValueCycleLoadsPostsAndKeepsTheModifiedFlag) {
  const String bmp = Stored(*SolidBitmap(6, 4, clRed));
  const String jpg = JpegBytes(8, 6, clBlue);
  struct Case {
    const char* name;
    Variant value;
    TGraphicClass cls;
    Integer width;  // 0: no picture
  } cases[] = {
      {"bitmap bytes", VarFromBytes(bmp), nullptr, 6},
      {"bitmap in a text value", Variant(bmp), nullptr, 6},
      {"JPEG bytes with the JPEG class", VarFromBytes(jpg), TJPEGImage::StaticClass(), 8},
      {"empty bytes", VarFromBytes(String()), nullptr, 0},
      {"Null", Variant::Null(), nullptr, 0},
      {"an integer is no picture", Variant(12345), nullptr, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetOnGetGraphicClass(Handler<TqzGetGraphicClassEvent>([&c](TObject*, TGraphicClass& cls) { cls = c.cls; }));
    edit->SetModified(false);
    changes = 0;
    edit->SetEditValue(c.value);
    EXPECT_FALSE(edit->GetModified()) << "loading is no edit";
    EXPECT_EQ(changes, 0);
    TGraphic* graphic = EditGraphic();
    if (c.width == 0) {
      EXPECT_EQ(graphic, nullptr) << "no picture: a reference to nothing";
      continue;
    }
    ASSERT_NE(graphic, nullptr);
    EXPECT_EQ(graphic, edit->Picture()->Graphic()) << "the host reads the editor's own graphic";
    EXPECT_EQ(graphic->Width(), c.width);
    if (c.cls) {
      EXPECT_TRUE(graphic->InheritsFrom(c.cls));
    }
    // Posting: the stored form goes back byte for byte.
    String posted;
    SavePictureToString(edit->Picture(), posted);
    EXPECT_EQ(posted, Stored(*graphic));
  }

  // An edit (a paste) marks the value modified and tells the host once.
  edit->SetEditValue(VarFromBytes(bmp));
  auto green = SolidBitmap(3, 3, clLime);
  Clipboard()->Assign(green.get());
  changes = 0;
  edit->PasteFromClipboard();
  EXPECT_TRUE(edit->GetModified());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(edit->Picture()->Width(), 3);

  // The host may hand another picture instead of the editor's.
  TPicture other;
  other.SetGraphic(green.get());
  edit->SetOnAssignPicture(Handler<TqzAssignPictureEvent>([&other](TObject*, TPicture*& p) { p = &other; }));
  EXPECT_EQ(EditGraphic(), other.Graphic());
}

TEST_F(GraphicEdit, DamagedOrOversizedPictureBytesRaiseAClearError) {
  const String jpg = JpegBytes(16, 16, clYellow);
  const String bmp = Stored(*SolidBitmap(16, 16, clYellow));
  String corrupt = jpg;
  for (size_t i = 20; i < corrupt.size() - 2; i += 7) corrupt[i] = char(0xFF);
  // A JPEG header claiming 60000 x 60000 pixels.
  String huge = jpg;
  for (size_t i = 0; i + 8 < huge.size(); ++i) {
    if (Byte(huge[i]) == 0xFF && Byte(huge[i + 1]) == 0xC0) {
      huge[i + 5] = char(0xEA), huge[i + 6] = char(0x60), huge[i + 7] = char(0xEA), huge[i + 8] = char(0x60);
      break;
    }
  }
  struct Case {
    const char* name;
    String bytes;
    TGraphicClass cls;
  } cases[] = {
      {"JPEG cut after its header", jpg.substr(0, 40), TJPEGImage::StaticClass()},
      {"JPEG cut in half", jpg.substr(0, jpg.size() / 2), TJPEGImage::StaticClass()},
      {"JPEG with scrambled data", corrupt, TJPEGImage::StaticClass()},
      {"JPEG claiming a giant size", huge, TJPEGImage::StaticClass()},
      {"bitmap cut short", bmp.substr(0, 70), nullptr},
      {"JPEG bytes read as a bitmap", jpg, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetOnGetGraphicClass(Handler<TqzGetGraphicClassEvent>([&c](TObject*, TGraphicClass& cls) { cls = c.cls; }));
    EXPECT_THROW(edit->SetEditValue(VarFromBytes(c.bytes)), EInvalidGraphic);
    EXPECT_FALSE(edit->InternalChange()) << "the editor is left ready for the next value";
  }
  // Damaged bytes from the clipboard's picture format are refused the same way.
  Clipboard()->SetMimeData("application/x-korvada-picture", TBytes(jpg.begin(), jpg.begin() + 40));
  TPicture picture;
  EXPECT_THROW(picture.Assign(Clipboard()), EInvalidGraphic);
}

// ---------------------------------------------------------------------------
// Commands
// ---------------------------------------------------------------------------

TEST_F(GraphicEdit, ClipboardCommandsFromKeysFollowTheEditorsRights) {
  const String bmp = Stored(*SolidBitmap(5, 5, clRed));
  edit->SetEditValue(VarFromBytes(bmp));
  struct Case {
    const char* name;
    bool readOnly;
    std::function<void()> press;
    bool pictureLeft;
    bool onClipboard;
  } cases[] = {
      {"Ctrl+Insert copies", false, [&] { SetKeyState(VK_CONTROL, true); edit->Perform(WM_KEYDOWN, VK_INSERT, 0); SetKeyState(VK_CONTROL, false); }, true, true},
      {"Ctrl+C copies", false, [&] { edit->Perform(WM_CHAR, 3, 0); }, true, true},
      {"Shift+Delete cuts", false, [&] { SetKeyState(VK_SHIFT, true); edit->Perform(WM_KEYDOWN, VK_DELETE, 0); SetKeyState(VK_SHIFT, false); }, false, true},
      {"Ctrl+X cuts", false, [&] { edit->Perform(WM_CHAR, 24, 0); }, false, true},
      {"Shift+Delete when read-only copies and keeps", true, [&] { SetKeyState(VK_SHIFT, true); edit->Perform(WM_KEYDOWN, VK_DELETE, 0); SetKeyState(VK_SHIFT, false); }, true, true},
      {"Ctrl+X when read-only copies and keeps", true, [&] { edit->Perform(WM_CHAR, 24, 0); }, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Clipboard()->Clear();
    edit->SetReadOnlyExplicit(c.readOnly);
    edit->SetEditValue(VarFromBytes(bmp));
    c.press();
    EXPECT_EQ(!IsPictureEmpty(edit->Picture()), c.pictureLeft);
    EXPECT_EQ(Clipboard()->HasFormat(CF_PICTURE), c.onClipboard);
  }

  // Paste: refused while read-only, taken otherwise (Shift+Insert, Ctrl+V).
  auto blue = SolidBitmap(7, 2, clBlue);
  Clipboard()->Assign(blue.get());
  edit->SetReadOnlyExplicit(true);
  edit->SetEditValue(VarFromBytes(bmp));
  edit->Perform(WM_CHAR, 22, 0);
  EXPECT_EQ(edit->Picture()->Width(), 5);
  edit->SetReadOnlyExplicit(false);
  SetKeyState(VK_SHIFT, true);
  edit->Perform(WM_KEYDOWN, VK_INSERT, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(edit->Picture()->Width(), 7);
  EXPECT_EQ(edit->Picture()->Bitmap()->Canvas()->Pixels(1, 1), clBlue);
  EXPECT_EQ(edit->Text(), "") << "the keys never reach the hidden text";

  // Nothing on the clipboard: paste does nothing.
  Clipboard()->Clear();
  edit->PasteFromClipboard();
  EXPECT_EQ(edit->Picture()->Width(), 7);
}

TEST_F(GraphicEdit, LoadAndSaveGoThroughThePictureDialogs) {
  const std::string dir = MakeTestDir("graphic");
  const String source = dir + "Blumen für Jürgen.bmp";
  auto bitmap = SolidBitmap(9, 3, clFuchsia);
  bitmap->SaveToFile(source);

  // Load: the registered formats, or the editor's own filter.
  presenter.Answer(1, source);
  edit->LoadFromFile();
  ASSERT_EQ(presenter.Requests().size(), 1u);
  EXPECT_EQ(presenter.Requests()[0].Kind, "OpenPictureDialog");
  EXPECT_EQ(edit->Picture()->Width(), 9);
  EXPECT_TRUE(edit->GetModified());

  edit->SetCustomFilter("Bilder (*.bmp)|*.bmp");
  presenter.Answer(0);
  edit->LoadFromFile();
  EXPECT_EQ(edit->Picture()->Width(), 9) << "cancelled";

  // Save: the graphic's class decides filter and extension.
  edit->SetCustomFilter("");
  const String target = dir + "Größe.bmp";
  presenter.Answer(1, target);
  edit->SaveToFile();
  EXPECT_EQ(presenter.Requests().back().Kind, "SavePictureDialog");
  TPicture back;
  back.LoadFromFile(target);
  EXPECT_EQ(back.Width(), 9);
  EXPECT_EQ(back.Bitmap()->Canvas()->Pixels(4, 1), clFuchsia);

  // A file that is no picture reaches the caller; the picture stays.
  const String damaged = dir + "kaputt.jpg";
  std::ofstream(damaged, std::ios::binary) << "\xFF\xD8\xFF\xE0 not a picture";
  presenter.Answer(1, damaged);
  EXPECT_THROW(edit->LoadFromFile(), EInvalidGraphic);
  EXPECT_EQ(edit->Picture()->Width(), 9);

  // No picture: nothing to save, no dialog. Read-only: no load dialog.
  edit->ClearPicture();
  const size_t asked = presenter.Requests().size();
  edit->SaveToFile();
  edit->SetReadOnlyExplicit(true);
  edit->LoadFromFile();
  EXPECT_EQ(presenter.Requests().size(), asked);
}

// ---------------------------------------------------------------------------
// Tool window
// ---------------------------------------------------------------------------

TEST_F(GraphicEdit, ToolWindowLayoutByAlignmentAndCaptions) {
  TqzPopupToolBar* bar = edit->PopupToolBar();
  bar->Canvas()->Font()->Assign(bar->Font());
  const Integer h = std::max<Integer>(22, bar->Canvas()->TextHeight("Wg") + 9);
  Integer widest = 0;
  for (int i = 0; i < 6; ++i) widest = std::max<Integer>(widest, bar->Canvas()->TextWidth(qzToolCaptions[size_t(i)]));
  struct Case {
    TqzPopupToolBarAlignment alignment;
    bool captions;
    Integer width, height;
    bool captionShown;
  } cases[] = {
      {ptaBottom, true, 23 * 6, 22, false},  // horizontal: never captions
      {ptaTop, false, 23 * 6, 22, false},
      {ptaLeft, false, 23, 22 * 6, false},
      {ptaRight, true, h + 1 + widest, h * 6, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(int(c.alignment));
    bar->SetShowCaptions(c.captions);
    bar->SetAlignment(c.alignment);
    bar->UpdateLayout();
    EXPECT_EQ(bar->ClientWidth(), c.width);
    EXPECT_EQ(bar->ClientHeight(), c.height);
    EXPECT_EQ(bar->Button(ptbCopy)->Caption().empty(), !c.captionShown);
    EXPECT_FALSE(bar->Button(ptbCustom)->Visible());
  }

  // Only the custom command, with its caption: one button as wide as the caption plus the height plus 1.
  bar->SetButtons(TqzPopupToolBarButtons{ptbCustom});
  bar->SetCustomCaption("Größe ändern");
  bar->UpdateLayout();
  const Integer w = bar->Canvas()->TextWidth("Größe ändern");
  EXPECT_EQ(bar->ClientWidth(), w + h + 1);
  EXPECT_EQ(bar->ClientHeight(), h);
  EXPECT_EQ(bar->Button(ptbCustom)->BoundsRect(), TRect(0, 0, w + h + 1, h));
  EXPECT_FALSE(bar->Button(ptbCut)->Visible());
}

TEST_F(GraphicEdit, ButtonStatesFollowPictureRightsAndClipboard) {
  TqzPopupToolBar* bar = edit->PopupToolBar();
  auto states = [&] {
    String s;
    for (int i = 0; i < 7; ++i) s += bar->Button(i)->Enabled() ? '1' : '0';
    return s;
  };
  struct Case {
    bool picture, readOnly, clipboard;
    const char* expected;  // Cut Copy Paste Delete Load Save Custom
  } cases[] = {
      {false, false, false, "0000101"},
      {true, false, false, "1101111"},
      {true, false, true, "1111111"},
      {true, true, true, "0100011"},
      {false, true, true, "0000001"},
  };
  const String bmp = Stored(*SolidBitmap(5, 5, clRed));
  bar->HandleNeeded();  // the window follows the clipboard while it exists
  for (const auto& c : cases) {
    Clipboard()->Clear();
    edit->SetReadOnlyExplicit(c.readOnly);
    edit->SetEditValue(c.picture ? VarFromBytes(bmp) : Variant::Null());
    edit->PrepareToolBar();
    bar->UpdateButtonStates();
    if (c.clipboard) {
      auto b = SolidBitmap(2, 2, clRed);
      Clipboard()->Assign(b.get());  // the tool window hears of it
    }
    EXPECT_EQ(states(), c.expected) << c.picture << c.readOnly << c.clipboard;
  }
}

TEST_F(GraphicEdit, ToolWindowIsPlacedBesideTheEditorOnTheWorkArea) {
  TSystemMetricsService screens;
  screens.SetMonitors({{TRect(0, 0, 800, 600), TRect(0, 0, 800, 570), true}});
  SetSystemMetricsService(&screens);
  TqzPopupToolBar* bar = edit->PopupToolBar();
  bar->SetShowCaptions(false);
  // The editor is 140 x 100 at P; the work area ends at x 800 and y 570.
  using Where = TPoint (*)(TPoint p, Integer w, Integer h);
  struct Case {
    TqzPopupToolBarAlignment alignment;
    TPoint p;
    Where expected;
  } cases[] = {
      {ptaBottom, {100, 100}, [](TPoint p, Integer, Integer) { return TPoint(p.X, p.Y + 100); }},
      // No room below: held on the work area.
      {ptaBottom, {100, 560}, [](TPoint p, Integer, Integer h) { return TPoint(p.X, 570 - h); }},
      // The editor below the work area: above it, then held.
      {ptaBottom, {100, 580}, [](TPoint p, Integer, Integer h) { return TPoint(p.X, 570 - h); }},
      {ptaTop, {100, 100}, [](TPoint p, Integer, Integer h) { return TPoint(p.X, p.Y - h); }},
      // No room above: below the editor.
      {ptaTop, {100, 10}, [](TPoint p, Integer, Integer) { return TPoint(p.X, p.Y + 100); }},
      {ptaLeft, {100, 100}, [](TPoint p, Integer w, Integer) { return TPoint(p.X - w, p.Y); }},
      // No room at the left: at the right.
      {ptaLeft, {10, 100}, [](TPoint p, Integer, Integer) { return TPoint(p.X + 140, p.Y); }},
      {ptaRight, {100, 100}, [](TPoint p, Integer, Integer) { return TPoint(p.X + 140, p.Y); }},
      // No room at the right: at the left.
      {ptaRight, {700, 100}, [](TPoint p, Integer w, Integer) { return TPoint(p.X - w, p.Y); }},
      // And lifted onto the work area.
      {ptaRight, {700, 500}, [](TPoint p, Integer w, Integer h) { return TPoint(p.X - w, 570 - h); }},
  };
  for (const auto& c : cases) {
    bar->SetAlignment(c.alignment);
    bar->UpdateLayout();
    bar->PlaceNear(c.p);
    EXPECT_EQ(TPoint(bar->Left(), bar->Top()), c.expected(c.p, bar->Width(), bar->Height()))
        << int(c.alignment) << " at " << c.p.X << "," << c.p.Y;
  }
  SetSystemMetricsService(nullptr);
}

TEST_F(GraphicEdit, ToolWindowShowsOnFocusHidesOnCloseAndKeepsAMovedPosition) {
  edit->PopupToolBarWindow()->SetIsPopupMenu(false);
  edit->SetDblClickActivate(false);
  TqzPopupToolBar* bar = edit->PopupToolBar();
  form->Show();
  Application->ProcessMessages();
  edit->SetFocus();
  Application->ProcessMessages();
  ASSERT_TRUE(bar->IsShown()) << "shown on focus gain";
  const TPoint editorOrigin = form->ClientToScreen(TPoint(edit->Left(), edit->Top()));
  EXPECT_EQ(TPoint(bar->Left(), bar->Top()), TPoint(editorOrigin.X, editorOrigin.Y + edit->Height()));
  EXPECT_TRUE(edit->IsFocused());

  // The close box hides it until the next focus gain.
  bar->Perform(WM_CLOSE, 0, 0);
  EXPECT_FALSE(bar->IsShown());
  bar->ShowToolBar();
  EXPECT_FALSE(bar->IsShown()) << "closed by the user";
  edit->ShowPopupToolBar();
  EXPECT_TRUE(bar->IsShown()) << "a new showing clears the user's close";

  // The user moves it: the next showing uses that place while positions are stored.
  bar->SetBounds(300, 50, bar->Width(), bar->Height());
  edit->ShowPopupToolBar();
  EXPECT_EQ(edit->PopupToolbarStoredPos(), TPoint(300, 50));
  EXPECT_EQ(TPoint(bar->Left(), bar->Top()), TPoint(300, 50));
  edit->SetPopupToolbarPosStored(false);
  EXPECT_EQ(edit->PopupToolbarStoredPos(), TPoint(-10000, -10000));
  edit->ShowPopupToolBar();
  EXPECT_EQ(TPoint(bar->Left(), bar->Top()), TPoint(editorOrigin.X, editorOrigin.Y + edit->Height()));

  // Focus leaving for another control hides it.
  auto* other = new TEdit(form.get());
  other->SetParent(form.get());
  other->SetBounds(250, 200, 80, 20);
  other->SetFocus();
  Application->ProcessMessages();
  EXPECT_FALSE(bar->IsShown());

  // With the menu form, or not visible, the window never shows.
  edit->PopupToolBarWindow()->SetIsPopupMenu(true);
  edit->ShowPopupToolBar();
  EXPECT_FALSE(bar->IsShown());
  edit->PopupToolBarWindow()->SetIsPopupMenu(false);
  edit->PopupToolBarWindow()->SetVisible(false);
  edit->ShowPopupToolBar();
  EXPECT_FALSE(bar->IsShown());
}

TEST_F(GraphicEdit, ToolButtonsAndSettingsRunTheCommands) {
  edit->PopupToolBarWindow()->SetIsPopupMenu(false);
  edit->PopupToolBarWindow()->SetButtons(TqzPopupToolBarButtons{ptbCopy, ptbDelete, ptbCustom});
  edit->PopupToolBarWindow()->SetCustomButtonCaption("Drehen");
  int custom = 0;
  edit->SetOnCustomClick(Handler<TNotifyEvent>([&custom](TObject*) { ++custom; }));
  edit->SetEditValue(VarFromBytes(Stored(*SolidBitmap(4, 4, clRed))));
  edit->PrepareToolBar();
  TqzPopupToolBar* bar = edit->PopupToolBar();
  EXPECT_EQ(bar->Buttons(), (TqzPopupToolBarButtons{ptbCopy, ptbDelete, ptbCustom}));
  EXPECT_EQ(bar->CustomCaption(), "Drehen");
  bar->Button(ptbCopy)->Click();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE));
  bar->Button(ptbCustom)->Click();
  EXPECT_EQ(custom, 1);
  bar->Button(ptbDelete)->Click();
  EXPECT_TRUE(IsPictureEmpty(edit->Picture()));
  EXPECT_FALSE(bar->Button(ptbCopy)->Enabled()) << "states refreshed after the command";

  // A column copies its settings (the glyph as a copy).
  TqzPopupToolBarWindow column(nullptr);
  column.SetAlignment(ptaLeft);
  column.SetShowCaptions(false);
  auto glyph = SolidBitmap(16, 16, clRed);
  column.SetCustomButtonGlyph(glyph.get());
  edit->SetPopupToolBarWindow(&column);
  EXPECT_EQ(edit->PopupToolBarWindow()->Alignment(), ptaLeft);
  EXPECT_NE(edit->PopupToolBarWindow()->CustomButtonGlyph(), column.CustomButtonGlyph());
  EXPECT_EQ(edit->PopupToolBarWindow()->CustomButtonGlyph()->Canvas()->Pixels(3, 3), clRed);
  column.SetCustomButtonGlyph(nullptr);
  EXPECT_FALSE(column.HasCustomButtonGlyph());
}

TEST_F(GraphicEdit, ContextMenuOffersTheShownCommandsUnlessAParentHasAMenu) {
  TScriptedMenuService menus;
  SetMenuService(&menus);
  form->Show();
  Application->ProcessMessages();
  edit->PopupToolBarWindow()->SetButtons(TqzPopupToolBarButtons{ptbCut, ptbCopy, ptbPaste, ptbLoad});
  edit->SetEditValue(VarFromBytes(Stored(*SolidBitmap(4, 4, clRed))));
  const TPoint at = edit->ClientToScreen(TPoint(5, 5));
  menus.Choose("Copy");
  edit->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  ASSERT_EQ(menus.Popups().size(), 1u);
  EXPECT_EQ(menus.Popups()[0].Pos, at);
  std::vector<String> expected;
  for (int i : {0, 1, 2}) expected.push_back(qzToolCaptions[size_t(i)]);
  expected.push_back("-");
  expected.push_back(qzToolCaptions[4]);
  EXPECT_EQ(menus.Popups()[0].Captions, expected) << "Delete, Save, the custom item and its separator hidden";
  Application->ProcessMessages();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE)) << "the chosen item ran";
  EXPECT_FALSE(edit->PopupToolBar()->IsShown()) << "the menu form never shows the window";

  TPopupMenu parentMenu(form.get());
  parentMenu.Items()->Add(NewItem("Formular", 0, false, true, nullptr));
  form->SetPopupMenu(&parentMenu);
  edit->Perform(WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  for (const auto& p : menus.Popups()) EXPECT_NE(p.Menu, &parentMenu);
  EXPECT_EQ(menus.Popups().size(), 1u);
  form->SetPopupMenu(nullptr);
  SetMenuService(nullptr);
}

// ---------------------------------------------------------------------------
// Painting
// ---------------------------------------------------------------------------

TEST(QzPictureRect, StretchFitsProportionallyAndCentreMayGoNegative) {
  struct Case {
    TRect area;
    Integer w, h;
    bool stretch, center;
    TRect expected;
  } cases[] = {
      {{0, 0, 100, 50}, 20, 10, false, false, {0, 0, 20, 10}},
      {{0, 0, 100, 50}, 20, 10, false, true, {40, 20, 60, 30}},
      {{0, 0, 100, 50}, 200, 80, false, true, {-50, -15, 150, 65}},
      {{10, 10, 110, 60}, 20, 20, true, false, {10, 10, 60, 60}},  // wider area: full height
      {{0, 0, 100, 50}, 40, 10, true, true, {0, 0, 100, 25}},      // narrower: full width, top-left
  };
  for (const auto& c : cases) EXPECT_EQ(qzPictureRect(c.area, c.w, c.h, c.stretch, c.center), c.expected);
}

TEST_F(GraphicEdit, CellsPaintThePictureThroughTheEditorClass) {
  auto paint = [&](auto prepare) {
    std::unique_ptr<TqzEditViewData> data(edit->CreateViewData(true));
    auto* d = static_cast<TqzGraphicEditViewData*>(data.get());
    d->BorderStyle = xbsNone;
    d->Bounds = TRect(0, 0, 60, 40);
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    d->Brush = white;
    d->BackColor = RGB(255, 255, 255);
    d->FontColor = RGB(0, 0, 0);
    prepare(d);
    auto image = std::make_unique<TBitmap>();
    image->SetSize(60, 40);
    FillRect(image->Canvas()->Handle(), TRect(0, 0, 60, 40), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    edit->ClassType()->Draw(image->Canvas()->Handle(), d->Bounds, nullptr, d);
    DeleteObject(white);
    return image;
  };
  edit->SetEditValue(VarFromBytes(Stored(*SolidBitmap(10, 6, clRed))));
  // The content starts 2 pixels in (a 56 x 36 area): the picture centred at (25, 17).
  auto centred = paint([](TqzGraphicEditViewData*) {});
  EXPECT_EQ(centred->Canvas()->Pixels(25, 17), clRed);
  EXPECT_EQ(centred->Canvas()->Pixels(34, 22), clRed);
  EXPECT_EQ(centred->Canvas()->Pixels(24, 17), clWhite) << "the rest filled with the cell's brush";
  EXPECT_EQ(centred->Canvas()->Pixels(35, 17), clWhite);
  EXPECT_EQ(centred->Canvas()->Pixels(2, 2), clWhite);

  auto topLeft = paint([](TqzGraphicEditViewData* d) { d->Center = false; });
  EXPECT_EQ(topLeft->Canvas()->Pixels(2, 2), clRed);
  EXPECT_EQ(topLeft->Canvas()->Pixels(12, 2), clWhite);

  auto stretched = paint([](TqzGraphicEditViewData* d) { d->Stretch = true; });
  // 10 x 6 into 56 x 36: full width, 33 high.
  EXPECT_EQ(stretched->Canvas()->Pixels(57, 2), clRed);
  EXPECT_EQ(stretched->Canvas()->Pixels(30, 34), clRed);
  EXPECT_EQ(stretched->Canvas()->Pixels(30, 36), clWhite);

  auto shadowed = paint([](TqzGraphicEditViewData* d) {
    d->ShowShadow = true;
    d->ShadowColor = RGB(0, 0, 255);
  });
  // A buffer bitmap of the host's (here a fresh, empty one) takes the cell's size first.
  TBitmap buffer;
  auto buffered = paint([&buffer](TqzGraphicEditViewData* d) { d->BufferBitmap = &buffer; });
  EXPECT_EQ(buffered->Canvas()->Pixels(25, 17), clRed);
  EXPECT_EQ(buffered->Canvas()->Pixels(24, 17), clWhite);
  EXPECT_EQ(buffer.Width(), 56);
  EXPECT_EQ(buffer.Height(), 36);
  const TColor a = shadowed->Canvas()->Pixels(2, 2), b = shadowed->Canvas()->Pixels(3, 2);
  EXPECT_NE(a, b) << "a checkerboard over the cell";
  EXPECT_TRUE(a == clBlue || b == clBlue);

  // No picture: the value text centred, umlauts and all; a focused stand-alone frame.
  edit->SetEditValue(Variant::Null());
  auto text = paint([](TqzGraphicEditViewData* d) { d->Value = Variant(String("Öl")); });
  bool ink = false;
  for (int x = 20; x < 40; ++x)
    for (int y = 12; y < 28; ++y) ink |= text->Canvas()->Pixels(x, y) == clBlack;
  EXPECT_TRUE(ink);
  EXPECT_EQ(text->Canvas()->Pixels(3, 3), clWhite);

  // Measuring: the picture's height unless stretched or empty.
  std::unique_ptr<TqzEditViewData> m(edit->CreateViewData(true));
  m->MeasureOnly = true;
  edit->SetEditValue(VarFromBytes(Stored(*SolidBitmap(10, 6, clRed))));
  std::unique_ptr<TqzEditViewData> m2(edit->CreateViewData(true));
  m2->MeasureOnly = true;
  edit->ClassType()->DrawContent(nullptr, TRect(0, 0, 10, 10), false, m2.get());
  EXPECT_EQ(m2->MeasuredHeight, 6);
  EXPECT_EQ(m2->MeasuredLineCount, 1);
}
