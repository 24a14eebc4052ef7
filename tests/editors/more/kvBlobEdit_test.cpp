// The blob editor: display texts by kind, style and value, the hosts' texts,
// the icons and the kind resolved from fake providers, the popup's keys and
// button places, cells painted from byte values, the icon and the focus
// rectangle at their pixels, the memo popup's value taken or not on each
// road, MemoAutoReplace, a kind without content, and a failure while the
// value is taken; the picture popup's value pasted, loaded or deleted and
// taken or not on each road, its size, the picture settings through storing
// and loading, the graphic class asked stand-alone and in place, the value
// being edited, a picture loaded while the popup is closed, and a failing
// picture handler.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include <unistd.h>

#include "editors/kvEditConsts.h"
#include "editors/more/kvBlobEdit.h"
#include "platform/gui/Clipbrd.h"
#include "platform/gui/Dialogs.h"
#include "platform/gui/Forms.h"
#include "platform/gui/Graphics.h"
#include "platform/jpeg/Jpeg.h"
#include "tests/editors/ContainerFixtures.h"
#include "tests/editors/LocaleFixtures.h"

namespace {

// A provider whose blob kind and data availability a test sets.
class TFakeBlobProvider : public TkvCustomEditDefaultValuesProvider {
 public:
  Integer Kind = 3;
  bool Available = true;
  bool Blob = false;
  Integer DefaultBlobKind() override { return Kind; }
  bool IsDataAvailable() override { return Available; }
  bool IsBlobData() override { return Blob; }
};

Variant Bytes(size_t ASize, char AFill = '\x7f') { return VarFromBytes(std::string(ASize, AFill)); }

std::unique_ptr<TBitmap> SolidBitmap(int AWidth, int AHeight, TColor AColor) {
  auto b = std::make_unique<TBitmap>(AWidth, AHeight);
  b->Canvas()->Brush()->SetColor(AColor);
  b->Canvas()->FillRect(TRect(0, 0, AWidth, AHeight));
  return b;
}

String BitmapBytes(int AWidth, int AHeight, TColor AColor = clRed) {
  const TBytes bytes = SolidBitmap(AWidth, AHeight, AColor)->SaveToBytes();
  return String(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

Variant BitmapValue(int AWidth, int AHeight, TColor AColor = clRed) {
  return VarFromBytes(BitmapBytes(AWidth, AHeight, AColor));
}

// "WxH" of the picture a value holds, "none" for no picture.
String PictureOf(const Variant& AValue) {
  TPicture picture;
  LoadPictureFromValue(&picture, TBitmap::StaticClass(), AValue);
  if (IsPictureEmpty(&picture)) return "none";
  return IntToStr(picture.Width()) + "x" + IntToStr(picture.Height());
}

class BlobEditTest : public ContainerWindowTest {
 protected:
  void SetUp() override {
    ContainerWindowTest::SetUp();
    fLocale = std::make_unique<FormatSettingsScope>(TFormatSettings::German());
    SetDialogPresenter(&Presenter);
    Clipboard()->Clear();
  }
  void TearDown() override {
    SetDialogPresenter(nullptr);
    ContainerWindowTest::TearDown();
    fLocale.reset();
  }
  // The icon index or text a cell of the value shows.
  struct TCellShows {
    Integer IconIndex;
    String DisplayText;
  };
  static TCellShows Cell(TkvBlobEditProperties& AProperties, const Variant& AValue,
                                  TkvBlobEditViewInfo* AViewInfo = nullptr) {
    TBitmap bitmap;
    bitmap.SetSize(120, 24);
    TkvCanvas canvas(bitmap.Canvas());
    TkvEditStyle style{nullptr, true, nullptr, cssNormal};
    std::unique_ptr<TkvCustomEditViewData> data(AProperties.CreateViewData(&style, true));
    TkvBlobEditViewInfo own;
    TkvBlobEditViewInfo* vi = AViewInfo ? AViewInfo : &own;
    data->EditValueToDrawValue(&canvas, AValue, vi);
    return {vi->IconIndex, vi->DisplayText};
  }
  TkvBlobEdit* AddEdit(TkvBlobEditKind AKind = bekMemo) {
    auto* e = new TkvBlobEdit(Form);
    e->SetBounds(10, 10, 150, 21);
    e->SetParent(Form);
    e->Properties()->SetBlobEditKind(AKind);
    e->Properties()->SetOnPopupClosed(TkvEditPopupClosedEvent::Function(
        [this](TObject*, Integer AReason) { Events.push_back("closed " + IntToStr(AReason)); }, this));
    e->Properties()->SetOnCloseUp(TNotifyEvent::Function([this](TObject*) { Events.push_back("closeup"); }, this));
    return e;
  }
  // Opens the popup; its modal loop runs AInPopup's input once the popup shows.
  void OpenAndRun(TkvCustomBlobEdit* AEdit, std::function<void()> AInPopup) {
    static std::function<void()> script;
    script = std::move(AInPopup);
    AEdit->ActiveBlobProperties()->SetOnPopup(TNotifyEvent::Function(
        [](TObject*) {
          if (script) script();
          script = nullptr;
        },
        this));
    AEdit->SetDroppedDown(true);
    Pump();
  }
  // A picture editor showing a 7 x 5 picture, whose events go to Events.
  TkvBlobEdit* AddPictureEdit() {
    auto* e = AddEdit(bekPict);
    e->SetEditValue(BitmapValue(7, 5));
    e->SetOnEditing(TkvEditEditingEvent::Function([this](TObject*, bool&) { Events.push_back("editing"); }, this));
    e->Properties()->SetOnAssignPicture(TkvImageAssignPictureEvent::Function(
        [this](TObject*, const TPicture* APicture) {
          Events.push_back("assign " + IntToStr(APicture->Width()) + "x" + IntToStr(APicture->Height()));
        },
        this));
    e->Properties()->SetOnEditValueChanged(
        TNotifyEvent::Function([this](TObject*) { Events.push_back("changed"); }, this));
    return e;
  }
  std::vector<String> Events;
  TScriptedPresenter Presenter;

 private:
  std::unique_ptr<FormatSettingsScope> fLocale;
};

TEST_F(BlobEditTest, DisplayTextsByKindStyleAndValue) {
  const Variant null = Variant::Null();
  struct Case {
    TkvBlobEditKind Kind;
    TkvBlobPaintStyle Style;
    Variant Value;
    bool FullText;
    const char* Text;
  } cases[] = {
      {bekMemo, bpsDefault, null, false, "(memo)"},
      {bekMemo, bpsDefault, Variant(String("abc")), false, "(MEMO)"},
      {bekMemo, bpsDefault, Variant(String()), false, "(MEMO)"},
      {bekPict, bpsDefault, null, false, "(picture)"},
      {bekPict, bpsDefault, Bytes(10), false, "(PICTURE)"},
      {bekOle, bpsDefault, Bytes(10), false, ""},
      {bekBlob, bpsDefault, Bytes(10), false, ""},
      {bekMemo, bpsText, Variant(String("first\r\nsecond")), false, "first"},
      {bekMemo, bpsText, Variant(String("only\nLF")), false, "only"},
      {bekMemo, bpsText, Variant(String("one line")), false, "one line"},
      {bekMemo, bpsText, Variant(String("first\r\nsecond")), true, "first\r\nsecond"},
      {bekMemo, bpsText, Bytes(4, 'a'), false, ""},  // bytes are never read as text
      {bekPict, bpsText, Bytes(10), false, ""},
      {bekMemo, bpsIcon, Variant(String("abc")), false, ""},
      {bekMemo, bpsIcon, Variant(String("abc")), true, "abc"},
      {bekAuto, bpsDefault, Variant(String("abc")), false, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(String(c.Text) + " kind " + IntToStr(c.Kind) + " style " + IntToStr(c.Style));
    TkvBlobEditProperties p(nullptr);
    p.SetBlobEditKind(c.Kind);
    p.SetBlobPaintStyle(c.Style);
    EXPECT_EQ(GetBlobDisplayText(c.Value, &p, c.FullText), c.Text);
  }
}

TEST_F(BlobEditTest, HostTextsByKind) {
  struct Case {
    TkvBlobEditKind Kind;
    Variant Value;
    const char* Text;
  } cases[] = {
      {bekMemo, Variant(String("a\r\nb")), "a"},  // bpsText below
      {bekPict, Bytes(3), "(PICTURE)"},
      {bekOle, Bytes(3), "OLE"},
      {bekOle, Variant(String()), "OLE"},
      {bekBlob, Bytes(3), "BLOB"},
      {bekAuto, Bytes(3), ""},
      {bekMemo, Variant::Null(), ""},
      {bekPict, Variant::Null(), ""},
      {bekOle, Variant::Null(), ""},
      {bekBlob, Variant::Null(), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    TkvBlobEditProperties p(nullptr);
    p.SetBlobEditKind(c.Kind);
    p.SetBlobPaintStyle(bpsText);
    EXPECT_EQ(p.GetDisplayText(c.Value, false), c.Text);
  }
  TkvBlobEditProperties p(nullptr);
  p.SetBlobEditKind(bekPict);
  p.SetBlobPaintStyle(bpsText);
  EXPECT_EQ(GetBlobDisplayText(Bytes(3), &p, false), "") << "the cell shows nothing where the host says (PICTURE)";
}

TEST_F(BlobEditTest, IconsFollowKindAndPresence) {
  struct Case {
    TkvBlobEditKind Kind;
    Variant Value;
    Integer Icon;
  } cases[] = {
      {bekMemo, Variant::Null(), 2}, {bekMemo, Variant(String()), 2}, {bekMemo, Variant(String("x")), 3},
      {bekPict, Bytes(0), 4},        {bekPict, Bytes(1000), 5},      {bekOle, Variant::Null(), 6},
      {bekOle, Bytes(2), 7},         {bekBlob, Bytes(2), 1},         {bekBlob, Variant(), 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IntToStr(c.Kind) + " -> " + IntToStr(c.Icon));
    TkvBlobEditProperties p(nullptr);
    p.SetBlobEditKind(c.Kind);
    const auto vi = Cell(p, c.Value);
    EXPECT_EQ(vi.IconIndex, c.Icon);
    EXPECT_EQ(vi.DisplayText, "");
  }
  // Worked out afresh: the same view info painted again keeps its index, and
  // a kind not known yet shows no icon however often it is painted.
  TkvBlobEditProperties memo(nullptr);
  memo.SetBlobEditKind(bekMemo);
  TkvBlobEditViewInfo kept;
  for (int i = 0; i < 3; ++i) Cell(memo, Variant(String("x")), &kept);
  EXPECT_EQ(kept.IconIndex, 3);
  TFakeBlobProvider waiting;
  waiting.Available = false;
  TkvBlobEditProperties unknown(nullptr);
  unknown.SetDefaultValuesProvider(&waiting);
  TkvBlobEditViewInfo vi;
  vi.IconIndex = 5;
  for (int i = 0; i < 3; ++i) Cell(unknown, Bytes(4), &vi);
  EXPECT_EQ(unknown.BlobEditKind(), bekAuto);
  EXPECT_EQ(vi.IconIndex, -1);
  unknown.SetDefaultValuesProvider(nullptr);
  // The text styles show no icon.
  memo.SetBlobPaintStyle(bpsDefault);
  const auto text = Cell(memo, Variant(String("x")));
  EXPECT_EQ(text.IconIndex, -1);
  EXPECT_EQ(text.DisplayText, "(MEMO)");
}

TEST_F(BlobEditTest, TheKindIsResolvedFromTheProvider) {
  struct Case {
    bool Provider;
    Integer Code;
    bool Available;
    TkvBlobEditKind Kind;
    TkvEditButtonKind Button;
  } cases[] = {
      {false, 0, true, bekBlob, TkvEditButtonKind::bkEllipsis},
      {true, 3, true, bekMemo, TkvEditButtonKind::bkDown},  // the base provider's code
      {true, 0, true, bekBlob, TkvEditButtonKind::bkEllipsis},
      {true, 1, true, bekBlob, TkvEditButtonKind::bkEllipsis},
      {true, 2, true, bekPict, TkvEditButtonKind::bkDown},
      {true, 4, true, bekOle, TkvEditButtonKind::bkEllipsis},
      {true, 9, true, bekBlob, TkvEditButtonKind::bkEllipsis},  // no such code
      {true, 2, false, bekAuto, TkvEditButtonKind::bkEllipsis},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IntToStr(c.Code) + (c.Provider ? " with provider" : " without"));
    TFakeBlobProvider provider;
    provider.Kind = c.Code;
    provider.Available = c.Available;
    TkvBlobEditProperties p(nullptr);
    if (c.Provider) p.SetDefaultValuesProvider(&provider);
    int changes = 0;
    p.SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, this));
    p.ResolveBlobEditKind();
    EXPECT_EQ(p.BlobEditKind(), c.Kind);
    EXPECT_EQ(p.Buttons()->GetItem(0)->Kind(), c.Button);
    EXPECT_EQ(changes, 0) << "the change is recorded, not delivered";
    EXPECT_EQ(p.GetDisplayText(Bytes(2), false), c.Kind == bekAuto ? "" : p.GetDisplayText(Bytes(2), false));
    p.SetOnPropertiesChanged(TNotifyEvent());
    p.SetDefaultValuesProvider(nullptr);
  }
  TkvBlobEditProperties p(nullptr);
  p.SetBlobEditKind(bekMemo);
  p.SetBlobPaintStyle(bpsText);
  EXPECT_TRUE(p.CompareDisplayValues(Variant(String("a")), Variant(String("a"))));
  EXPECT_FALSE(p.CompareDisplayValues(Variant(String("a")), Variant(String("A"))));
  p.SetBlobPaintStyle(bpsIcon);
  EXPECT_FALSE(p.CompareDisplayValues(Variant(String("a")), Variant(String("a"))));
  EXPECT_EQ(p.GetSupportedOperations(), 36);
  p.Buttons()->Clear();
  EXPECT_EQ(p.GetSupportedOperations(), 4);
}

TEST_F(BlobEditTest, PopupKeysGiveModalResults) {
  struct Case {
    Word Key;
    TShiftState Shift;
    bool EnterCloses, AlwaysSave;
    TModalResult Result;
  } cases[] = {
      {VK_F4, {}, false, true, mrOk},          {VK_F4, {}, false, false, mrCancel},
      {VK_F4, {ssAlt}, false, true, mrNone},   {VK_ESCAPE, {}, false, true, mrCancel},
      {VK_ESCAPE, {ssCtrl}, true, true, mrCancel},
      {VK_UP, {ssAlt}, false, true, mrOk},     {VK_DOWN, {ssAlt}, false, false, mrCancel},
      {VK_DOWN, {}, false, true, mrNone},      {VK_RETURN, {}, true, false, mrOk},
      {VK_RETURN, {}, false, true, mrNone},    {VK_RETURN, {ssCtrl}, false, false, mrOk},
      {'A', {}, true, true, mrNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IntToStr(c.Key));
    Word key = c.Key;
    EXPECT_EQ(PopupKeyToModalResult(key, c.Shift, c.EnterCloses, c.AlwaysSave), c.Result);
    EXPECT_EQ(key, c.Result == mrNone ? c.Key : 0) << "a closing key is consumed";
  }
}

TEST_F(BlobEditTest, ButtonsStandInThePanelBesideTheGrip) {
  EXPECT_EQ(BlobPopupButtonHeight(13), 20);
  EXPECT_EQ(BlobPopupButtonHeight(16), 25) << "24.6 rounds to 25";
  struct Case {
    TkvPopupGripCorner Corner;
    Integer Height;
    TRect Grip;
    TPoint Cancel, OK;
    TAnchors Anchors;
  } cases[] = {
      {pgcBottomRight, 20, TRect(200, 234, 216, 250), TPoint(137, 229), TPoint(71, 229), TAnchors{akRight, akBottom}},
      {pgcBottomRight, 25, TRect(200, 234, 216, 250), TPoint(136, 223), TPoint(68, 223), TAnchors{akRight, akBottom}},
      {pgcTopRight, 20, TRect(200, 0, 216, 16), TPoint(137, 1), TPoint(71, 1), TAnchors{akTop, akRight}},
      // A grip on the left: Cancel at the far end of a 300-pixel window.
      {pgcBottomLeft, 20, TRect(2, 234, 18, 250), TPoint(234, 229), TPoint(168, 229), TAnchors{akRight, akBottom}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(IntToStr(c.Corner) + " " + IntToStr(c.Height));
    const Integer panel = c.Height + c.Height / 3;
    const TkvBlobPopupButtonPlaces places = PlaceBlobPopupButtons(c.Grip, c.Corner, panel, 300, 60, c.Height);
    EXPECT_EQ(places.Cancel, TRect(c.Cancel.X, c.Cancel.Y, c.Cancel.X + 60, c.Cancel.Y + c.Height));
    EXPECT_EQ(places.OK, TRect(c.OK.X, c.OK.Y, c.OK.X + 60, c.OK.Y + c.Height));
    EXPECT_EQ(places.Anchors, c.Anchors);
  }
  EXPECT_EQ(BlobPopupMinWidth(17, 2, 60, 20), 159);
  EXPECT_EQ(BlobPopupMinWidth(17, 1, 60, 20), 93);
}

// Painting a column of pictures reads no picture: 1 MB of bytes that are no
// picture at all paint the "with data" icon.
TEST_F(BlobEditTest, CellsOfBytesPaintTheirIconAtItsPixels) {
  TkvBlobEditProperties p(nullptr);
  p.SetBlobEditKind(bekPict);
  TBitmap bitmap;
  bitmap.SetSize(60, 24);
  TkvCanvas canvas(bitmap.Canvas());
  canvas.FillColor(TRect(0, 0, 60, 24), clWhite);
  TFont font;
  TkvEditStyle style{nullptr, true, nullptr, cssNormal};
  style.SetColor(clWindow);
  style.SetFont(&font);
  std::unique_ptr<TkvCustomEditViewData> data(p.CreateViewData(&style, true));
  std::unique_ptr<TkvCustomEditViewInfo> vi(p.CreateViewInfo());
  data->EditValueToDrawValue(&canvas, Bytes(1 << 20, '\x01'), vi.get());
  data->Calculate(&canvas, TRect(0, 0, 60, 24), TPoint(-1, -1), mbcNone, TShiftState(), vi.get(), true);
  auto* blob = static_cast<TkvBlobEditViewInfo*>(vi.get());
  ASSERT_EQ(blob->IconIndex, 5);
  EXPECT_EQ(blob->IconRect.Width(), 18);
  EXPECT_EQ(blob->IconRect.Height(), 16);
  // The drawing leaves the icon out of the clip region (a pixel read there would fail).
  canvas.SaveDC();
  vi->Draw(&canvas);
  canvas.RestoreDC();
  // The picture icon's sky and its frame, left of them the cell's background.
  const TRect& r = blob->IconRect;
  EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(r.Left + 3, r.Top + 3)), RGB(160, 208, 255));
  EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(r.Left + 1, r.Top + 1)), RGB(0, 0, 0));
  EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(r.Left, r.Top)), ColorToRGB(clWindow))
      << "olive is transparent";
  // An index the list does not hold is not drawn.
  blob->IconIndex = 8;
  canvas.FillColor(TRect(0, 0, 60, 24), clWhite);
  canvas.SaveDC();
  vi->Draw(&canvas);
  canvas.RestoreDC();
  EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(r.Left + 3, r.Top + 3)), ColorToRGB(clWindow));
}

TEST_F(BlobEditTest, AFocusedEditorDrawsItsFocusRectangle) {
  auto* e = AddEdit(bekMemo);
  e->SetEditValue(Variant(String("Text")));
  ShowForm();
  e->SetFocus();
  Pump();
  TBitmap bitmap;
  bitmap.SetSize(e->Width(), e->Height());
  e->PaintTo(bitmap.Canvas()->Handle(), 0, 0);
  auto* vi = static_cast<TkvBlobEditViewInfo*>(e->EditViewInfo());
  ASSERT_EQ(vi->IconIndex, 3);
  const TRect c = vi->ClientRect;
  // The dotted rectangle one pixel inside the client area, in inverted colours.
  int dark = 0;
  for (int x = c.Left + 1; x < c.Left + 9; ++x)
    if (ColorToRGB(bitmap.Canvas()->Pixels(x, c.Top + 1)) != ColorToRGB(clWindow)) ++dark;
  EXPECT_GE(dark, 3) << "the focus rectangle's dots";
  // The memo icon's blue writing at its place.
  EXPECT_EQ(ColorToRGB(bitmap.Canvas()->Pixels(vi->IconRect.Left + 7, vi->IconRect.Top + 7)), RGB(0, 0, 255));
}

TEST_F(BlobEditTest, ThePopupsValueIsTakenOnlyWhereTheCloseAsksForIt) {
  struct Case {
    const char* Name;
    bool AlwaysSave;
    bool Type;
    std::function<void()> Close;
    bool Taken;
    Integer Reason;
  };
  const Case cases[] = {
      {"OK by Ctrl+Enter", false, true, [] { KeyWith(VK_CONTROL, VK_RETURN); }, true, pcrEnter},
      {"Escape", true, true, [] { Key(VK_ESCAPE); }, false, pcrCancel},
      {"F4 with AlwaysSaveData", true, true, [] { Key(VK_F4); }, true, pcrEnter},
      {"F4 without", false, true, [] { Key(VK_F4); }, false, pcrCancel},
      {"Alt+Down with AlwaysSaveData", true, true, [] { KeyWith(VK_MENU, VK_DOWN); }, true, pcrEnter},
      {"Ctrl+Enter without a change", true, false, [] { KeyWith(VK_CONTROL, VK_RETURN); }, false, pcrEnter},
  };
  auto* e = AddEdit(bekMemo);
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    e->SetEditValue(Variant(String("alt")));
    e->SetModified(false);
    e->Properties()->SetAlwaysSaveData(c.AlwaysSave);
    e->SetFocus();
    Pump();
    Events.clear();
    OpenAndRun(e, [&] {
      if (c.Type) {
        InputKey(VK_END, true);
        InputKey(VK_END, false);
        InputText("ü");
      }
      c.Close();
    });
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(VarToStr(e->EditValue()), c.Taken ? "altü" : "alt");
    EXPECT_EQ(e->Modified(), c.Taken);
    EXPECT_EQ(Events, (std::vector<String>{"closed " + IntToStr(c.Reason), "closeup"}));
  }
  // A text typed and cancelled does not come back when the editor, modified
  // by an earlier OK, is validated.
  OpenAndRun(e, [] {
    InputText("neu");
    KeyWith(VK_CONTROL, VK_RETURN);
  });
  ASSERT_TRUE(e->Modified());
  const String taken = VarToStr(e->EditValue());
  OpenAndRun(e, [] {
    InputText("verworfen");
    Key(VK_ESCAPE);
  });
  EXPECT_TRUE(e->ValidateEdit(true));
  EXPECT_EQ(VarToStr(e->EditValue()), taken);
  EXPECT_EQ(e->Text(), taken);
  // Only "&Close" while nothing may be changed.
  e->Properties()->SetReadOnly(true);
  OpenAndRun(e, [] { Key(VK_ESCAPE); });
  ASSERT_TRUE(e->CancelButton());
  EXPECT_EQ(e->CancelButton()->Caption(), "&Close");
  EXPECT_EQ(e->CancelButton()->ModalResult(), mrCancel);
  EXPECT_EQ(e->OKButton(), nullptr);
}

TEST_F(BlobEditTest, MemoAutoReplaceTypesTheOpeningCharacterAsTheWholeText) {
  auto* e = AddEdit(bekMemo);
  ShowForm();
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  for (bool replace : {true, false}) {
    SCOPED_TRACE(replace ? "replacing" : "typing at the caret");
    e->SetEditValue(Variant(String("abc")));
    e->Properties()->SetMemoAutoReplace(replace);
    e->SetFocus();
    Pump();
    String text;
    Integer caret = -1;
    e->Properties()->SetOnCloseQuery(TCloseQueryEvent::Function(
        [&](TObject*, bool&) {
          text = edit->PopupMemo()->Text();
          caret = edit->PopupMemo()->GetSelStart();
        },
        this));
    // The character opens the popup; Escape, typed once it shows, closes it.
    e->Properties()->SetOnPopup(TNotifyEvent::Function([](TObject*) { Key(VK_ESCAPE); }, this));
    InputText("x");
    Pump();
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(text, replace ? "x" : "xabc");
    if (replace) {
      EXPECT_EQ(caret, 1);
    }
    e->Properties()->SetOnCloseQuery(TCloseQueryEvent());
    e->Properties()->SetOnPopup(TNotifyEvent());
  }
}

// A kind changed to OLE or BLOB after a memo or a picture was made opens
// nothing and writes no text or picture into the value.
TEST_F(BlobEditTest, AKindWithoutContentOpensNoPopupEvenAfterAContentWasMade) {
  for (const TkvBlobEditKind made : {bekMemo, bekPict})
    for (const TkvBlobEditKind later : {bekOle, bekBlob}) {
      SCOPED_TRACE(IntToStr(made) + " then " + IntToStr(later));
      auto* e = AddEdit(made);
      if (made == bekPict) e->SetEditValue(BitmapValue(4, 4));
      ShowForm();
      e->SetFocus();
      Pump();
      OpenAndRun(e, [] { Key(VK_ESCAPE); });
      ASSERT_TRUE(e->ContentControl());
      e->Properties()->SetBlobEditKind(later);
      e->SetEditValue(Bytes(3));
      OpenAndRun(e, [] {});
      EXPECT_FALSE(e->DroppedDown());
      EXPECT_EQ(e->ContentControl(), nullptr);
      EXPECT_EQ(e->Properties()->PopupControl(), nullptr);
      EXPECT_EQ(e->EditValue(), Bytes(3));
      delete e;
    }
}

// A failure while the value is taken: the popup still ends as every close
// does, then the failure reaches the application's handling.
TEST_F(BlobEditTest, AFailureWhileTheValueIsTakenStillEndsTheClose) {
  auto* e = AddEdit(bekMemo);
  ShowForm();
  e->SetFocus();
  Pump();
  int failures = 0;
  Application->SetOnException(TExceptionEvent::Function([&](TObject*, const Exception&) { ++failures; }, this));
  e->Properties()->SetImmediatePost(true);
  e->Properties()->SetOnValidate(TkvEditValidateEvent::Function(
      [](TObject*, Variant&, String& AErrorText, bool& AError) {
        AError = true;
        AErrorText = "abgelehnt";
      },
      this));
  Events.clear();
  OpenAndRun(e, [] {
    InputText("neu");
    KeyWith(VK_CONTROL, VK_RETURN);
  });
  Pump();
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(failures, 1);
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_EQ(Events, (std::vector<String>{"closed " + IntToStr(pcrEnter), "closeup"}));
  EXPECT_FALSE(e->PopupInitialized()) << "the popup was finalised";
}

// ---------------------------------------------------------------------------
// The picture kind
// ---------------------------------------------------------------------------

TEST_F(BlobEditTest, ThePicturePopupsValueIsTakenOnlyWhereTheCloseAsksForIt) {
  const auto folder = std::filesystem::temp_directory_path() / ("kvBlobEdit_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const String file = (folder / "bild.bmp").string();
  std::ofstream(file, std::ios::binary) << BitmapBytes(9, 7, clBlue);
  auto* e = AddPictureEdit();
  ShowForm();
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  auto pasteByKey = [] {
    Clipboard()->SetBitmap(*SolidBitmap(6, 4, clBlue));
    KeyWith(VK_SHIFT, VK_INSERT);
  };
  auto pasteByMenu = [] {
    Clipboard()->SetBitmap(*SolidBitmap(6, 4, clBlue));
    edit->PopupImage()->RunMenuCommand(2);
  };
  auto load = [this, file] {
    Presenter.AnswerFile(file);
    edit->PopupImage()->RunMenuCommand(4);
  };
  auto clickOK = [] { edit->OKButton()->Click(); };
  struct Case {
    const char* Name;
    bool AlwaysSave;
    std::function<void()> Change, Close;
    const char* Picture;
    std::vector<String> Events;
  };
  const Case cases[] = {
      {"pasted by Shift+Insert, Enter", false, pasteByKey, [] { Key(VK_RETURN); }, "6x4",
       {"editing", "assign 6x4", "editing", "closed 4", "closeup", "changed"}},
      {"pasted through the menu, OK", false, pasteByMenu, clickOK, "6x4",
       {"editing", "assign 6x4", "editing", "closed 4", "closeup", "changed"}},
      {"loaded from a file, Ctrl+Enter", false, load, [] { KeyWith(VK_CONTROL, VK_RETURN); }, "9x7",
       {"editing", "assign 9x7", "editing", "closed 4", "closeup", "changed"}},
      {"deleted through the menu, OK", false, [] { edit->PopupImage()->RunMenuCommand(3); }, clickOK, "none",
       {"editing", "assign 0x0", "editing", "closed 4", "closeup", "changed"}},
      {"pasted, F4 with AlwaysSaveData", true, pasteByKey, [] { Key(VK_F4); }, "6x4",
       {"editing", "assign 6x4", "editing", "closed 4", "closeup", "changed"}},
      {"pasted, F4 without", false, pasteByKey, [] { Key(VK_F4); }, "7x5", {"closed 3", "closeup"}},
      {"pasted, Escape", true, pasteByKey, [] { Key(VK_ESCAPE); }, "7x5", {"closed 3", "closeup"}},
      {"pasted, Cancel", true, pasteByKey, [] { edit->CancelButton()->Click(); }, "7x5", {"closed 3", "closeup"}},
      {"nothing changed, Enter", true, [] {}, [] { Key(VK_RETURN); }, "7x5", {"closed 4", "closeup"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    e->SetEditValue(BitmapValue(7, 5));
    e->SetModified(false);
    e->Properties()->SetAlwaysSaveData(c.AlwaysSave);
    e->SetFocus();
    Pump();
    Events.clear();
    String opened;
    bool okAtOpening = true, okAfterChange = false;
    OpenAndRun(e, [&] {
      opened = PictureOf(edit->PopupImage()->ReadEditValue());
      okAtOpening = edit->OKButton()->Enabled();
      c.Change();
      okAfterChange = edit->OKButton()->Enabled() && edit->OKButton()->Default();
      c.Close();
    });
    EXPECT_EQ(opened, "7x5") << "the popup shows the value's picture";
    EXPECT_FALSE(okAtOpening);
    EXPECT_EQ(okAfterChange, String(c.Name) != "nothing changed, Enter") << "the first change enables OK";
    EXPECT_FALSE(e->DroppedDown());
    EXPECT_EQ(PictureOf(e->EditValue()), c.Picture);
    const bool changed = String(c.Picture) != "7x5";
    EXPECT_EQ(e->Modified(), changed);
    if (changed && String(c.Picture) != "none") {
      EXPECT_TRUE(VarIsBytes(e->EditValue())) << "a picture value stays a byte string";
    }
    EXPECT_EQ(Events, c.Events);
    Pump();
    EXPECT_EQ(static_cast<TkvBlobEditViewInfo*>(e->EditViewInfo())->IconIndex, String(c.Picture) == "none" ? 4 : 5);
  }
  std::filesystem::remove_all(folder);
}

TEST_F(BlobEditTest, ThePicturePopupTakesThePicturesSizeWithPictureAutoSize) {
  auto* e = AddEdit(bekPict);
  e->SetEditValue(BitmapValue(300, 200));
  ShowForm();
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  for (const bool autoSize : {true, false}) {
    SCOPED_TRACE(autoSize ? "auto size" : "PopupWidth x PopupHeight");
    e->Properties()->SetPictureAutoSize(autoSize);
    e->SetFocus();
    Pump();
    TSize content, image, popup;
    OpenAndRun(e, [&] {
      edit->GetPopupContentSize(content);
      image = TSize(edit->PopupImage()->Width(), edit->PopupImage()->Height());
      popup = TSize(edit->PopupWindow()->Width(), edit->PopupWindow()->Height());
      Key(VK_ESCAPE);
    });
    if (autoSize) {
      EXPECT_EQ(content, TSize(304, 204));
      EXPECT_EQ(image, TSize(304, 204)) << "the image fills the popup sized for it";
    } else {
      EXPECT_EQ(popup, TSize(250, 200));
    }
  }
  // The picture as it stands in the popup decides, a 100 x 50 one asks for 104 x 54.
  e->Properties()->SetPictureAutoSize(true);
  TSize small;
  OpenAndRun(e, [&] {
    edit->PopupImage()->Picture()->SetGraphic(SolidBitmap(100, 50, clRed).get());
    edit->GetPopupContentSize(small);
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(small, TSize(104, 54));
}

TEST_F(BlobEditTest, ThePictureSettingsThroughStoringAndLoading) {
  TkvBlobEditProperties p(nullptr);
  EXPECT_EQ(p.PictureGraphicClass(), TBitmap::StaticClass()) << "the first class of the list";
  int changes = 0;
  p.SetOnPropertiesChanged(TNotifyEvent::Function([&](TObject*) { ++changes; }, this));
  p.SetPictureGraphicClassName("tjpegimage");
  EXPECT_EQ(p.PictureGraphicClass(), TJPEGImage::StaticClass());
  p.SetPictureGraphicClassName("TUnbekannt");
  EXPECT_EQ(p.PictureGraphicClass(), TJPEGImage::StaticClass()) << "an unknown name changes nothing";
  p.SetPictureGraphicClassName("");
  EXPECT_EQ(p.PictureGraphicClass(), nullptr);
  EXPECT_EQ(p.PictureGraphicClassName(), "");
  EXPECT_EQ(changes, 2);
  p.SetOnPropertiesChanged(TNotifyEvent());

  struct Case {
    const char* Name;
    std::function<void(TkvBlobEditProperties*)> Set;
    std::vector<const char*> Stored, NotStored;
    std::function<bool(TkvBlobEditProperties*)> ReadBack;
  } cases[] = {
      {"defaults", [](TkvBlobEditProperties*) {}, {},
       {"Picture", "IsPictureGraphicClassNameEmpty", "ShowExPopupItems", "ShowPicturePopup"},
       [](TkvBlobEditProperties* r) { return r->PictureGraphicClass() == TBitmap::StaticClass(); }},
      {"no class", [](TkvBlobEditProperties* w) { w->SetPictureGraphicClass(nullptr); },
       {"IsPictureGraphicClassNameEmpty"}, {"TBitmap"},
       [](TkvBlobEditProperties* r) { return r->PictureGraphicClass() == nullptr; }},
      {"JPEG", [](TkvBlobEditProperties* w) { w->SetPictureGraphicClass(TJPEGImage::StaticClass()); },
       {"PictureGraphicClassName", "TJPEGImage"}, {"IsPictureGraphicClassNameEmpty"},
       [](TkvBlobEditProperties* r) { return r->PictureGraphicClass() == TJPEGImage::StaticClass(); }},
      {"the other settings",
       [](TkvBlobEditProperties* w) {
         w->SetPictureAutoSize(false);
         w->SetPictureFilter("Bitmaps (*.bmp)|*.bmp");
         w->SetPictureTransparency(TkvImageTransparency::gtTransparent);
         w->SetShowExPopupItems(false);
         w->SetShowPicturePopup(false);
       },
       {"PictureAutoSize", "PictureFilter", "PictureTransparency", "ShowExPopupItems", "ShowPicturePopup"},
       {"PictureGraphicClassName", "IsPictureGraphicClassNameEmpty"},
       [](TkvBlobEditProperties* r) {
         return !r->PictureAutoSize() && r->PictureFilter() == "Bitmaps (*.bmp)|*.bmp" &&
                r->PictureTransparency() == TkvImageTransparency::gtTransparent && !r->ShowExPopupItems() &&
                !r->ShowPicturePopup() && r->PictureGraphicClass() == TBitmap::StaticClass();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto* written = new TkvBlobEdit(Form);
    c.Set(written->Properties());
    TMemoryStream stream;
    stream.WriteComponent(written);
    const String bytes(static_cast<const char*>(stream.Memory()), size_t(stream.Size()));
    for (const char* name : c.Stored) EXPECT_NE(bytes.find(name), String::npos) << name;
    for (const char* name : c.NotStored) EXPECT_EQ(bytes.find(name), String::npos) << name;
    auto* read = new TkvBlobEdit(Form);
    stream.SetPosition(0);
    stream.ReadComponent(read);
    EXPECT_TRUE(c.ReadBack(read->Properties()));
    // Assign copies them all.
    TkvBlobEditProperties copy(nullptr);
    copy.Assign(written->Properties());
    EXPECT_TRUE(c.ReadBack(&copy));
    delete written;
    delete read;
  }
}

TEST_F(BlobEditTest, TheGraphicClassComesFromTheSettingOrIsAsked) {
  std::vector<String> asked;
  auto* e = AddEdit(bekPict);
  e->SetOnGetGraphicClass(TkvImageEditGraphicClassEvent::Function(
      [&](TObject*, bool APasting, TGraphicClass& AClass) {
        asked.push_back(APasting ? "editor pasting" : "editor");
        if (!APasting) AClass = TJPEGImage::StaticClass();
      },
      this));
  TkvBlobEditProperties* p = e->Properties();
  p->SetOnGetGraphicClass(TkvImageGraphicClassEvent::Function(
      [&](TObject* AItem, Integer ARecord, bool APasting, TGraphicClass& AClass) {
        asked.push_back(String(AItem ? "item " : "no item ") + IntToStr(ARecord) + (APasting ? " pasting" : ""));
        if (APasting) AClass = TMetafile::StaticClass();
      },
      this));
  // A class set answers without asking.
  p->SetPictureGraphicClass(TIcon::StaticClass());
  EXPECT_EQ(e->GetGraphicClass(false), TIcon::StaticClass());
  EXPECT_EQ(p->GetGraphicClass(nullptr, 3, true), TIcon::StaticClass());
  EXPECT_TRUE(asked.empty());
  // None: a bitmap for a paste and none otherwise, then the handler.
  p->SetPictureGraphicClass(nullptr);
  EXPECT_EQ(e->GetGraphicClass(false), TJPEGImage::StaticClass());
  EXPECT_EQ(e->GetGraphicClass(true), TBitmap::StaticClass());
  EXPECT_EQ(p->GetGraphicClass(nullptr, 3, true), TMetafile::StaticClass());
  EXPECT_EQ(p->GetGraphicClass(nullptr, 3, false), nullptr);
  EXPECT_EQ(asked, (std::vector<String>{"editor", "editor pasting", "no item 3 pasting", "no item 3"}));
  // In place the properties are asked with the host's item and record; the editor's own handler is not.
  asked.clear();
  auto* inplace = new TkvBlobEdit(Form, true);
  inplace->Properties()->Assign(p);
  inplace->SetOnGetGraphicClass(e->OnGetGraphicClass());
  TObject host;
  inplace->SetInplaceHostItem(&host);
  inplace->SetInplaceRecordIndex(7);
  EXPECT_EQ(inplace->GetGraphicClass(true), TMetafile::StaticClass());
  EXPECT_EQ(asked, (std::vector<String>{"item 7 pasting"}));
  delete inplace;
  // The popup image asks the blob editor whenever its own class is none.
  ShowForm();
  e->SetFocus();
  Pump();
  asked.clear();
  TGraphicClass imageClass = nullptr, imagePropertiesClass = nullptr;
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  OpenAndRun(e, [&] {
    TkvPopupImage* image = edit->PopupImage();
    imageClass = image->GetGraphicClass(false);
    imagePropertiesClass = image->ActiveImageProperties()->GetGraphicClass(nullptr, -1, true);
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(imageClass, TJPEGImage::StaticClass());
  EXPECT_EQ(imagePropertiesClass, TBitmap::StaticClass());
  EXPECT_EQ(std::count(asked.begin(), asked.end(), "editor pasting"), 1);
}

// The settings reach the popup image at every opening: its menu switched off
// and on again comes back, a class set while the popup is open reaches it.
TEST_F(BlobEditTest, ThePictureSettingsReachThePopupImageAtEveryOpening) {
  using enum TkvPopupMenuItem;
  auto* e = AddPictureEdit();
  ShowForm();
  e->SetFocus();
  Pump();
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  const TkvPopupMenuItems all = TkvPopupMenuLayout::DefaultMenuItems();
  struct Case {
    bool Show, Ex;
    TkvPopupMenuItems Items;
  } cases[] = {
      {true, true, all},
      {false, true, TkvPopupMenuItems()},
      {true, false, all - TkvPopupMenuItems{pmiLoad, pmiSave}},
      {true, true, all},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(String(c.Show ? "menu" : "no menu") + (c.Ex ? " with load and save" : ""));
    e->Properties()->SetShowPicturePopup(c.Show);
    e->Properties()->SetShowExPopupItems(c.Ex);
    TkvPopupMenuItems items;
    OpenAndRun(e, [&] {
      items = edit->PopupImage()->ActiveImageProperties()->PopupMenuLayout()->MenuItems();
      Key(VK_ESCAPE);
    });
    EXPECT_EQ(Integer(items.Bits()), Integer(c.Items.Bits()));
  }
  e->Properties()->SetPictureFilter("Bilder|*.bmp");
  e->Properties()->SetPictureTransparency(TkvImageTransparency::gtOpaque);
  e->Properties()->SetPictureGraphicClass(TJPEGImage::StaticClass());
  e->Properties()->SetReadOnly(true);
  String filter, cancel;
  TkvImageTransparency transparency = TkvImageTransparency::gtDefault;
  TGraphicClass opened = nullptr, changed = nullptr;
  bool stretch = false, focusRect = true, readOnly = false, ok = true;
  OpenAndRun(e, [&] {
    TkvCustomImageProperties* ip = edit->PopupImage()->ActiveImageProperties();
    filter = ip->CustomFilter();
    transparency = ip->GraphicTransparency();
    opened = ip->GraphicClass();
    stretch = ip->Stretch();
    focusRect = ip->ShowFocusRect();
    readOnly = ip->ReadOnly();
    cancel = edit->CancelButton()->Caption();
    ok = edit->OKButton() != nullptr;
    edit->Properties()->SetPictureGraphicClass(TBitmap::StaticClass());
    changed = ip->GraphicClass();
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(filter, "Bilder|*.bmp");
  EXPECT_EQ(transparency, TkvImageTransparency::gtOpaque);
  EXPECT_EQ(opened, TJPEGImage::StaticClass());
  EXPECT_EQ(changed, TBitmap::StaticClass());
  EXPECT_TRUE(stretch);
  EXPECT_FALSE(focusRect);
  EXPECT_TRUE(readOnly) << "nothing may be changed";
  EXPECT_EQ(cancel, "&Close");
  EXPECT_FALSE(ok);
}

// A picture editor being edited answers bytes: the stored value while the
// popup is closed, the popup's picture while it is open, never the hidden
// inner text.
TEST_F(BlobEditTest, TheValueBeingEditedOfAPictureIsItsBytes) {
  auto* e = AddPictureEdit();
  ShowForm();
  e->SetFocus();
  Pump();
  e->SetModified(true);
  ASSERT_TRUE(e->Focused());
  EXPECT_TRUE(VarIsBytes(e->GetEditingValue()));
  EXPECT_EQ(PictureOf(e->GetEditingValue()), "7x5");
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  Variant inPopup;
  OpenAndRun(e, [&] {
    Clipboard()->SetBitmap(*SolidBitmap(6, 4, clBlue));
    KeyWith(VK_SHIFT, VK_INSERT);
    inPopup = edit->GetEditingValue();
    Key(VK_ESCAPE);
  });
  EXPECT_EQ(PictureOf(inPopup), "6x4");
  EXPECT_TRUE(VarIsBytes(inPopup));
  EXPECT_EQ(PictureOf(e->GetEditingValue()), "7x5") << "cancelled: the stored value again";
}

// The image's file dialog may outlive the popup: a picture loaded after the
// popup closed without a result becomes the value with AlwaysSaveData.
TEST_F(BlobEditTest, APictureLoadedWhileThePopupIsClosed) {
  const auto folder = std::filesystem::temp_directory_path() / ("kvBlobEdit_load_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  const String file = (folder / "bild.bmp").string();
  std::ofstream(file, std::ios::binary) << BitmapBytes(9, 7, clBlue);
  struct Case {
    const char* Name;
    bool AlwaysSave;
    String File;
    const char* Picture;
    std::vector<String> Events;
  } cases[] = {
      // No close holds the change events here.
      {"with AlwaysSaveData", true, file, "9x7", {"editing", "changed", "assign 9x7", "editing", "closed 4"}},
      {"without", false, file, "7x5", {"closed 4"}},
      {"the dialog cancelled", true, "", "7x5", {"closed 3"}},
  };
  auto* e = AddPictureEdit();
  ShowForm();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    e->SetEditValue(BitmapValue(7, 5));
    e->Properties()->SetAlwaysSaveData(c.AlwaysSave);
    e->SetFocus();
    Pump();
    static TkvBlobEdit* edit = nullptr;
    edit = e;
    // Closed without a result, as when the focus leaves.
    OpenAndRun(e, [] { edit->SetDroppedDown(false); });
    ASSERT_FALSE(e->DroppedDown());
    ASSERT_TRUE(e->PopupImage());
    Events.clear();
    Presenter.AnswerFile(c.File);
    e->PopupImage()->RunMenuCommand(4);
    EXPECT_EQ(PictureOf(e->EditValue()), c.Picture);
    EXPECT_EQ(Events, c.Events);
  }
  // While the popup is open the close takes the picture, not the dialog.
  e->Properties()->SetAlwaysSaveData(false);
  Events.clear();
  static TkvBlobEdit* edit = nullptr;
  edit = e;
  std::vector<String> whileOpen;
  OpenAndRun(e, [&] {
    Presenter.AnswerFile(file);
    edit->PopupImage()->RunMenuCommand(4);
    whileOpen = Events;
    edit->OKButton()->Click();
  });
  EXPECT_TRUE(whileOpen.empty());
  EXPECT_EQ(PictureOf(e->EditValue()), "9x7");
  std::filesystem::remove_all(folder);
}

// A picture handler that fails: the close still ends, the value-change lock
// is let go, and the failure reaches the application's handling.
TEST_F(BlobEditTest, AFailingPictureHandlerLeavesNoLockBehind) {
  auto* e = AddPictureEdit();
  e->Properties()->SetOnAssignPicture(TkvImageAssignPictureEvent::Function(
      [](TObject*, const TPicture*) { throw Exception("Bild abgelehnt"); }, this));
  ShowForm();
  e->SetFocus();
  Pump();
  std::vector<String> failures;
  Application->SetOnException(
      TExceptionEvent::Function([&](TObject*, const Exception& E) { failures.push_back(E.Message()); }, this));
  Events.clear();
  OpenAndRun(e, [] {
    Clipboard()->SetBitmap(*SolidBitmap(6, 4, clBlue));
    KeyWith(VK_SHIFT, VK_INSERT);
    Key(VK_RETURN);
  });
  Pump();
  Application->SetOnException(TExceptionEvent());
  EXPECT_EQ(failures, (std::vector<String>{"Bild abgelehnt"}));
  EXPECT_FALSE(e->DroppedDown());
  EXPECT_FALSE(e->PopupInitialized());
  EXPECT_EQ(PictureOf(e->EditValue()), "6x4");
  e->SetEditValue(BitmapValue(3, 3));
  EXPECT_EQ(PictureOf(e->EditValue()), "3x3") << "the value takes changes again";
}

TEST_F(BlobEditTest, Registration) {
  EXPECT_GE(EditPropertiesRegistry()->IndexOf(TkvBlobEditProperties::StaticClass()), 0);
  ASSERT_TRUE(BlobIconImageList());
  EXPECT_EQ(BlobIconImageList()->Count(), 8);
  EXPECT_EQ(BlobIconImageList()->Width(), 18);
  EXPECT_EQ(BlobIconImageList()->Height(), 16);
}

}  // namespace
