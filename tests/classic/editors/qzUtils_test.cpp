// Storage wrapper over INI files and the registry, cell text drawing and popup
// placement of the classic controls' helpers, and the string table.
#include "classic/editors/qzUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>

#include "classic/editors/qzCommon.h"
#include "classic/editors/qzEdStr.h"
#include "platform/gui/SysServices.h"
#include "platform/rtl/IniFiles.h"
#include "platform/rtl/Registry.h"
#include "platform/rtl/SysUtils.h"
#include "tests/support/TempDir.h"

namespace {

String TestDir(const char* prefix) {
  return MakeTestDir(String(prefix) + testing::UnitTest::GetInstance()->current_test_info()->name() + "_");
}

std::vector<String> Sections(TqzRegIniWrapper& w) {
  TStringList list;
  w.ReadSections(&list);
  std::vector<String> out;
  for (int i = 0; i < list.Count(); ++i) out.push_back(list.Strings(i));
  return out;
}

}  // namespace

TEST(QzRegIniWrapper, IniFileValuesAndPrefixErasureIsCaseSensitive) {
  const String file = TestDir("qzini_") + "layout.ini";
  ::unlink(file.c_str());
  TIniFile ini(file);
  TqzRegIniWrapper w;
  w.SetRegIniObject(&ini);
  // INI section names are case-insensitive, so "grid1" stands here without a "Grid1".
  for (const char* s : {"Grid1\\Columns", "Grid10", "grid1", "Other", "Grid1x"}) w.WriteInteger(s, "Width", 7);
  w.WriteBool("grid1", "Visible", true);
  EXPECT_EQ(w.ReadInteger("Grid10", "Width", 0), 7);
  EXPECT_EQ(w.ReadInteger("Grid10", "Missing", -3), -3);
  EXPECT_TRUE(w.ReadBool("grid1", "Visible", false));

  w.EraseSectionsWithPrefix("Grid1");
  EXPECT_EQ(Sections(w), (std::vector<String>{"grid1", "Other"}));
  w.EraseSection("Other");
  EXPECT_EQ(Sections(w), (std::vector<String>{"grid1"}));

  // Binary data belongs to the registry: nothing is read or written in an INI file.
  const Byte data[3] = {1, 2, 3};
  w.WriteBinaryData("Grid1", "Data", 3, data);
  Byte buffer[3] = {};
  EXPECT_EQ(w.ReadBinaryData("Grid1", "Data", 0, buffer), 0);
  EXPECT_EQ(w.ReadBinaryData("Grid1", "Data", 3, buffer), 0);
}

TEST(QzRegIniWrapper, MemIniFileIsTakenForAnIniFile) {
  const String file = TestDir("qzmem_") + "layout.ini";
  ::unlink(file.c_str());
  TMemIniFile ini(file);
  TqzRegIniWrapper w;
  w.SetRegIniObject(&ini);
  w.WriteInteger("AbC", "X", 1);
  w.WriteInteger("Abc", "X", 2);  // INI section names are case-insensitive: the same section
  w.WriteInteger("AbD", "X", 3);
  w.EraseSectionsWithPrefix("AbC");
  EXPECT_EQ(Sections(w), (std::vector<String>{"AbD"}));
}

class QzRegistryWrapper : public testing::Test {
 protected:
  void SetUp() override {
    const String dir = TestDir("qzreg_");
    const String user = dir + "user/registry";
    ::unlink(user.c_str());
    TRegistry::SetHiveFileName(HKEY_CURRENT_USER, user);
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, dir + "machine");
  }
  void TearDown() override {
    TRegistry::SetHiveFileName(HKEY_CURRENT_USER, "");
    TRegistry::SetHiveFileName(HKEY_LOCAL_MACHINE, "");
  }
};

TEST_F(QzRegistryWrapper, ValuesSectionsAndBinaryDataSizes) {
  TRegIniFile reg("Software\\Korvada\\Test");
  TqzRegIniWrapper w;
  w.SetRegIniObject(&reg);
  w.WriteInteger("Grid1", "Width", 120);
  w.WriteBool("Grid1", "Visible", true);
  w.WriteInteger("Grid2", "Width", 5);
  EXPECT_EQ(w.ReadInteger("Grid1", "Width", 0), 120);
  EXPECT_TRUE(w.ReadBool("Grid1", "Visible", false));
  EXPECT_EQ(Sections(w).size(), 2u);

  // Prefix erasure leaves registry storage as it is.
  w.EraseSectionsWithPrefix("Grid");
  EXPECT_EQ(Sections(w).size(), 2u);

  const String current = reg.CurrentPath();
  const Byte data[6] = {10, 20, 30, 40, 50, 60};
  w.WriteBinaryData("Grid1\\Nodes", "Data", 6, data);
  EXPECT_EQ(reg.CurrentPath(), current) << "the previous current key comes back";

  Byte buffer[8] = {};
  struct Case {
    int bufSize;
    int result;
  } cases[] = {{0, 6}, {-1, 6}, {4, 4}, {6, 6}, {8, 6}};
  for (const auto& c : cases) {
    std::fill(std::begin(buffer), std::end(buffer), 0);
    EXPECT_EQ(w.ReadBinaryData("Grid1\\Nodes", "Data", c.bufSize, buffer), c.result) << c.bufSize;
    if (c.bufSize > 0) {
      EXPECT_EQ(buffer[c.result - 1], data[c.result - 1]);
      EXPECT_EQ(buffer[c.result], 0) << "nothing is written beyond the count";
    }
  }
  EXPECT_EQ(w.ReadBinaryData("Grid1\\Nodes", "Missing", 8, buffer), 0);
  EXPECT_EQ(w.ReadBinaryData("NoSuchKey", "Data", 8, buffer), 0);
  EXPECT_EQ(reg.CurrentPath(), current);

  w.EraseSection("Grid2");
  EXPECT_EQ(Sections(w), (std::vector<String>{"Grid1"}));
}

// ---------------------------------------------------------------------------
// Cell text
// ---------------------------------------------------------------------------

namespace {

constexpr TFakeTextMetrics Fake{8, 13, 3, 3, 0};

struct TextCall {
  String op;
  TRect rect;
  UINT flags;
};

std::vector<TextCall> Calls(HDC dc) {
  std::vector<TextCall> out;
  for (const auto& r : GetDCRecords(dc))
    if (r.Op == "ExtTextOut" || r.Op == "DrawText" || r.Op == "FillRect" || r.Op == "DrawFocusRect")
      out.push_back({r.Op, r.Rect, r.Flags});
  return out;
}

}  // namespace

TEST(QzDrawCellText, ModeChoiceAndRectangles) {
  HBRUSH brush = CreateSolidBrush(RGB(255, 255, 255));
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  const TRect clip(0, 0, 100, 20), text(2, 2, 60, 18);
  struct Case {
    const char* name;
    String text;
    Word flags;
    std::vector<String> ops;
    TRect firstRect;
  } cases[] = {
      // "abc" is 24 pixels: fits, ExtTextOut opaque over the clip rectangle.
      {"fits", "abc", qzdtLeft, {"ExtTextOut"}, clip},
      // 10 characters = 80 pixels overflow: the rest right of the text is filled, the clip ends there.
      {"overflow", "abcdefghij", qzdtLeft, {"FillRect", "ExtTextOut"}, TRect(60, 0, 100, 20)},
      {"overflow transparent", "abcdefghij", qzdtTransparent, {"ExtTextOut"}, TRect(0, 0, 60, 20)},
      {"overflow with ellipsis", "abcdefghij", qzdtEndEllipsis, {"FillRect", "DrawText"}, clip},
      {"line break with word wrap", "ab\r\ncd", qzdtWordWrap, {"FillRect", "DrawText"}, clip},
      {"line break without wrap or ellipsis", "ab\ncd", qzdtLeft, {"ExtTextOut"}, clip},
      {"prefix", "&abc", qzdtShowPrefix, {"FillRect", "DrawText"}, clip},
      {"focus rectangle", "abc", qzdtFocusRect, {"ExtTextOut", "DrawFocusRect"}, clip},
      {"focus on empty text", "", qzdtFocusRect | qzdtFocusOnText | qzdtWordWrap, {"FillRect", "DrawText", "DrawText"}, clip},
  };
  for (const auto& c : cases) {
    HDC dc = CreateRecordingDC(200, 100, &Fake);
    EXPECT_EQ(DrawCellText(dc, c.text, static_cast<Integer>(Utf8Length(c.text)), clip, text, c.flags, brush, font,
                           RGB(255, 255, 255), RGB(0, 0, 0), nullptr),
              0)
        << c.name;
    const auto calls = Calls(dc);
    std::vector<String> ops;
    for (const auto& k : calls) ops.push_back(k.op);
    EXPECT_EQ(ops, c.ops) << c.name;
    if (!calls.empty()) {
      EXPECT_EQ(calls[0].rect, c.firstRect) << c.name;
    }
    for (const auto& k : calls) {
      if (k.op == "ExtTextOut") {
        EXPECT_EQ(k.flags, (c.flags & qzdtTransparent) ? UINT(ETO_CLIPPED) : UINT(ETO_CLIPPED | ETO_OPAQUE)) << c.name;
      }
      if (k.op == "DrawFocusRect") {
        EXPECT_EQ(k.rect, TRect(1, 1, 61, 19)) << c.name;
      }
      if (k.op == "DrawText") {
        EXPECT_TRUE(k.flags & DT_EXPANDTABS) << c.name;
        EXPECT_EQ((k.flags & DT_NOPREFIX) != 0, !(c.flags & qzdtShowPrefix)) << c.name;
        EXPECT_EQ((k.flags & DT_WORDBREAK) != 0, (c.flags & qzdtLayoutMask) == qzdtWordWrap) << c.name;
        EXPECT_EQ((k.flags & DT_END_ELLIPSIS) != 0, (c.flags & qzdtEndEllipsis) != 0) << c.name;
      }
    }
    DeleteDC(dc);
  }
  DeleteObject(brush);
}

TEST(QzDrawCellText, MeasuringAnswersTheHeightAndDrawsNothing) {
  HDC dc = CreateRecordingDC(200, 100, &Fake);
  HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  Integer line = -1;
  EXPECT_EQ(DrawCellText(dc, "", 0, TRect(0, 0, 100, 20), TRect(2, 2, 98, 18), qzdtMeasure, nullptr, font, 0, 0, &line), 0);
  EXPECT_EQ(line, 0) << "an empty text has no height";
  line = -1;
  // Single line: clip height 20 - text height 16 + line height 16.
  EXPECT_EQ(DrawCellText(dc, "abc", 3, TRect(0, 0, 100, 20), TRect(2, 2, 98, 18), qzdtMeasure, nullptr, font, 0, 0, &line),
            20);
  EXPECT_EQ(line, 16);
  // Three wrapped lines of "aaaa bbbb cccc" in 40 pixels.
  EXPECT_EQ(DrawCellText(dc, "aaaa bbbb cccc", 14, TRect(0, 0, 44, 20), TRect(2, 2, 42, 18),
                         qzdtMeasure | qzdtWordWrap, nullptr, font, 0, 0, &line),
            20 - 16 + 48);
  for (const auto& c : Calls(dc)) EXPECT_NE(c.op, "ExtTextOut");
  DeleteDC(dc);
}

TEST(QzDrawCellText, CentredTextSitsInTheMiddle) {
  TBitmap bmp;
  bmp.SetSize(200, 20);
  HDC dc = bmp.Canvas()->Handle();
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, TRect(0, 0, 200, 20), white);
  TFont f;
  f.SetName("Arial");
  f.SetSize(10);
  DrawCellText(dc, "HHHH", 4, TRect(0, 0, 200, 20), TRect(0, 0, 200, 20), qzdtCenter | qzdtVCenter, white, f.Handle(),
               RGB(255, 255, 255), RGB(0, 0, 0), nullptr);
  int left = 200, right = -1;
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x)
      if ((ColorToRGB(bmp.Canvas()->Pixels(x, y)) & 0xFF) < 128) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  ASSERT_LT(left, right);
  EXPECT_NEAR((left + right) / 2.0, 100, 2.5);
  DeleteObject(white);
}

// ---------------------------------------------------------------------------
// Popups, colours, strings
// ---------------------------------------------------------------------------

TEST(QzAdjustPopupPosition, KeepsThePopupOnTheWorkArea) {
  TSystemMetricsService screens;
  screens.SetMonitors({{TRect(0, 0, 1280, 1024), TRect(0, 0, 1280, 1000), true}});
  SetSystemMetricsService(&screens);
  struct Case {
    TPoint p;
    int w, h, owner;
    TPoint expected;
  } cases[] = {
      {{100, 100}, 200, 200, 20, {100, 100}},   // fits
      {{-30, 100}, 200, 200, 20, {0, 100}},     // left edge held
      {{1200, 100}, 200, 200, 20, {1080, 100}},  // right edge held
      {{100, 900}, 200, 200, 20, {100, 680}},   // too low: above the owner
      {{100, 850}, 200, 200, 20, {100, 630}},   // more room above
      {{100, 300}, 200, 800, 20, {100, 300}},   // too low, but less room above: stays
  };
  for (const auto& c : cases) {
    TPoint p = c.p;
    AdjustPopupPosition(p, c.w, c.h, c.owner);
    EXPECT_EQ(p, c.expected) << c.p.X << "," << c.p.Y;
  }
  SetSystemMetricsService(nullptr);
}

TEST(QzUtils, ImageListColoursShadowStripsAndStrings) {
  EXPECT_EQ(ToImageListColor(clNone), CLR_NONE);
  EXPECT_EQ(ToImageListColor(clDefault), CLR_DEFAULT);
  EXPECT_EQ(ToImageListColor(clRed), RGB(255, 0, 0));

  HDC dc = CreateRecordingDC(100, 100, &Fake);
  FillShadowStrips(dc, TRect(10, 10, 50, 30), 2, qzCheckerBrush());
  std::vector<TRect> rects;
  for (const auto& r : GetDCRecords(dc))
    if (r.Op == "FillRect") rects.push_back(r.Rect);
  EXPECT_EQ(rects, (std::vector<TRect>{TRect(10, 28, 50, 30), TRect(48, 10, 50, 28)}));
  DeleteDC(dc);

  EXPECT_EQ(qzEdLoadStr(38901), "True");
  EXPECT_EQ(qzEdLoadStr(38948), "Invalid input value. Use escape key to abandon changes");
  EXPECT_EQ(qzEdLoadStr(38956), "Select &All");
  EXPECT_EQ(qzEdLoadStr(38900), "");
  EXPECT_EQ(qzEdLoadStr(38957), "");
}

TEST(QzUtils, DitherCoversEveryOtherPixel) {
  TBitmap bmp;
  bmp.SetSize(4, 4);
  HDC dc = bmp.Canvas()->Handle();
  HBRUSH white = CreateSolidBrush(RGB(255, 255, 255));
  FillRect(dc, TRect(0, 0, 4, 4), white);
  FillDithered(dc, TRect(0, 0, 4, 4), clBlue);
  int blue = 0;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) {
      const bool isBlue = ColorToRGB(bmp.Canvas()->Pixels(x, y)) == RGB(0, 0, 255);
      EXPECT_EQ(isBlue, ((x + y) & 1) == 1) << x << "," << y;
      blue += isBlue;
    }
  EXPECT_EQ(blue, 8);
  DeleteObject(white);
}

TEST(QzCommon, CornerGripCellAndFaceStrips) {
  struct Case {
    int corner;
    TRect cell;
    TRect vstrip, hstrip;
  } cases[] = {
      {3, TRect(84, 84, 100, 100), TRect(98, 84, 100, 100), TRect(84, 98, 98, 100)},
      {0, TRect(0, 0, 16, 16), TRect(0, 0, 2, 16), TRect(2, 0, 16, 2)},
  };
  for (const auto& c : cases) {
    HDC dc = CreateRecordingDC(100, 100, &Fake);
    TRect r(0, 0, 100, 100);
    DrawCornerGrip(dc, r, c.corner);
    EXPECT_EQ(r, c.cell) << c.corner;
    std::vector<TRect> fills;
    for (const auto& rec : GetDCRecords(dc))
      if (rec.Op == "FillRect") fills.push_back(rec.Rect);
    EXPECT_EQ(fills, (std::vector<TRect>{c.vstrip, c.hstrip})) << c.corner;
    DeleteDC(dc);
  }
}

// Every corner paints its whole cell in the grip's colours, as the mirror
// image of the bottom-right grip.
TEST(QzCommon, CornerGripsAreWholeMirrorImages) {
  auto paint = [](int corner, TBitmap& bmp, TRect& cell) {
    bmp.SetSize(40, 40);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRect(bmp.Canvas()->Handle(), TRect(0, 0, 40, 40), red);
    DeleteObject(red);
    cell = TRect(0, 0, 40, 40);
    DrawCornerGrip(bmp.Canvas()->Handle(), cell, corner);
  };
  TBitmap base;
  TRect baseCell;
  paint(3, base, baseCell);
  const COLORREF allowed[] = {GetSysColor(COLOR_BTNFACE), GetSysColor(COLOR_BTNSHADOW),
                              GetSysColor(COLOR_BTNHIGHLIGHT)};
  for (int corner = 0; corner < 4; ++corner) {
    TBitmap bmp;
    TRect cell;
    paint(corner, bmp, cell);
    const bool right = corner == 1 || corner == 3, top = corner == 0 || corner == 1;
    for (int y = 0; y < cell.Height(); ++y)
      for (int x = 0; x < cell.Width(); ++x) {
        const COLORREF c = ColorToRGB(bmp.Canvas()->Pixels(cell.Left + x, cell.Top + y));
        ASSERT_NE(std::find(std::begin(allowed), std::end(allowed), c), std::end(allowed))
            << "corner " << corner << " at " << x << "," << y;
        const int mx = right ? x : cell.Width() - 1 - x, my = top ? cell.Height() - 1 - y : y;
        ASSERT_EQ(c, ColorToRGB(base.Canvas()->Pixels(baseCell.Left + mx, baseCell.Top + my)))
            << "corner " << corner << " at " << x << "," << y;
      }
  }
}
