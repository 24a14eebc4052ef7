// The check editor: toggling with and without the grayed state, the mouse's
// pressed look, read-only editors, the glyph strip and check cells painted
// through the editor class.
#include <gtest/gtest.h>

#include "classic/editors/qzExEdtr.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Gdi.h"
#include "platform/gui/TextControl.h"

namespace {

std::unique_ptr<TqzInplaceCheckEdit> NewCheck() {
  auto e = std::make_unique<TqzInplaceCheckEdit>(nullptr);
  e->SetTextControl(std::make_unique<TTextModel>(false));
  e->SetBounds(0, 0, 80, 20);
  return e;
}

std::unique_ptr<TBitmap> WhiteImage(int w, int h) {
  auto bmp = std::make_unique<TBitmap>();
  bmp->SetSize(w, h);
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(bmp->Canvas()->Handle(), TRect(0, 0, w, h), white);
  DeleteObject(white);
  return bmp;
}

int DarkPixels(TBitmap& bmp, const TRect& r) {
  int n = 0;
  for (int y = r.Top; y < r.Bottom; ++y)
    for (int x = r.Left; x < r.Right; ++x) n += (ColorToRGB(bmp.Canvas()->Pixels(x, y)) & 0xFF) < 100 ? 1 : 0;
  return n;
}

// A host that lets its editors change the value.
class TEditableHost : public TCustomqzContainer {
 public:
  using TCustomqzContainer::TCustomqzContainer;
  bool CanEditModify() override { return true; }
  bool IsEditValidChar(WideChar) override { return true; }
};

}  // namespace

TEST(QzCheckEdit, ToggleCyclesWithAndWithoutGrayed) {
  auto e = NewCheck();
  int clicks = 0;
  e->SetOnClick(TNotifyEvent::Function([&](TObject*) { ++clicks; }, &clicks));
  const TqzCheckBoxState plain[] = {cbsChecked, cbsUnchecked, cbsChecked};
  for (TqzCheckBoxState s : plain) {
    e->Toggle();
    EXPECT_EQ(e->State(), s);
  }
  EXPECT_EQ(clicks, 3);
  EXPECT_TRUE(e->GetModified());

  e->SetEditValue(Variant(0));
  EXPECT_EQ(e->State(), cbsUnchecked);
  EXPECT_EQ(clicks, 3) << "loading a value reports no click";
  e->SetAllowGrayed(true);
  const TqzCheckBoxState grayed[] = {cbsGrayed, cbsChecked, cbsUnchecked};
  for (TqzCheckBoxState s : grayed) {
    e->Toggle();
    EXPECT_EQ(e->State(), s);
  }
  Variant v;
  e->SetEditValue(Variant(2));
  e->GetEditValue(v);
  EXPECT_EQ(v.AsInteger(), 2);
  e->SetEditValue(Variant::Null());
  EXPECT_EQ(e->State(), cbsUnchecked);
}

TEST(QzCheckEdit, MouseReleaseTogglesOnlyInsideAndNeverWhenReadOnly) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* e = new TqzInplaceCheckEdit(&form);
  e->SetParent(&form);
  e->SetBounds(10, 10, 80, 20);
  form.Show();
  Application->ProcessMessages();
  e->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(e->Pressed());
  e->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
  EXPECT_FALSE(e->Pressed());
  e->Perform(WM_LBUTTONUP, 0, MAKELPARAM(200, 5));
  EXPECT_EQ(e->State(), cbsUnchecked);

  e->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  e->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(200, 5));
  e->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
  e->Perform(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
  EXPECT_EQ(e->State(), cbsChecked);

  e->SetText("&Aktiv");
  EXPECT_EQ(e->Perform(CM_DIALOGCHAR, 'A', 0), 1);
  EXPECT_EQ(e->State(), cbsUnchecked) << "the access key toggles";
  EXPECT_EQ(e->Perform(CM_DIALOGCHAR, 'X', 0), 0);
  e->Toggle();

  e->SetReadOnly(true);
  e->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  EXPECT_TRUE(e->Pressed()) << "the pressed look shows";
  e->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
  e->Toggle();
  EXPECT_EQ(e->State(), cbsChecked);
}

TEST(QzCheckEdit, GlyphStripImagesFallBackToThePlainStates) {
  struct Case { TqzCheckBoxState state; bool pressed; Integer count; Integer index; };
  for (Case c : {Case{cbsChecked, true, 6, 4}, Case{cbsChecked, true, 3, 1}, Case{cbsGrayed, true, 3, 2},
                 Case{cbsGrayed, false, 3, 2}, Case{cbsUnchecked, true, 4, 3}, Case{cbsChecked, true, 4, 1}, Case{cbsGrayed, true, 5, 2}}) {
    EXPECT_EQ(CheckGlyphIndex(c.state, c.pressed, c.count), c.index) << c.state << c.pressed << c.count;
  }
}

TEST(QzCheckEdit, CellsPaintedThroughTheClass) {
  TqzInplaceEditClass cls = TqzInplaceCheckEdit::StaticClass();
  std::unique_ptr<TqzEditViewData> data(cls->NewViewData());
  auto* d = dynamic_cast<TqzCheckEditViewData*>(data.get());
  ASSERT_NE(d, nullptr);
  d->Bounds = TRect(0, 0, 40, 20);
  d->BorderStyle = xbsNone;
  d->Brush = CreateSolidBrush(RGB(255, 255, 255));
  d->BackColor = RGB(255, 255, 255);
  d->Alignment = taCenter;
  const TRect box(13, 3, 26, 16);  // the 13 x 13 box centred in the cell

  d->Value = Variant(0);
  auto unchecked = WhiteImage(40, 20);
  cls->Draw(unchecked->Canvas()->Handle(), d->Bounds, nullptr, d);
  d->Value = Variant(1);
  auto checked = WhiteImage(40, 20);
  cls->Draw(checked->Canvas()->Handle(), d->Bounds, nullptr, d);
  EXPECT_GT(DarkPixels(*checked, box), DarkPixels(*unchecked, box)) << "the check mark is drawn";
  EXPECT_EQ(DarkPixels(*checked, TRect(0, 0, 12, 20)), 0) << "nothing beside the centred box";

  // A strip of three 10 x 10 images: red, green, blue. Pressed and checked
  // falls back to the green one.
  TBitmap strip(30, 10);
  const TColor colors[] = {clRed, clLime, clBlue};
  for (int i = 0; i < 3; ++i) {
    strip.Canvas()->Brush()->SetColor(colors[i]);
    strip.Canvas()->FillRect(TRect(i * 10, 0, i * 10 + 10, 10));
  }
  strip.SetTransparentColor(clFuchsia);
  d->Glyph = &strip;
  d->GlyphCount = 3;
  d->Pressed = true;
  auto glyph = WhiteImage(40, 20);
  cls->Draw(glyph->Canvas()->Handle(), d->Bounds, nullptr, d);
  EXPECT_EQ(ColorToRGB(glyph->Canvas()->Pixels(20, 10)), ColorToRGB(clLime));
  d->Value = Variant(2);
  cls->Draw(glyph->Canvas()->Handle(), d->Bounds, nullptr, d);
  EXPECT_EQ(ColorToRGB(glyph->Canvas()->Pixels(20, 10)), ColorToRGB(clBlue));
  EXPECT_GE(cls->CalcEditHeight(d), 13);
  DeleteObject(d->Brush);
}

TEST(QzCheckEdit, ViewDataFollowsTheEditor) {
  auto e = NewCheck();
  e->SetText("&Aktiv");
  e->SetAllowGrayed(true);
  e->SetEditValue(Variant(2));
  e->SetShowNullFieldStyle(nsInactive);
  e->SetMultiLine(true);
  std::unique_ptr<TqzEditViewData> data(e->CreateViewData(true));
  auto* d = dynamic_cast<TqzCheckEditViewData*>(data.get());
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->Caption, "&Aktiv");
  EXPECT_EQ(d->Value.AsInteger(), 2);
  EXPECT_EQ(d->NullStyle, nsInactive);
  EXPECT_EQ(d->Layout, 3);
  EXPECT_TRUE(d->TextFocusOnly);
}

TEST(QzCheckEdit, CheckControllerHasNoBorderAnd3DBoxesAndRestoresThem) {
  TqzCheckEditStyleController controller(nullptr);
  EXPECT_EQ(controller.BorderStyle(), xbsNone);
  EXPECT_EQ(controller.ButtonStyle(), bts3D);
  EXPECT_EQ(controller.BorderColor(), clWindowFrame);
  EXPECT_EQ(controller.Edges(), qzAllEdges);

  auto e = NewCheck();
  e->SetStyleController(&controller);
  int changes = 0;
  controller.SetOnStyleChanged(TqzStyleChangedEvent::Function([&](TObject*, TObject*) { ++changes; }, &changes));
  controller.SetBorderStyle(xbsFlat);
  controller.SetButtonStyle(btsSimple);
  controller.SetShadow(true);
  changes = 0;
  controller.RestoreDefaults();
  EXPECT_EQ(changes, 1) << "one repaint for the whole restore";
  EXPECT_EQ(controller.BorderStyle(), xbsNone);
  EXPECT_EQ(controller.ButtonStyle(), bts3D);
  EXPECT_FALSE(controller.Shadow());
  e->SetStyleController(nullptr);
}

TEST(QzCheckEdit, EditorsWithoutAControllerFollowTheProcessWideCheckController) {
  TqzCheckEditStyleController* shared = DefaultCheckEditStyleController();
  ASSERT_NE(shared, nullptr);
  auto check = NewCheck();
  TqzInplaceEdit plain(nullptr);
  EXPECT_NE(dynamic_cast<TqzCheckEditStyle*>(check->Style()), nullptr);
  EXPECT_EQ(check->Style()->BorderStyle(), xbsNone);
  EXPECT_EQ(check->Style()->ButtonStyle(), bts3D);
  EXPECT_EQ(plain.Style()->BorderStyle(), xbs3D) << "other editors keep the general defaults";

  shared->SetButtonStyle(btsFlat);
  EXPECT_EQ(check->Style()->ButtonStyle(), btsFlat);
  EXPECT_EQ(plain.Style()->ButtonStyle(), btsDefault);
  shared->RestoreDefaults();

  const int listed = shared->EditorCount();
  check.reset();
  EXPECT_EQ(shared->EditorCount(), listed - 1) << "a freed editor leaves the check controller's list";
  for (int i = 0; i < shared->EditorCount(); ++i) EXPECT_NE(shared->Editors(i), &plain);
}

TEST(QzCheckEdit, HeightFitsTheCaptionInItsPlaceAndTheGlyphStrip) {
  TqzInplaceEditClass cls = TqzInplaceCheckEdit::StaticClass();
  TFont tall;
  tall.SetHeight(-40);
  HDC screen = GetDC(nullptr);
  HGDIOBJ old = SelectObject(screen, tall.Handle());
  TTextMetric tm;
  GetTextMetrics(screen, &tm);
  SelectObject(screen, old);
  ReleaseDC(nullptr, screen);
  const Integer line = tm.tmHeight;
  TBitmap strip(60, 50);

  struct Case { const char* caption; TAlignment alignment; Byte layout; bool glyph; bool tallFont; Integer height; };
  const Case cases[] = {
      {"&Aktiv", taLeftJustify, 1, false, true, line + 4},
      {"&Aktiv", taRightJustify, 1, false, true, line + 4},
      {"Zeile eins\nZeile zwei", taLeftJustify, 3, false, true, 2 * line + 4},
      {"&Aktiv", taCenter, 1, false, true, line + 3},  // no caption: the base height
      {"", taLeftJustify, 1, true, false, 50},
  };
  for (const Case& c : cases) {
    std::unique_ptr<TqzEditViewData> data(cls->NewViewData());
    auto* d = static_cast<TqzCheckEditViewData*>(data.get());
    d->Bounds = TRect(0, 0, 400, 20);
    d->Caption = c.caption;
    d->Alignment = c.alignment;
    d->Layout = c.layout;
    TFont small;
    d->FontHandle = c.tallFont ? tall.Handle() : small.Handle();
    d->Glyph = c.glyph ? &strip : nullptr;
    d->GlyphCount = 3;
    EXPECT_EQ(cls->CalcEditHeight(d), c.height) << c.caption << " " << c.alignment;
  }
}

TEST(QzCheckEdit, StateChangesRepaintOnlyTheCheck) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* e = new TqzInplaceCheckEdit(&form);
  e->SetParent(&form);
  e->SetAutoSize(false);
  e->SetBounds(10, 10, 120, 30);
  e->SetText("Aktiv");
  form.Show();
  Application->ProcessMessages();
  const TRect client = e->ClientRect();
  const Integer top = 2 + (client.Height() - 4 - 13) / 2;
  const TRect left(2, top, 15, top + 13), right(client.Width() - 15, top, client.Width() - 2, top + 13);

  struct Case { const char* what; TAlignment alignment; std::function<void()> change; };
  const Case cases[] = {
      {"state", taLeftJustify, [&] { e->SetState(cbsChecked); }},
      {"null style", taLeftJustify, [&] { e->SetShowNullFieldStyle(nsInactive); }},
      {"pressed", taLeftJustify, [&] { e->Perform(WM_KEYDOWN, VK_SPACE, 0); }},
      {"right", taRightJustify, [&] { e->SetState(cbsUnchecked); }},
  };
  for (const Case& c : cases) {
    e->SetAlignment(c.alignment);
    Application->ProcessMessages();
    ValidateRect(e->Handle(), nullptr);
    c.change();
    TRect pending;
    ASSERT_TRUE(GetUpdateRect(e->Handle(), &pending, false)) << c.what;
    EXPECT_EQ(pending, c.alignment == taLeftJustify ? left : right) << c.what;
  }
}

TEST(QzCheckEdit, HostedEditorsTakeArrowsAndASpaceAloneToggles) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* host = new TEditableHost(&form);
  host->SetParent(&form);
  host->SetBounds(0, 0, 300, 200);
  auto* hosted = new TqzInplaceCheckEdit(host);
  hosted->SetParent(host);
  auto* alone = new TqzInplaceCheckEdit(&form);
  alone->SetParent(&form);
  form.Show();
  Application->ProcessMessages();

  const LRESULT hostedCode = hosted->Perform(WM_GETDLGCODE, 0, 0);
  EXPECT_EQ(hostedCode & (DLGC_WANTARROWS | DLGC_WANTALLKEYS), DLGC_WANTARROWS | DLGC_WANTALLKEYS);
  EXPECT_EQ(alone->Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS, 0);

  hosted->Perform(WM_CHAR, ' ', 0);
  EXPECT_EQ(hosted->State(), cbsChecked) << "a space whose key press the host kept";
  alone->Perform(WM_CHAR, ' ', 0);
  EXPECT_EQ(alone->State(), cbsUnchecked) << "a standalone editor toggles on the key's release";
  alone->Perform(WM_KEYDOWN, VK_SPACE, 0);
  alone->Perform(WM_CHAR, ' ', 0);
  alone->Perform(WM_KEYUP, VK_SPACE, 0);
  EXPECT_EQ(alone->State(), cbsChecked);
}

TEST(QzCheckEdit, ButtonStylesChooseTheFrameOfTheBox) {
  TqzInplaceEditClass cls = TqzInplaceCheckEdit::StaticClass();
  std::unique_ptr<TqzEditViewData> data(cls->NewViewData());
  auto* d = static_cast<TqzCheckEditViewData*>(data.get());
  d->Bounds = TRect(0, 0, 40, 20);
  d->BorderStyle = xbsNone;
  d->Brush = CreateSolidBrush(RGB(255, 255, 255));
  d->Alignment = taCenter;
  d->Value = Variant(0);
  // The box is (13, 3, 26, 16); its left edge column and the one inside it.
  // Every look frames the box alike on all four sides.
  struct Case { TqzEditButtonViewStyle style; bool edge; bool inside; };
  for (Case c : {Case{bts3D, true, true}, Case{btsDefault, true, false}, Case{btsHotFlat, true, false},
                 Case{btsFlat, true, true}, Case{btsSimple, false, true}}) {
    d->ButtonStyle = c.style;
    auto bmp = WhiteImage(40, 20);
    cls->Draw(bmp->Canvas()->Handle(), d->Bounds, nullptr, d);
    EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(13, 9)) != 0xFFFFFF, c.edge) << c.style;
    EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(14, 9)) != 0xFFFFFF, c.inside) << c.style;
    EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(19, 3)) != 0xFFFFFF, c.edge) << c.style << " top";
    EXPECT_EQ(ColorToRGB(bmp->Canvas()->Pixels(19, 4)) != 0xFFFFFF, c.inside) << c.style << " top";
  }
  DeleteObject(d->Brush);
}

TEST(QzCheckEdit, TheCaptionTakesTheCellsVerticalPlace) {
  TqzInplaceEditClass cls = TqzInplaceCheckEdit::StaticClass();
  std::unique_ptr<TqzEditViewData> data(cls->NewViewData());
  auto* d = static_cast<TqzCheckEditViewData*>(data.get());
  TFont font;
  d->Bounds = TRect(0, 0, 100, 40);
  d->BorderStyle = xbsNone;
  d->Brush = CreateSolidBrush(RGB(255, 255, 255));
  d->BackColor = RGB(255, 255, 255);
  d->FontHandle = font.Handle();
  d->Caption = "Wg";
  d->Value = Variant(0);
  const TRect upper(20, 0, 100, 20), lower(20, 20, 100, 40);
  struct Case { Byte layout; bool up; bool down; };
  for (Case c : {Case{0, true, false}, Case{2, false, true}}) {
    d->Layout = c.layout;
    auto bmp = WhiteImage(100, 40);
    cls->Draw(bmp->Canvas()->Handle(), d->Bounds, nullptr, d);
    EXPECT_EQ(DarkPixels(*bmp, upper) > 0, c.up) << int(c.layout);
    EXPECT_EQ(DarkPixels(*bmp, lower) > 0, c.down) << int(c.layout);
  }
  DeleteObject(d->Brush);
}

TEST(QzCheckEdit, CancelModeEndsTheMousePressWithoutToggling) {
  TForm form(Application);
  form.SetBounds(100, 100, 300, 200);
  auto* e = new TqzInplaceCheckEdit(&form);
  e->SetParent(&form);
  e->SetBounds(10, 10, 80, 20);
  form.Show();
  Application->ProcessMessages();
  e->Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
  ASSERT_TRUE(e->Pressed());
  e->Perform(WM_CANCELMODE, 0, 0);
  EXPECT_FALSE(e->Pressed());
  EXPECT_NE(GetCapture(), e->Handle());
  e->Perform(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(6, 6));
  e->Perform(WM_LBUTTONUP, 0, MAKELPARAM(6, 6));
  EXPECT_EQ(e->State(), cbsUnchecked);
}
