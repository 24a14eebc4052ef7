// Random inputs (fixed seed) for the parsers and formatters that may see text
// from files and users: they either answer or raise EConvertError, never crash,
// and keep their invariants (valid UTF-8 out, consistent ordering).
#include "platform/rtl/SysUtils.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class Random {
 public:
  // Up to maxLen characters (not bytes) of the alphabet.
  String Text(std::string_view alphabet, size_t maxLen) {
    std::vector<std::string_view> chars;
    for (size_t i = 0; i < alphabet.size(); i += Utf8CharSize(alphabet, i))
      chars.push_back(alphabet.substr(i, Utf8CharSize(alphabet, i)));
    std::uniform_int_distribution<size_t> len(0, maxLen), pick(0, chars.size() - 1);
    String s;
    for (size_t n = len(fGen); n > 0; --n) s += chars[pick(fGen)];
    return s;
  }
  String Bytes(size_t maxLen) {
    std::uniform_int_distribution<size_t> len(0, maxLen);
    std::uniform_int_distribution<int> byte(0, 255);
    String s;
    for (size_t n = len(fGen); n > 0; --n) s += static_cast<char>(byte(fGen));
    return s;
  }
  double Value() {
    std::uniform_int_distribution<int> kind(0, 5);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> exp(-30, 30);
    switch (kind(fGen)) {
      case 0: return 0;
      case 1: return std::round(unit(fGen) * 1000) / 2;  // ties
      default: return unit(fGen) * std::pow(10.0, exp(fGen));
    }
  }
  int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(fGen); }

 private:
  std::mt19937_64 fGen{20261226};
};

const TFormatSettings kDe = TFormatSettings::German();

TEST(Robustness, FormatAnswersOrRefuses) {
  Random r;
  for (int n = 0; n < 20000; ++n) {
    String fmt = r.Text("%%%:-.*0123456789dusxfgenmpS abc", 12);
    std::vector<TVarRec> args = {r.Int(-5, 5), "t", 2.5, Currency::FromInt(3)};
    args.resize(static_cast<size_t>(r.Int(0, 4)), 0);
    try {
      String out = Format(fmt, args, kDe);
      EXPECT_TRUE(Utf8IsValid(out)) << fmt;
    } catch (const EConvertError&) {
    }
  }
}

TEST(Robustness, PicturesNeverFail) {
  Random r;
  for (int n = 0; n < 20000; ++n) {
    String picture = r.Text("0#.,;E+-e'\" xä€", 14);
    double v = r.Value();
    String out = FormatFloat(picture, v, kDe);
    EXPECT_TRUE(Utf8IsValid(out)) << picture << " " << v;
    String dates = r.Text("dmyhnsztcap/:'\" AMPx", 14);
    TDateTime dt = r.Value() * 1e5;
    out = FormatDateTime(dates, dt, kDe);
    EXPECT_TRUE(Utf8IsValid(out)) << dates << " " << dt;
  }
}

TEST(Robustness, ParsersAnswerConsistently) {
  Random r;
  TManualClock clock(EncodeDate(2026, 12, 26));
  SetClock(&clock);
  for (int n = 0; n < 20000; ++n) {
    String s = r.Text(" 0123456789+-$xXaF.,:e", 12);
    Integer i;
    if (TryStrToInt(s, i)) {
      EXPECT_EQ(StrToInt(IntToStr(i)), i) << s;
    }
    Extended f;
    if (TextToFloat(s, f, kDe)) {
      EXPECT_TRUE(std::isfinite(f)) << s;
    }
    TDateTime d;
    if (TryStrToDateTime(s, d, kDe)) {
      Word y, m, day;
      DecodeDate(d, y, m, day);
      EXPECT_GE(y, 1) << s;
    }
    if (TryLocaleStrToDateTime(s, d, kDe)) {
      Word y, m, day;
      DecodeDate(d, y, m, day);
      EXPECT_GE(y, 1) << s;
    }
  }
  SetClock(nullptr);
}

TEST(Robustness, Utf8AndCp1252) {
  Random r;
  for (int n = 0; n < 20000; ++n) {
    String s = r.Bytes(12);
    size_t cut = static_cast<size_t>(r.Int(0, 13));
    String t = Utf8Truncate(s, cut);
    ASSERT_LE(t.size(), std::min(cut, s.size()));
    ASSERT_EQ(s.compare(0, t.size(), t), 0);
    // The cut lies on a character boundary: stepping from the start reaches it.
    size_t pos = 0;
    while (pos < t.size()) pos += Utf8CharSize(s, pos);
    ASSERT_EQ(pos, t.size()) << cut;
    String u = Cp1252ToUtf8(s);
    ASSERT_TRUE(Utf8IsValid(u));
    if (u.find("\xEF\xBF\xBD") == String::npos) {
      ASSERT_EQ(Utf8ToCp1252(u), s);
    }
    ASSERT_EQ(Utf16ToUtf8(Utf8ToUtf16(u)), u);
  }
}

TEST(Robustness, CollationIsATotalOrder) {
  Random r;
  const std::string_view alphabet = "aAäÄbBoOöÖsSßzZ1 -éÉ";
  auto sign = [](int v) { return (v > 0) - (v < 0); };
  for (int n = 0; n < 5000; ++n) {
    String a = r.Text(alphabet, 5), b = r.Text(alphabet, 5), c = r.Text(alphabet, 5);
    for (bool text : {false, true}) {
      auto cmp = [&](const String& x, const String& y) { return text ? AnsiCompareText(x, y) : AnsiCompareStr(x, y); };
      ASSERT_EQ(sign(cmp(a, b)), -sign(cmp(b, a))) << a << " / " << b;
      if (cmp(a, b) <= 0 && cmp(b, c) <= 0) {
        ASSERT_LE(cmp(a, c), 0) << a << " / " << b << " / " << c;
      }
      if (!text) {
        ASSERT_EQ(cmp(a, b) == 0, a == b) << a << " / " << b;
      }
    }
    ASSERT_EQ(AnsiSameText(a, b), AnsiLowerCase(a) == AnsiLowerCase(b)) << a << " / " << b;
  }
}

}  // namespace
