// The blob editor and its popup: the value cycle of memo text and pictures
// (bytes kept as they are), closing with OK, Cancel, Escape, keys and focus
// loss, the popup's size and place (and the size it is left at, remembered),
// its panel buttons, and blob cells painted through the editor class.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "classic/editors/qzUtils.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/Menus.h"
#include "platform/gui/SysServices.h"
#include "platform/gui/WinUser.h"
#include "platform/rtl/SysUtils.h"

namespace {

String BitmapBytes(Integer w, Integer h, TColor color) {
  TBitmap bitmap(w, h);
  bitmap.Canvas()->Brush()->SetColor(color);
  bitmap.Canvas()->FillRect(TRect(0, 0, w, h));
  const TBytes bytes = bitmap.SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

TPoint Centre(const TRect& r) { return TPoint((r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2); }

template <class E, class F>
E Handler(F fn) {
  static int identity;
  return E::Function(std::move(fn), &identity);
}

// A blob editor on a shown form of a 1024 x 768 screen.
class BlobEdit : public testing::Test {
 public:
  void SetUp() override {
    screens.SetMonitors({{TRect(0, 0, 1024, 768), TRect(0, 0, 1024, 738), true}});
    SetSystemMetricsService(&screens);
    SetDialogPresenter(&presenter);
    Clipboard()->Clear();
    form = std::make_unique<TForm>(Application);
    form->SetBounds(100, 100, 500, 400);
    edit = new TqzInplaceBlobEdit(form.get());
    edit->SetTextControl(std::make_unique<TTextModel>(false));
    edit->SetParent(form.get());
    edit->SetBounds(20, 30, 150, 21);
    form->Show();
    Application->ProcessMessages();
    edit->SetFocus();
    Application->ProcessMessages();
  }
  void TearDown() override {
    form.reset();
    SetDialogPresenter(nullptr);
    SetSystemMetricsService(nullptr);
  }
  TCustomqzBlobPopup* Open() {
    edit->DropDown();
    Application->ProcessMessages();
    return edit->Popup();
  }
  bool PopupShown() { return edit->Popup() && edit->Popup()->HandleAllocated() && IsWindowVisible(edit->Popup()->Handle()); }
  // Keys go to the window with the focus: the popup's memo, or the popup.
  void Key(Word key, bool ctrl = false, bool alt = false) {
    HWND target = GetFocus();
    if (ctrl) SetKeyState(VK_CONTROL, true);
    LPARAM data = alt ? (1 << 29) : 0;
    SendMessage(target, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, data);
    if (ctrl) SetKeyState(VK_CONTROL, false);
    Application->ProcessMessages();
  }
  void Type(const String& text) {
    for (char32_t c : Utf8ToUtf32(text)) SendMessage(GetFocus(), WM_CHAR, WPARAM(c), 0);
    Application->ProcessMessages();
  }
  TPoint Screen(TCustomqzBlobPopup* p, TPoint windowPoint) {
    TRect w;
    GetWindowRect(p->Handle(), w);
    return TPoint(w.Left + windowPoint.X, w.Top + windowPoint.Y);
  }
  void ClickNC(TCustomqzBlobPopup* p, TPoint screen) {
    const LRESULT hit = SendMessage(p->Handle(), WM_NCHITTEST, 0, PointToLParam(screen));
    SendMessage(p->Handle(), WM_NCLBUTTONDOWN, WPARAM(hit), PointToLParam(screen));
    const TPoint c = p->ScreenToClient(screen);
    SendMessage(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Word(c.X), Word(c.Y)));
    Application->ProcessMessages();
  }

  TSystemMetricsService screens;
  TScriptedPresenter presenter;
  std::unique_ptr<TForm> form;
  TqzInplaceBlobEdit* edit = nullptr;
};

}  // namespace

// ---------------------------------------------------------------------------
// Memo value cycle
// ---------------------------------------------------------------------------

TEST_F(BlobEdit, MemoValueCycleByTheWayThePopupCloses) {
  struct Case {
    const char* name;
    bool alwaysSave;
    bool readOnly;
    std::function<void(BlobEdit&)> close;
    const char* result;
  } cases[] = {
      {"Ctrl+Enter is OK", true, false, [](BlobEdit& t) { t.Key(VK_RETURN, true); }, "Grüße aus Köln, äöü ß"},
      {"Escape discards, also when saving always", true, false, [](BlobEdit& t) { t.Key(VK_ESCAPE); }, "Grüße aus Köln"},
      {"Alt+C is Cancel", true, false, [](BlobEdit& t) { t.Key('C', false, true); }, "Grüße aus Köln"},
      {"Alt+O is OK", false, false, [](BlobEdit& t) { t.Key('O', false, true); }, "Grüße aus Köln, äöü ß"},
      {"focus loss saves when saving always", true, false, [](BlobEdit& t) { t.edit->SetFocus(); }, "Grüße aus Köln, äöü ß"},
      {"focus loss discards otherwise", false, false, [](BlobEdit& t) { t.edit->SetFocus(); }, "Grüße aus Köln"},
      {"Alt+Down closes and saves when saving always", true, false, [](BlobEdit& t) { t.Key(VK_DOWN, false, true); }, "Grüße aus Köln, äöü ß"},
      {"read-only: Ctrl+Enter closes, nothing written", true, true, [](BlobEdit& t) { t.Key(VK_RETURN, true); }, "Grüße aus Köln"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    edit->SetFocus();
    edit->SetEditValue(Variant(String("Grüße aus Köln")));
    edit->SetModified(false);
    edit->SetAlwaysSaveText(c.alwaysSave);
    edit->SetReadOnlyExplicit(c.readOnly);
    TCustomqzBlobPopup* p = Open();
    ASSERT_TRUE(PopupShown());
    EXPECT_EQ(p->Text(), "Grüße aus Köln");
    EXPECT_EQ(p->Buttons(), c.readOnly ? TqzBlobPopupButtons{qzbbClose} : (TqzBlobPopupButtons{qzbbOK, qzbbCancel}));
    EXPECT_FALSE(p->OKEnabled()) << "OK waits for a change";
    p->Memo()->SetSelStart(int(Utf8Length(p->Memo()->Text())));
    Type(", äöü ß");
    if (!c.readOnly) {
      EXPECT_EQ(p->Text(), "Grüße aus Köln, äöü ß");
      EXPECT_TRUE(p->OKEnabled());
    }
    c.close(*this);
    EXPECT_FALSE(PopupShown());
    EXPECT_EQ(edit->BlobData(), c.result);
    EXPECT_EQ(edit->GetModified(), String(c.result) != "Grüße aus Köln");
    Variant posted;
    edit->GetEditValue(posted);
    EXPECT_EQ(VarToStr(posted), c.result);
  }
  edit->SetReadOnlyExplicit(false);
  edit->SetEditValue(Variant::Null());
  Variant posted;
  edit->GetEditValue(posted);
  EXPECT_TRUE(VarIsNull(posted)) << "an empty blob posts as Null";
}

TEST_F(BlobEdit, BytesStayBytesAndOleBlobsOpenNoPopup) {
  const String raw("\xFF\xFE\x00\x80 bin\xE4r\x00", 12);  // no valid UTF-8
  edit->SetBlobEditKind(bekBlob);
  edit->SetEditValue(VarFromBytes(raw));
  EXPECT_EQ(edit->BlobData(), raw);
  Variant posted;
  edit->GetEditValue(posted);
  ASSERT_TRUE(VarIsBytes(posted));
  EXPECT_EQ(VarToStr(posted), raw) << "byte for byte";

  int dropDowns = 0;
  edit->SetOnDropDown(Handler<TNotifyEvent>([&dropDowns](TObject*) { ++dropDowns; }));
  for (TqzBlobEditKind kind : {bekOle, bekBlob}) {
    edit->SetBlobEditKind(kind);
    edit->DropDown();
    EXPECT_FALSE(PopupShown());
    std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(false));
    auto* b = static_cast<TqzBlobEditViewData*>(d.get());
    TqzInplaceBlobEdit::StaticClass()->FillButtonViewData(b);
    EXPECT_EQ(b->Buttons[0].Kind, bkEllipsis);
  }
  EXPECT_EQ(dropDowns, 2) << "the drop-down event still fires";
  EXPECT_EQ(edit->Popup(), nullptr);

  edit->SetBlobEditKind(bekMemo);
  std::unique_ptr<TqzEditViewData> d(edit->CreateViewData(false));
  auto* b = static_cast<TqzBlobEditViewData*>(d.get());
  TqzInplaceBlobEdit::StaticClass()->FillButtonViewData(b);
  EXPECT_EQ(b->Buttons[0].Kind, bkDown);
}

// ---------------------------------------------------------------------------
// Picture value cycle
// ---------------------------------------------------------------------------

TEST_F(BlobEdit, PictureValueCycleThroughThePopup) {
  edit->SetBlobEditKind(bekPict);
  edit->SetEditValue(VarFromBytes(BitmapBytes(30, 20, clRed)));
  Variant v;
  edit->GetEditValue(v);
  TGraphic* graphic = VarToObject<TGraphic>(v);
  ASSERT_NE(graphic, nullptr) << "a typed reference, not a number";
  EXPECT_EQ(graphic->Width(), 30);

  TCustomqzBlobPopup* p = Open();
  ASSERT_TRUE(PopupShown());
  ASSERT_TRUE(p->HasPicture());
  EXPECT_EQ(p->Picture()->Width(), 30);
  EXPECT_FALSE(p->OKEnabled());

  // Paste a new picture (Shift+Insert in the picture view) and take it with Enter.
  TBitmap blue(12, 8);
  blue.Canvas()->Brush()->SetColor(clBlue);
  blue.Canvas()->FillRect(TRect(0, 0, 12, 8));
  Clipboard()->Assign(&blue);
  SetKeyState(VK_SHIFT, true);
  SendMessage(p->Handle(), WM_KEYDOWN, VK_INSERT, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_EQ(p->Picture()->Width(), 12);
  EXPECT_TRUE(p->OKEnabled());
  Key(VK_RETURN);
  EXPECT_FALSE(PopupShown());
  EXPECT_TRUE(edit->GetModified());
  EXPECT_EQ(edit->PictureGraphicClass(), TBitmap::StaticClass());
  TPicture back;
  LoadPictureFromVariant(&back, nullptr, VarFromBytes(edit->BlobData()));
  EXPECT_EQ(back.Width(), 12);
  EXPECT_EQ(back.Bitmap()->Canvas()->Pixels(5, 5), clBlue);

  // Delete in the popup, then OK: the blob is emptied.
  p = Open();
  SetKeyState(VK_SHIFT, true);
  SendMessage(p->Handle(), WM_KEYDOWN, VK_DELETE, 0);
  SetKeyState(VK_SHIFT, false);
  EXPECT_FALSE(p->HasPicture());
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE)) << "Shift+Delete cuts";
  p->CloseByButton(qzbbOK);
  EXPECT_EQ(edit->BlobData(), "");
  EXPECT_EQ(edit->PictureGraphicClass(), nullptr);
}

TEST_F(BlobEdit, DamagedPictureBytesRaiseOnOpeningAndLeaveThePopupEmpty) {
  edit->SetBlobEditKind(bekPict);
  const String good = BitmapBytes(10, 10, clRed);
  edit->SetEditValue(VarFromBytes(good));
  TCustomqzBlobPopup* p = Open();
  ASSERT_TRUE(p->HasPicture());
  p->CloseByButton(qzbbCancel);
  for (const String& bad : {good.substr(0, 40), String("BM") + String(60, '\x7F')}) {
    edit->SetEditValue(VarFromBytes(bad));
    EXPECT_THROW(edit->DropDown(), EInvalidGraphic);
    EXPECT_FALSE(p->HasPicture()) << "cleared first";
    EXPECT_FALSE(PopupShown());
  }
}

// ---------------------------------------------------------------------------
// Size and place
// ---------------------------------------------------------------------------

TEST_F(BlobEdit, PopupSizeLeftByTheUserIsRememberedForTheNextOpening) {
  int told = 0;
  edit->PopupResizedHook = Handler<TNotifyEvent>([&told](TObject*) { ++told; });
  edit->SetEditValue(Variant(String("Notiz")));
  TCustomqzBlobPopup* p = Open();
  EXPECT_EQ(p->Width(), 200);
  EXPECT_EQ(p->Height(), 140);
  EXPECT_EQ(p->SizingCorner(), 3);

  // Drag the grip in the bottom-right corner 60 right and 40 down.
  TRect w;
  GetWindowRect(p->Handle(), w);
  const TPoint grip(w.Right - 3, w.Bottom - 3);
  EXPECT_EQ(SendMessage(p->Handle(), WM_NCHITTEST, 0, PointToLParam(grip)), HTBOTTOMRIGHT);
  SendMessage(p->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, PointToLParam(grip));
  const TPoint to = p->ScreenToClient(TPoint(grip.X + 60, grip.Y + 40));
  SendMessage(p->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Word(to.X), Word(to.Y)));
  SendMessage(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(Word(to.X), Word(to.Y)));
  EXPECT_EQ(p->Width(), 260);
  EXPECT_EQ(p->Height(), 180);
  Key(VK_ESCAPE);
  EXPECT_EQ(edit->PopupWidth(), 260);
  EXPECT_EQ(edit->PopupHeight(), 180);
  EXPECT_EQ(told, 1);

  // The next opening has the size the popup was left at.
  p = Open();
  EXPECT_EQ(p->Width(), 260);
  EXPECT_EQ(p->Height(), 180);

  // Dragging far inwards stops at the minimum size.
  Integer minW = 0, minH = 0;
  p->CalcMinSize(minW, minH);
  GetWindowRect(p->Handle(), w);
  const TPoint grip2(w.Right - 3, w.Bottom - 3);
  SendMessage(p->Handle(), WM_NCLBUTTONDOWN, HTBOTTOMRIGHT, PointToLParam(grip2));
  const TPoint in = p->ScreenToClient(TPoint(grip2.X - 500, grip2.Y - 500));
  SendMessage(p->Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(Word(in.X), Word(in.Y)));
  SendMessage(p->Handle(), WM_LBUTTONUP, 0, 0);
  EXPECT_EQ(p->Width(), minW);
  EXPECT_EQ(p->Height(), minH);
  EXPECT_EQ(minH, 3 * GetSystemMetrics(SM_CYHSCROLL) + p->PanelHeight());
  Key(VK_ESCAPE);
}

TEST_F(BlobEdit, PlaceAndSizeFitsPicturesAndTurnsAtTheWorkAreasEdges) {
  edit->SetBlobEditKind(bekPict);
  TCustomqzBlobPopup* p = Open();
  p->CloseByButton(qzbbCancel);
  p->SetPopupBorderStyle(pbSingle);
  const Integer b = 2, v = [&] {
    p->CalcButtonMetrics();
    return p->PanelHeight() + b;
  }();
  Integer minW = 0, minH = 0;
  p->CalcMinSize(minW, minH);
  struct Case {
    const char* name;
    Integer pw, ph;  // 0: no picture
    TPoint at;
    Integer w, h;  // asked for
    TRect expected;
    Integer corner;
  } cases[] = {
      {"asked size", 0, 0, {100, 100}, 300, 200, {100, 100, 400, 300}, 3},
      {"never below the minimum", 0, 0, {100, 100}, 10, 10, {100, 100, 100 + minW, 100 + minH}, 3},
      {"picture's own size", 120, 60, {100, 100}, 300, 200,
       {100, 100, 100 + std::max<Integer>(120 + b, minW), 100 + std::max<Integer>(60 + v, minH)}, 3},
      // Wider than the work area: full width, the height scaled; then the height limit.
      {"wide picture scaled", 2048, 256, {0, 100}, 200, 140, {0, 100, 1024, 100 + (1024 - b) * 256 / 2048 + v}, 3},
      {"tall picture scaled", 100, 2000, {100, 50}, 200, 140,
       {100, 50, 100 + std::max<Integer>(b + 100 * (688 - v) / 2000, minW), 738}, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.pw) {
      TBitmap bmp(c.pw, c.ph);
      p->Picture()->SetGraphic(&bmp);
    } else {
      p->Picture()->Assign(nullptr);
    }
    p->SetAutoSize(true);
    p->PlaceAndSize(c.at, c.w, c.h);
    EXPECT_EQ(p->BoundsRect(), c.expected);
    EXPECT_EQ(p->SizingCorner(), c.corner);
  }
}

// ---------------------------------------------------------------------------
// Panel buttons
// ---------------------------------------------------------------------------

TEST_F(BlobEdit, PanelButtonsCloseTheirWayAndOKWaitsForAChange) {
  edit->SetEditValue(Variant(String("alt")));
  TCustomqzBlobPopup* p = Open();
  const TRect ok = p->ButtonRect(qzbbOK), cancel = p->ButtonRect(qzbbCancel);
  ASSERT_FALSE(ok.IsEmpty());
  EXPECT_LT(ok.Right, cancel.Left) << "OK left of Cancel";
  EXPECT_TRUE(p->ButtonRect(qzbbClose).IsEmpty());
  EXPECT_EQ(p->ButtonAtPoint(Screen(p, Centre(ok))), qzbbOK);

  // OK is disabled until the text changes: a click does nothing.
  ClickNC(p, Screen(p, Centre(ok)));
  EXPECT_TRUE(PopupShown());
  p->SetSelStart(3);
  Type("er");
  ClickNC(p, Screen(p, Centre(ok)));
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(edit->BlobData(), "alter");

  // Pressed on Cancel but released elsewhere: nothing; released on it: discarded.
  p = Open();
  Type("!");
  EXPECT_NE(p->Text(), "alter");
  const TPoint c = Screen(p, Centre(cancel));
  SendMessage(p->Handle(), WM_NCLBUTTONDOWN, HTBORDER, PointToLParam(c));
  EXPECT_EQ(p->PressedButton(), qzbbCancel);
  SendMessage(p->Handle(), WM_LBUTTONUP, 0, MAKELPARAM(1, 1));
  EXPECT_TRUE(PopupShown());
  ClickNC(p, c);
  EXPECT_FALSE(PopupShown());
  EXPECT_EQ(edit->BlobData(), "alter");

  // The panel is painted in the frame, below the text, in the button face;
  // OK's caption turns from grey to the text colour with the first change.
  p = Open();
  auto captionInk = [&](COLORREF colour) {
    HDC dc = GetWindowDC(p->Handle());
    bool found = false;
    for (int x = ok.Left + 2; x < ok.Right - 2; ++x)
      for (int y = ok.Top + 2; y < ok.Bottom - 2; ++y) found |= GetPixel(dc, x, y) == colour;
    ReleaseDC(p->Handle(), dc);
    return found;
  };
  EXPECT_TRUE(captionInk(ColorToRGB(clBtnShadow)));
  EXPECT_FALSE(captionInk(ColorToRGB(clBtnText)));
  Type("x");
  EXPECT_TRUE(captionInk(ColorToRGB(clBtnText)));
  HDC dc = GetWindowDC(p->Handle());
  const TRect panel = p->PanelRect();
  EXPECT_EQ(GetPixel(dc, panel.Left + 3, panel.Bottom - 3), ColorToRGB(clBtnFace));
  ReleaseDC(p->Handle(), dc);
  Key(VK_ESCAPE);
}

// ---------------------------------------------------------------------------
// Cells
// ---------------------------------------------------------------------------

TEST_F(BlobEdit, CellsShowTheKindsIconOrTheText) {
  auto paint = [&](auto prepare) {
    std::unique_ptr<TqzEditViewData> data(edit->CreateViewData(false));
    auto* d = static_cast<TqzBlobEditViewData*>(data.get());
    d->BorderStyle = xbsNone;
    d->Bounds = TRect(0, 0, 80, 30);
    d->ButtonCount = 0;
    HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
    d->Brush = white;
    d->FontColor = RGB(0, 0, 0);
    d->BackColor = RGB(255, 255, 255);
    prepare(d);
    auto image = std::make_unique<TBitmap>();
    image->SetSize(80, 30);
    FillRect(image->Canvas()->Handle(), TRect(0, 0, 80, 30), static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    TqzInplaceBlobEdit::StaticClass()->DrawContent(image->Canvas()->Handle(), d->Bounds, false, d);
    DeleteObject(white);
    return image;
  };
  TImageList* icons = qzBlobImages();
  ASSERT_NE(icons, nullptr);
  struct Case {
    TqzBlobEditKind kind;
    bool empty;
    Integer icon;
  } cases[] = {{bekMemo, true, 2}, {bekMemo, false, 3}, {bekPict, true, 4}, {bekPict, false, 5},
               {bekOle, false, 7}, {bekBlob, true, 0}, {bekBlob, false, 1}};
  for (const auto& c : cases) {
    EXPECT_EQ(qzBlobIconIndex(c.kind, c.empty), c.icon);
    edit->SetBlobEditKind(c.kind);
    edit->SetEditValue(c.empty ? Variant::Null() : Variant(String("x")));
    auto cell = paint([](TqzBlobEditViewData*) {});
    // The icon alone, centred, over the cell's brush.
    TBitmap expected;
    expected.SetSize(80, 30);
    FillRect(expected.Canvas()->Handle(), TRect(0, 0, 80, 30), static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    DrawImageListItem(expected.Canvas()->Handle(), (80 - icons->Width()) / 2, (30 - icons->Height()) / 2, icons, c.icon);
    int differences = 0;
    for (int x = 0; x < 80; ++x)
      for (int y = 0; y < 30; ++y) differences += cell->Canvas()->Pixels(x, y) != expected.Canvas()->Pixels(x, y);
    EXPECT_EQ(differences, 0) << "kind " << c.kind << (c.empty ? " empty" : "");
  }

  // The text style draws the text, word-wrapped with an ellipsis.
  edit->SetBlobEditKind(bekMemo);
  edit->SetBlobPaintStyle(bpsText);
  edit->AssignText("Überlänge");
  auto text = paint([](TqzBlobEditViewData*) {});
  int ink = 0;
  for (int x = 0; x < 80; ++x)
    for (int y = 0; y < 30; ++y) ink += text->Canvas()->Pixels(x, y) == clBlack;
  EXPECT_GT(ink, 10);
  EXPECT_EQ(text->Canvas()->Pixels(79, 29), clWhite) << "the background filled";
}

TEST_F(BlobEdit, PictureViewScrollsAPictureLargerThanTheView) {
  edit->SetBlobEditKind(bekPict);
  edit->SetPictureAutoSize(false);
  TBitmap big(400, 300);
  big.Canvas()->Brush()->SetColor(clYellow);
  big.Canvas()->FillRect(TRect(0, 0, 400, 300));
  const TBytes stored = big.SaveToBytes();
  edit->SetEditValue(VarFromBytes(String(reinterpret_cast<const char*>(stored.data()), stored.size())));
  TCustomqzBlobPopup* p = Open();
  ASSERT_TRUE(p->HasPicture());
  const Integer cw = p->ClientWidth(), ch = p->ClientHeight();
  ASSERT_LT(cw, 400);
  struct Case {
    int bar;
    WPARAM code;
    TPoint offset;
  } cases[] = {
      {SB_HORZ, SB_LINEDOWN, {16, 0}},
      {SB_HORZ, SB_PAGEDOWN, {16 + cw, 0}},
      {SB_HORZ, MAKEWPARAM(SB_THUMBPOSITION, 10), {8, 0}},  // 11, rounded down to a multiple of 4
      {SB_HORZ, SB_BOTTOM, {400 - cw, 0}},                  // held at the last full view
      {SB_HORZ, SB_TOP, {0, 0}},
      {SB_VERT, SB_LINEDOWN, {0, 16}},
      {SB_VERT, SB_LINEUP, {0, 0}},
      {SB_VERT, SB_LINEUP, {0, 0}},  // never before the start
      {SB_VERT, SB_BOTTOM, {0, 300 - ch}},
  };
  for (const auto& c : cases) {
    SendMessage(p->Handle(), c.bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, c.code, 0);
    EXPECT_EQ(p->ScrollOffset(), c.offset) << c.bar << " " << LOWORD(c.code);
  }
  Key(VK_ESCAPE);
}

TEST_F(BlobEdit, PictureContextMenuOffersTheCommandsTheEditorAllows) {
  TScriptedMenuService menus;
  SetMenuService(&menus);
  edit->SetBlobEditKind(bekPict);
  edit->SetEditValue(VarFromBytes(BitmapBytes(20, 20, clRed)));
  TCustomqzBlobPopup* p = Open();
  const TPoint at = p->ClientToScreen(TPoint(5, 5));
  menus.Choose(qzToolCaptions[ptbCopy]);
  SendMessage(p->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  ASSERT_EQ(menus.Popups().size(), 1u);
  const std::vector<String> all = {qzToolCaptions[0], qzToolCaptions[1], qzToolCaptions[2], qzToolCaptions[3],
                                   "-",               qzToolCaptions[4], qzToolCaptions[5]};
  EXPECT_EQ(menus.Popups()[0].Captions, all);
  Application->ProcessMessages();
  EXPECT_TRUE(Clipboard()->HasFormat(CF_PICTURE)) << "Copy ran";

  edit->SetShowExPopupItems(false);
  menus.Close();
  SendMessage(p->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  ASSERT_EQ(menus.Popups().size(), 2u);
  EXPECT_EQ(menus.Popups()[1].Captions.size(), 4u) << "no Load and Save";

  edit->SetShowPicturePopup(false);
  SendMessage(p->Handle(), WM_CONTEXTMENU, 0, MAKELPARAM(at.X, at.Y));
  EXPECT_EQ(menus.Popups().size(), 2u) << "no menu at all";
  Key(VK_ESCAPE);
  SetMenuService(nullptr);
}

TEST_F(BlobEdit, MemoContextMenuHasTheTextEditorsItems) {
  TScriptedMenuService menus;
  SetMenuService(&menus);
  edit->SetEditValue(Variant(String("Straße")));
  TCustomqzBlobPopup* p = Open();
  TCustomTextControl* memo = p->Memo();
  ASSERT_NE(memo, nullptr);
  menus.Choose(qzMemoMenuCaptions[6]);
  SendMessage(memo->Handle(), WM_CONTEXTMENU, WPARAM(memo->Handle()), MAKELPARAM(0xFFFF, 0xFFFF));
  ASSERT_EQ(menus.Popups().size(), 1u);
  const std::vector<String> expected = {qzMemoMenuCaptions[0], qzMemoMenuCaptions[1], "-", qzMemoMenuCaptions[2],
                                        qzMemoMenuCaptions[3], qzMemoMenuCaptions[4], qzMemoMenuCaptions[5], "-",
                                        qzMemoMenuCaptions[6]};
  EXPECT_EQ(menus.Popups()[0].Captions, expected);
  EXPECT_EQ(menus.Popups()[0].Menu->Items()->Items(3)->Enabled(), false) << "Cut needs a selection";
  Application->ProcessMessages();
  EXPECT_EQ(p->GetSelLength(), 6) << "Select All ran, counting characters";
  EXPECT_EQ(p->GetSelText(), "Straße");
  Key(VK_ESCAPE);
  SetMenuService(nullptr);
}

TEST_F(BlobEdit, TheMemoTakesTheEditorsColourAtEveryOpening) {
  for (TColor colour : {clWindow, clYellow, clAqua}) {
    SCOPED_TRACE(colour);
    edit->SetColor(colour);
    TCustomqzBlobPopup* p = Open();
    ASSERT_NE(p, nullptr);
    ASSERT_NE(p->Memo(), nullptr);
    EXPECT_EQ(p->Color(), colour);
    EXPECT_EQ(p->Memo()->Color(), colour);
    p->CloseByButton(qzbbCancel);
    Application->ProcessMessages();
  }
}
