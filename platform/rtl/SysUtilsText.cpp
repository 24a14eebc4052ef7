// Text routines of the runtime library: UTF-8 stepping and cutting, the strict
// Windows-1252 codec, case mapping and the German collation, and the small string
// helpers (trimming, quoting, replacing, searching).
#include "platform/rtl/SysUtils.h"

#include <algorithm>
#include <utility>

namespace {

// ---------------------------------------------------------------------------
// UTF-8 decoding
// ---------------------------------------------------------------------------

constexpr char32_t kInvalid = 0xFFFFFFFF;

// Decodes the character at pos; len is its length in bytes (1 for an invalid
// byte, which decodes to kInvalid). Overlong forms and surrogates are invalid.
char32_t Decode(std::string_view s, size_t pos, size_t& len) {
  len = 1;
  auto b0 = static_cast<unsigned char>(s[pos]);
  if (b0 < 0x80) return b0;
  size_t need;
  char32_t cp;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    need = 2;
    cp = b0 & 0x1F;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    need = 3;
    cp = b0 & 0x0F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    need = 4;
    cp = b0 & 0x07;
  } else {
    return kInvalid;
  }
  if (pos + need > s.size()) return kInvalid;
  for (size_t i = 1; i < need; ++i) {
    auto b = static_cast<unsigned char>(s[pos + i]);
    if ((b & 0xC0) != 0x80) return kInvalid;
    cp = (cp << 6) | (b & 0x3F);
  }
  if ((need == 3 && cp < 0x800) || (need == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF))
    return kInvalid;
  len = need;
  return cp;
}

void Encode(char32_t cp, String& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

String HexCode(char32_t cp) {
  String hex = IntToHex(cp, 4);
  return "U+" + hex;
}

// ---------------------------------------------------------------------------
// Windows-1252
// ---------------------------------------------------------------------------

// 0x80..0x9F; 0 marks the five bytes that have no character.
constexpr char16_t kCp1252High[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

int Cp1252Byte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int i = 0; i < 32; ++i)
    if (kCp1252High[i] != 0 && kCp1252High[i] == cp) return 0x80 + i;
  return -1;
}

// Converts, or answers the reason for the first failure.
bool ToCp1252(std::string_view s, std::string& out, String& error) {
  out.clear();
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    size_t len;
    char32_t cp = Decode(s, pos, len);
    if (cp == kInvalid) {
      error = "Invalid UTF-8 byte $" + IntToHex(static_cast<unsigned char>(s[pos]), 2) + " at offset " +
              IntToStr(static_cast<Int64>(pos));
      return false;
    }
    int b = Cp1252Byte(cp);
    if (b < 0) {
      error = "The character '" + String(s.substr(pos, len)) + "' (" + HexCode(cp) +
              ") cannot be represented in Windows-1252";
      return false;
    }
    out += static_cast<char>(b);
    pos += len;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Case mapping and collation data
// ---------------------------------------------------------------------------

struct LatinLetter {
  char32_t cp;
  const char* base;  // lower-case ASCII letters it sorts as
  Byte accent;       // 0 none; otherwise the rank of its mark
  Byte upper;
};

// Generated from the Unicode character database: upper/lower case pairs.
constexpr std::pair<char32_t, char32_t> kCasePairs[] = {
    {0x00C0, 0x00E0}, {0x00C1, 0x00E1}, {0x00C2, 0x00E2}, {0x00C3, 0x00E3}, {0x00C4, 0x00E4}, {0x00C5, 0x00E5},
    {0x00C6, 0x00E6}, {0x00C7, 0x00E7}, {0x00C8, 0x00E8}, {0x00C9, 0x00E9}, {0x00CA, 0x00EA}, {0x00CB, 0x00EB},
    {0x00CC, 0x00EC}, {0x00CD, 0x00ED}, {0x00CE, 0x00EE}, {0x00CF, 0x00EF}, {0x00D0, 0x00F0}, {0x00D1, 0x00F1},
    {0x00D2, 0x00F2}, {0x00D3, 0x00F3}, {0x00D4, 0x00F4}, {0x00D5, 0x00F5}, {0x00D6, 0x00F6}, {0x00D8, 0x00F8},
    {0x00D9, 0x00F9}, {0x00DA, 0x00FA}, {0x00DB, 0x00FB}, {0x00DC, 0x00FC}, {0x00DD, 0x00FD}, {0x00DE, 0x00FE},
    {0x0100, 0x0101}, {0x0102, 0x0103}, {0x0104, 0x0105}, {0x0106, 0x0107}, {0x0108, 0x0109}, {0x010A, 0x010B},
    {0x010C, 0x010D}, {0x010E, 0x010F}, {0x0110, 0x0111}, {0x0112, 0x0113}, {0x0114, 0x0115}, {0x0116, 0x0117},
    {0x0118, 0x0119}, {0x011A, 0x011B}, {0x011C, 0x011D}, {0x011E, 0x011F}, {0x0120, 0x0121}, {0x0122, 0x0123},
    {0x0124, 0x0125}, {0x0126, 0x0127}, {0x0128, 0x0129}, {0x012A, 0x012B}, {0x012C, 0x012D}, {0x012E, 0x012F},
    {0x0132, 0x0133}, {0x0134, 0x0135}, {0x0136, 0x0137}, {0x0139, 0x013A}, {0x013B, 0x013C}, {0x013D, 0x013E},
    {0x013F, 0x0140}, {0x0141, 0x0142}, {0x0143, 0x0144}, {0x0145, 0x0146}, {0x0147, 0x0148}, {0x014A, 0x014B},
    {0x014C, 0x014D}, {0x014E, 0x014F}, {0x0150, 0x0151}, {0x0152, 0x0153}, {0x0154, 0x0155}, {0x0156, 0x0157},
    {0x0158, 0x0159}, {0x015A, 0x015B}, {0x015C, 0x015D}, {0x015E, 0x015F}, {0x0160, 0x0161}, {0x0162, 0x0163},
    {0x0164, 0x0165}, {0x0166, 0x0167}, {0x0168, 0x0169}, {0x016A, 0x016B}, {0x016C, 0x016D}, {0x016E, 0x016F},
    {0x0170, 0x0171}, {0x0172, 0x0173}, {0x0174, 0x0175}, {0x0176, 0x0177}, {0x0178, 0x00FF}, {0x0179, 0x017A},
    {0x017B, 0x017C}, {0x017D, 0x017E}, {0x0181, 0x0253}, {0x0182, 0x0183}, {0x0184, 0x0185}, {0x0186, 0x0254},
    {0x0187, 0x0188}, {0x0189, 0x0256}, {0x018A, 0x0257}, {0x018B, 0x018C}, {0x018E, 0x01DD}, {0x018F, 0x0259},
    {0x0190, 0x025B}, {0x0191, 0x0192}, {0x0193, 0x0260}, {0x0194, 0x0263}, {0x0196, 0x0269}, {0x0197, 0x0268},
    {0x0198, 0x0199}, {0x019C, 0x026F}, {0x019D, 0x0272}, {0x019F, 0x0275}, {0x01A0, 0x01A1}, {0x01A2, 0x01A3},
    {0x01A4, 0x01A5}, {0x01A6, 0x0280}, {0x01A7, 0x01A8}, {0x01A9, 0x0283}, {0x01AC, 0x01AD}, {0x01AE, 0x0288},
    {0x01AF, 0x01B0}, {0x01B1, 0x028A}, {0x01B2, 0x028B}, {0x01B3, 0x01B4}, {0x01B5, 0x01B6}, {0x01B7, 0x0292},
    {0x01B8, 0x01B9}, {0x01BC, 0x01BD}, {0x01C4, 0x01C6}, {0x01C7, 0x01C9}, {0x01CA, 0x01CC}, {0x01CD, 0x01CE},
    {0x01CF, 0x01D0}, {0x01D1, 0x01D2}, {0x01D3, 0x01D4}, {0x01D5, 0x01D6}, {0x01D7, 0x01D8}, {0x01D9, 0x01DA},
    {0x01DB, 0x01DC}, {0x01DE, 0x01DF}, {0x01E0, 0x01E1}, {0x01E2, 0x01E3}, {0x01E4, 0x01E5}, {0x01E6, 0x01E7},
    {0x01E8, 0x01E9}, {0x01EA, 0x01EB}, {0x01EC, 0x01ED}, {0x01EE, 0x01EF}, {0x01F1, 0x01F3}, {0x01F4, 0x01F5},
    {0x01F6, 0x0195}, {0x01F7, 0x01BF}, {0x01F8, 0x01F9}, {0x01FA, 0x01FB}, {0x01FC, 0x01FD}, {0x01FE, 0x01FF},
    {0x0200, 0x0201}, {0x0202, 0x0203}, {0x0204, 0x0205}, {0x0206, 0x0207}, {0x0208, 0x0209}, {0x020A, 0x020B},
    {0x020C, 0x020D}, {0x020E, 0x020F}, {0x0210, 0x0211}, {0x0212, 0x0213}, {0x0214, 0x0215}, {0x0216, 0x0217},
    {0x0218, 0x0219}, {0x021A, 0x021B}, {0x021C, 0x021D}, {0x021E, 0x021F}, {0x0220, 0x019E}, {0x0222, 0x0223},
    {0x0224, 0x0225}, {0x0226, 0x0227}, {0x0228, 0x0229}, {0x022A, 0x022B}, {0x022C, 0x022D}, {0x022E, 0x022F},
    {0x0230, 0x0231}, {0x0232, 0x0233}, {0x023A, 0x2C65}, {0x023B, 0x023C}, {0x023D, 0x019A}, {0x023E, 0x2C66},
    {0x0241, 0x0242}, {0x0243, 0x0180}, {0x0244, 0x0289}, {0x0245, 0x028C}, {0x0246, 0x0247}, {0x0248, 0x0249},
    {0x024A, 0x024B}, {0x024C, 0x024D}, {0x024E, 0x024F}, {0x0370, 0x0371}, {0x0372, 0x0373}, {0x0376, 0x0377},
    {0x037F, 0x03F3}, {0x0386, 0x03AC}, {0x0388, 0x03AD}, {0x0389, 0x03AE}, {0x038A, 0x03AF}, {0x038C, 0x03CC},
    {0x038E, 0x03CD}, {0x038F, 0x03CE}, {0x0391, 0x03B1}, {0x0392, 0x03B2}, {0x0393, 0x03B3}, {0x0394, 0x03B4},
    {0x0395, 0x03B5}, {0x0396, 0x03B6}, {0x0397, 0x03B7}, {0x0398, 0x03B8}, {0x0399, 0x03B9}, {0x039A, 0x03BA},
    {0x039B, 0x03BB}, {0x039C, 0x03BC}, {0x039D, 0x03BD}, {0x039E, 0x03BE}, {0x039F, 0x03BF}, {0x03A0, 0x03C0},
    {0x03A1, 0x03C1}, {0x03A3, 0x03C3}, {0x03A4, 0x03C4}, {0x03A5, 0x03C5}, {0x03A6, 0x03C6}, {0x03A7, 0x03C7},
    {0x03A8, 0x03C8}, {0x03A9, 0x03C9}, {0x03AA, 0x03CA}, {0x03AB, 0x03CB}, {0x03CF, 0x03D7}, {0x03D8, 0x03D9},
    {0x03DA, 0x03DB}, {0x03DC, 0x03DD}, {0x03DE, 0x03DF}, {0x03E0, 0x03E1}, {0x03E2, 0x03E3}, {0x03E4, 0x03E5},
    {0x03E6, 0x03E7}, {0x03E8, 0x03E9}, {0x03EA, 0x03EB}, {0x03EC, 0x03ED}, {0x03EE, 0x03EF}, {0x03F7, 0x03F8},
    {0x03F9, 0x03F2}, {0x03FA, 0x03FB}, {0x03FD, 0x037B}, {0x03FE, 0x037C}, {0x03FF, 0x037D}, {0x0400, 0x0450},
    {0x0401, 0x0451}, {0x0402, 0x0452}, {0x0403, 0x0453}, {0x0404, 0x0454}, {0x0405, 0x0455}, {0x0406, 0x0456},
    {0x0407, 0x0457}, {0x0408, 0x0458}, {0x0409, 0x0459}, {0x040A, 0x045A}, {0x040B, 0x045B}, {0x040C, 0x045C},
    {0x040D, 0x045D}, {0x040E, 0x045E}, {0x040F, 0x045F}, {0x0410, 0x0430}, {0x0411, 0x0431}, {0x0412, 0x0432},
    {0x0413, 0x0433}, {0x0414, 0x0434}, {0x0415, 0x0435}, {0x0416, 0x0436}, {0x0417, 0x0437}, {0x0418, 0x0438},
    {0x0419, 0x0439}, {0x041A, 0x043A}, {0x041B, 0x043B}, {0x041C, 0x043C}, {0x041D, 0x043D}, {0x041E, 0x043E},
    {0x041F, 0x043F}, {0x0420, 0x0440}, {0x0421, 0x0441}, {0x0422, 0x0442}, {0x0423, 0x0443}, {0x0424, 0x0444},
    {0x0425, 0x0445}, {0x0426, 0x0446}, {0x0427, 0x0447}, {0x0428, 0x0448}, {0x0429, 0x0449}, {0x042A, 0x044A},
    {0x042B, 0x044B}, {0x042C, 0x044C}, {0x042D, 0x044D}, {0x042E, 0x044E}, {0x042F, 0x044F}, {0x0460, 0x0461},
    {0x0462, 0x0463}, {0x0464, 0x0465}, {0x0466, 0x0467}, {0x0468, 0x0469}, {0x046A, 0x046B}, {0x046C, 0x046D},
    {0x046E, 0x046F}, {0x0470, 0x0471}, {0x0472, 0x0473}, {0x0474, 0x0475}, {0x0476, 0x0477}, {0x0478, 0x0479},
    {0x047A, 0x047B}, {0x047C, 0x047D}, {0x047E, 0x047F}, {0x0480, 0x0481}, {0x048A, 0x048B}, {0x048C, 0x048D},
    {0x048E, 0x048F}, {0x0490, 0x0491}, {0x0492, 0x0493}, {0x0494, 0x0495}, {0x0496, 0x0497}, {0x0498, 0x0499},
    {0x049A, 0x049B}, {0x049C, 0x049D}, {0x049E, 0x049F}, {0x04A0, 0x04A1}, {0x04A2, 0x04A3}, {0x04A4, 0x04A5},
    {0x04A6, 0x04A7}, {0x04A8, 0x04A9}, {0x04AA, 0x04AB}, {0x04AC, 0x04AD}, {0x04AE, 0x04AF}, {0x04B0, 0x04B1},
    {0x04B2, 0x04B3}, {0x04B4, 0x04B5}, {0x04B6, 0x04B7}, {0x04B8, 0x04B9}, {0x04BA, 0x04BB}, {0x04BC, 0x04BD},
    {0x04BE, 0x04BF}, {0x04C0, 0x04CF}, {0x04C1, 0x04C2}, {0x04C3, 0x04C4}, {0x04C5, 0x04C6}, {0x04C7, 0x04C8},
    {0x04C9, 0x04CA}, {0x04CB, 0x04CC}, {0x04CD, 0x04CE}, {0x04D0, 0x04D1}, {0x04D2, 0x04D3}, {0x04D4, 0x04D5},
    {0x04D6, 0x04D7}, {0x04D8, 0x04D9}, {0x04DA, 0x04DB}, {0x04DC, 0x04DD}, {0x04DE, 0x04DF}, {0x04E0, 0x04E1},
    {0x04E2, 0x04E3}, {0x04E4, 0x04E5}, {0x04E6, 0x04E7}, {0x04E8, 0x04E9}, {0x04EA, 0x04EB}, {0x04EC, 0x04ED},
    {0x04EE, 0x04EF}, {0x04F0, 0x04F1}, {0x04F2, 0x04F3}, {0x04F4, 0x04F5}, {0x04F6, 0x04F7}, {0x04F8, 0x04F9},
    {0x04FA, 0x04FB}, {0x04FC, 0x04FD}, {0x04FE, 0x04FF}, {0x0500, 0x0501}, {0x0502, 0x0503}, {0x0504, 0x0505},
    {0x0506, 0x0507}, {0x0508, 0x0509}, {0x050A, 0x050B}, {0x050C, 0x050D}, {0x050E, 0x050F}, {0x0510, 0x0511},
    {0x0512, 0x0513}, {0x0514, 0x0515}, {0x0516, 0x0517}, {0x0518, 0x0519}, {0x051A, 0x051B}, {0x051C, 0x051D},
    {0x051E, 0x051F}, {0x0520, 0x0521}, {0x0522, 0x0523}, {0x0524, 0x0525}, {0x0526, 0x0527}, {0x0528, 0x0529},
    {0x052A, 0x052B}, {0x052C, 0x052D}, {0x052E, 0x052F},
};

constexpr LatinLetter kLatinLetters[] = {
    {0x00C0, "a", 2, 1}, {0x00C1, "a", 1, 1}, {0x00C2, "a", 3, 1}, {0x00C3, "a", 5, 1},
    {0x00C4, "a", 4, 1}, {0x00C5, "a", 6, 1}, {0x00C6, "ae", 20, 1}, {0x00C7, "c", 7, 1},
    {0x00C8, "e", 2, 1}, {0x00C9, "e", 1, 1}, {0x00CA, "e", 3, 1}, {0x00CB, "e", 4, 1},
    {0x00CC, "i", 2, 1}, {0x00CD, "i", 1, 1}, {0x00CE, "i", 3, 1}, {0x00CF, "i", 4, 1},
    {0x00D0, "d", 15, 1}, {0x00D1, "n", 5, 1}, {0x00D2, "o", 2, 1}, {0x00D3, "o", 1, 1},
    {0x00D4, "o", 3, 1}, {0x00D5, "o", 5, 1}, {0x00D6, "o", 4, 1}, {0x00D8, "o", 14, 1},
    {0x00D9, "u", 2, 1}, {0x00DA, "u", 1, 1}, {0x00DB, "u", 3, 1}, {0x00DC, "u", 4, 1},
    {0x00DD, "y", 1, 1}, {0x00DE, "th", 20, 1}, {0x00DF, "ss", 21, 0}, {0x00E0, "a", 2, 0},
    {0x00E1, "a", 1, 0}, {0x00E2, "a", 3, 0}, {0x00E3, "a", 5, 0}, {0x00E4, "a", 4, 0},
    {0x00E5, "a", 6, 0}, {0x00E6, "ae", 20, 0}, {0x00E7, "c", 7, 0}, {0x00E8, "e", 2, 0},
    {0x00E9, "e", 1, 0}, {0x00EA, "e", 3, 0}, {0x00EB, "e", 4, 0}, {0x00EC, "i", 2, 0},
    {0x00ED, "i", 1, 0}, {0x00EE, "i", 3, 0}, {0x00EF, "i", 4, 0}, {0x00F0, "d", 15, 0},
    {0x00F1, "n", 5, 0}, {0x00F2, "o", 2, 0}, {0x00F3, "o", 1, 0}, {0x00F4, "o", 3, 0},
    {0x00F5, "o", 5, 0}, {0x00F6, "o", 4, 0}, {0x00F8, "o", 14, 0}, {0x00F9, "u", 2, 0},
    {0x00FA, "u", 1, 0}, {0x00FB, "u", 3, 0}, {0x00FC, "u", 4, 0}, {0x00FD, "y", 1, 0},
    {0x00FE, "th", 20, 0}, {0x00FF, "y", 4, 0}, {0x0100, "a", 9, 1}, {0x0101, "a", 9, 0},
    {0x0102, "a", 10, 1}, {0x0103, "a", 10, 0}, {0x0104, "a", 11, 1}, {0x0105, "a", 11, 0},
    {0x0106, "c", 1, 1}, {0x0107, "c", 1, 0}, {0x0108, "c", 3, 1}, {0x0109, "c", 3, 0},
    {0x010A, "c", 12, 1}, {0x010B, "c", 12, 0}, {0x010C, "c", 8, 1}, {0x010D, "c", 8, 0},
    {0x010E, "d", 8, 1}, {0x010F, "d", 8, 0}, {0x0110, "d", 14, 1}, {0x0111, "d", 14, 0},
    {0x0112, "e", 9, 1}, {0x0113, "e", 9, 0}, {0x0114, "e", 10, 1}, {0x0115, "e", 10, 0},
    {0x0116, "e", 12, 1}, {0x0117, "e", 12, 0}, {0x0118, "e", 11, 1}, {0x0119, "e", 11, 0},
    {0x011A, "e", 8, 1}, {0x011B, "e", 8, 0}, {0x011C, "g", 3, 1}, {0x011D, "g", 3, 0},
    {0x011E, "g", 10, 1}, {0x011F, "g", 10, 0}, {0x0120, "g", 12, 1}, {0x0121, "g", 12, 0},
    {0x0122, "g", 7, 1}, {0x0123, "g", 7, 0}, {0x0124, "h", 3, 1}, {0x0125, "h", 3, 0},
    {0x0126, "h", 14, 1}, {0x0127, "h", 14, 0}, {0x0128, "i", 5, 1}, {0x0129, "i", 5, 0},
    {0x012A, "i", 9, 1}, {0x012B, "i", 9, 0}, {0x012C, "i", 10, 1}, {0x012D, "i", 10, 0},
    {0x012E, "i", 11, 1}, {0x012F, "i", 11, 0}, {0x0130, "i", 12, 1}, {0x0131, "i", 16, 0},
    {0x0132, "ij", 20, 1}, {0x0133, "ij", 20, 0}, {0x0134, "j", 3, 1}, {0x0135, "j", 3, 0},
    {0x0136, "k", 7, 1}, {0x0137, "k", 7, 0}, {0x0138, "k", 17, 0}, {0x0139, "l", 1, 1},
    {0x013A, "l", 1, 0}, {0x013B, "l", 7, 1}, {0x013C, "l", 7, 0}, {0x013D, "l", 8, 1},
    {0x013E, "l", 8, 0}, {0x013F, "l", 18, 1}, {0x0140, "l", 18, 0}, {0x0141, "l", 14, 1},
    {0x0142, "l", 14, 0}, {0x0143, "n", 1, 1}, {0x0144, "n", 1, 0}, {0x0145, "n", 7, 1},
    {0x0146, "n", 7, 0}, {0x0147, "n", 8, 1}, {0x0148, "n", 8, 0}, {0x0149, "n", 19, 0},
    {0x014A, "n", 17, 1}, {0x014B, "n", 17, 0}, {0x014C, "o", 9, 1}, {0x014D, "o", 9, 0},
    {0x014E, "o", 10, 1}, {0x014F, "o", 10, 0}, {0x0150, "o", 13, 1}, {0x0151, "o", 13, 0},
    {0x0152, "oe", 20, 1}, {0x0153, "oe", 20, 0}, {0x0154, "r", 1, 1}, {0x0155, "r", 1, 0},
    {0x0156, "r", 7, 1}, {0x0157, "r", 7, 0}, {0x0158, "r", 8, 1}, {0x0159, "r", 8, 0},
    {0x015A, "s", 1, 1}, {0x015B, "s", 1, 0}, {0x015C, "s", 3, 1}, {0x015D, "s", 3, 0},
    {0x015E, "s", 7, 1}, {0x015F, "s", 7, 0}, {0x0160, "s", 8, 1}, {0x0161, "s", 8, 0},
    {0x0162, "t", 7, 1}, {0x0163, "t", 7, 0}, {0x0164, "t", 8, 1}, {0x0165, "t", 8, 0},
    {0x0166, "t", 14, 1}, {0x0167, "t", 14, 0}, {0x0168, "u", 5, 1}, {0x0169, "u", 5, 0},
    {0x016A, "u", 9, 1}, {0x016B, "u", 9, 0}, {0x016C, "u", 10, 1}, {0x016D, "u", 10, 0},
    {0x016E, "u", 6, 1}, {0x016F, "u", 6, 0}, {0x0170, "u", 13, 1}, {0x0171, "u", 13, 0},
    {0x0172, "u", 11, 1}, {0x0173, "u", 11, 0}, {0x0174, "w", 3, 1}, {0x0175, "w", 3, 0},
    {0x0176, "y", 3, 1}, {0x0177, "y", 3, 0}, {0x0178, "y", 4, 1}, {0x0179, "z", 1, 1},
    {0x017A, "z", 1, 0}, {0x017B, "z", 12, 1}, {0x017C, "z", 12, 0}, {0x017D, "z", 8, 1},
    {0x017E, "z", 8, 0}, {0x017F, "s", 17, 0},
};

const std::vector<std::pair<char32_t, char32_t>>& LowerToUpper() {
  static const std::vector<std::pair<char32_t, char32_t>> table = [] {
    std::vector<std::pair<char32_t, char32_t>> t;
    for (auto [up, lo] : kCasePairs) t.emplace_back(lo, up);
    std::sort(t.begin(), t.end());
    return t;
  }();
  return table;
}

char32_t ToLower(char32_t cp) {
  if (cp < 0x80) return (cp >= 'A' && cp <= 'Z') ? cp + 32 : cp;
  auto it = std::lower_bound(std::begin(kCasePairs), std::end(kCasePairs), cp,
                             [](const std::pair<char32_t, char32_t>& p, char32_t c) { return p.first < c; });
  return (it != std::end(kCasePairs) && it->first == cp) ? it->second : cp;
}

char32_t ToUpper(char32_t cp) {
  if (cp < 0x80) return (cp >= 'a' && cp <= 'z') ? cp - 32 : cp;
  const auto& t = LowerToUpper();
  auto it = std::lower_bound(t.begin(), t.end(), cp,
                             [](const std::pair<char32_t, char32_t>& p, char32_t c) { return p.first < c; });
  return (it != t.end() && it->first == cp) ? it->second : cp;
}

const LatinLetter* FindLatin(char32_t cp) {
  auto it = std::lower_bound(std::begin(kLatinLetters), std::end(kLatinLetters), cp,
                             [](const LatinLetter& l, char32_t c) { return l.cp < c; });
  return (it != std::end(kLatinLetters) && it->cp == cp) ? it : nullptr;
}

template <class F>
String MapChars(std::string_view s, F map) {
  String out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    size_t len;
    char32_t cp = Decode(s, pos, len);
    if (cp == kInvalid)
      out += s[pos];
    else
      Encode(map(cp), out);
    pos += len;
  }
  return out;
}

// Collation in levels, as the platform's word sort does: primary = base letter
// (punctuation, then digits, then letters), secondary = accent, tertiary = case
// (lower first), and a last level of the (case-folded) characters themselves so
// that only identical texts compare equal. Elements are produced on the fly, so
// comparing allocates nothing; most comparisons end in the first level.
struct TElement {
  UInt64 weight[3];
};

constexpr UInt64 kPunctuation = UInt64{1} << 32;
constexpr UInt64 kDigit = UInt64{2} << 32;
constexpr UInt64 kLatin = UInt64{3} << 32;
constexpr UInt64 kOtherLetter = UInt64{4} << 32;

class TElementReader {
 public:
  TElementReader(std::string_view s, bool ignoreCase) : fS(s), fIgnoreCase(ignoreCase) {}

  bool Next(TElement& e) {
    if (fPending && *fPending) {  // the rest of an expansion ("ß" = "ss")
      e = {{kLatin + static_cast<UInt64>(*fPending++ - 'a'), fPendingAccent, fPendingUpper}};
      return true;
    }
    if (fPos >= fS.size()) return false;
    size_t len;
    char32_t cp = Decode(fS, fPos, len);
    fPos += len;
    if (cp == kInvalid) {  // a stray byte sorts after everything, by its value
      e = {{kOtherLetter + 0x110000 + static_cast<unsigned char>(fS[fPos - 1]), 0, 0}};
      return true;
    }
    if (cp < 0x80) {
      if (cp >= 'a' && cp <= 'z') e = {{kLatin + (cp - 'a'), 0, 0}};
      else if (cp >= 'A' && cp <= 'Z') e = {{kLatin + (cp - 'A'), 0, fIgnoreCase ? 0u : 1u}};
      else if (cp >= '0' && cp <= '9') e = {{kDigit + (cp - '0'), 0, 0}};
      else e = {{kPunctuation + cp, 0, 0}};
      return true;
    }
    if (const LatinLetter* l = FindLatin(cp)) {
      fPendingAccent = l->accent;
      fPendingUpper = fIgnoreCase ? 0 : l->upper;
      fPending = l->base + 1;
      e = {{kLatin + static_cast<UInt64>(l->base[0] - 'a'), fPendingAccent, fPendingUpper}};
      return true;
    }
    char32_t lower = ToLower(cp);
    if (lower != cp || ToUpper(cp) != cp) e = {{kOtherLetter + lower, 0, (!fIgnoreCase && lower != cp) ? 1u : 0u}};
    else e = {{kPunctuation + cp, 0, 0}};
    return true;
  }

 private:
  std::string_view fS;
  size_t fPos = 0;
  bool fIgnoreCase;
  const char* fPending = nullptr;
  UInt64 fPendingAccent = 0, fPendingUpper = 0;
};

int CompareLevel(std::string_view a, std::string_view b, bool ignoreCase, int level) {
  TElementReader ra(a, ignoreCase), rb(b, ignoreCase);
  for (;;) {
    TElement ea, eb;
    bool ha = ra.Next(ea), hb = rb.Next(eb);
    if (!ha || !hb) return ha == hb ? 0 : (ha ? 1 : -1);
    if (ea.weight[level] != eb.weight[level]) return ea.weight[level] < eb.weight[level] ? -1 : 1;
  }
}

int CompareIdentity(std::string_view a, std::string_view b, bool ignoreCase) {
  size_t i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    size_t li, lj;
    char32_t ca = Decode(a, i, li), cb = Decode(b, j, lj);
    // Stray bytes rank above every character, by their value.
    UInt64 ka = ca == kInvalid ? 0x110000u + static_cast<unsigned char>(a[i]) : (ignoreCase ? ToLower(ca) : ca);
    UInt64 kb = cb == kInvalid ? 0x110000u + static_cast<unsigned char>(b[j]) : (ignoreCase ? ToLower(cb) : cb);
    if (ka != kb) return ka < kb ? -1 : 1;
    i += li;
    j += lj;
  }
  if (i < a.size()) return 1;
  return j < b.size() ? -1 : 0;
}

int Collate(std::string_view a, std::string_view b, bool ignoreCase) {
  if (a == b) return 0;
  for (int level = 0; level < 3; ++level)
    if (int r = CompareLevel(a, b, ignoreCase, level)) return r;
  return CompareIdentity(a, b, ignoreCase);
}

// Byte length of the case-insensitive match of pattern at s[pos], or npos.
size_t MatchFolded(std::string_view s, size_t pos, std::string_view pattern) {
  size_t i = pos, j = 0;
  while (j < pattern.size()) {
    if (i >= s.size()) return std::string_view::npos;
    size_t li, lj;
    char32_t a = Decode(s, i, li), b = Decode(pattern, j, lj);
    if (a == kInvalid || b == kInvalid) {
      if (li != lj || s[i] != pattern[j]) return std::string_view::npos;
    } else if (ToLower(a) != ToLower(b)) {
      return std::string_view::npos;
    }
    i += li;
    j += lj;
  }
  return i - pos;
}

bool IsCharBoundary(std::string_view s, size_t pos) {
  return pos >= s.size() || (static_cast<unsigned char>(s[pos]) & 0xC0) != 0x80;
}

}  // namespace

// ---------------------------------------------------------------------------
// UTF-8
// ---------------------------------------------------------------------------

size_t Utf8CharSize(std::string_view s, size_t bytePos) {
  if (bytePos >= s.size()) return 0;
  size_t len;
  Decode(s, bytePos, len);
  return len;
}

size_t Utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size(); pos += Utf8CharSize(s, pos)) ++n;
  return n;
}

size_t Utf8ByteOffset(std::string_view s, size_t charIndex) {
  size_t pos = 0;
  for (size_t i = 0; i < charIndex && pos < s.size(); ++i) pos += Utf8CharSize(s, pos);
  return pos;
}

size_t Utf8NextChar(std::string_view s, size_t bytePos) {
  return bytePos >= s.size() ? s.size() : bytePos + Utf8CharSize(s, bytePos);
}

size_t Utf8PrevChar(std::string_view s, size_t bytePos) {
  bytePos = std::min(bytePos, s.size());
  if (bytePos == 0) return 0;
  // Every byte that is no continuation byte starts a character; a valid
  // sequence holds continuation bytes only after its first.
  for (size_t k = 1; k <= 4 && k <= bytePos; ++k) {
    const size_t start = bytePos - k;
    if ((static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) continue;
    if (Utf8CharSize(s, start) == k) return start;
    break;
  }
  return bytePos - 1;  // a stray continuation byte is a character of its own
}

char32_t Utf8CharAt(std::string_view s, size_t bytePos) {
  if (bytePos >= s.size()) return 0;
  size_t len;
  const char32_t cp = Decode(s, bytePos, len);
  return cp == kInvalid ? 0xFFFD : cp;
}

size_t Utf8CharIndex(std::string_view s, size_t bytePos) {
  size_t n = 0;
  for (size_t pos = 0; pos < s.size() && pos < bytePos; pos += Utf8CharSize(s, pos)) ++n;
  return n;
}

String Utf8LeftStr(std::string_view s, size_t charCount) { return String(s.substr(0, Utf8ByteOffset(s, charCount))); }

void Utf8DeleteLastChar(String& s) { s.erase(Utf8PrevChar(s, s.size())); }

String Utf8Char(char32_t ch) {
  if ((ch >= 0xD800 && ch <= 0xDFFF) || ch > 0x10FFFF) ch = 0xFFFD;
  String out;
  Encode(ch, out);
  return out;
}

std::u32string Utf8ToUtf32(std::string_view s) {
  std::u32string out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    size_t len;
    const char32_t cp = Decode(s, pos, len);
    out += cp == kInvalid ? char32_t(0xFFFD) : cp;
    pos += len;
  }
  return out;
}

String Utf32ToUtf8(std::u32string_view s) {
  String out;
  out.reserve(s.size());
  for (char32_t cp : s) Encode((cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF ? char32_t(0xFFFD) : cp, out);
  return out;
}

String Utf8Copy(std::string_view s, size_t charIndex, size_t charCount) {
  size_t start = Utf8ByteOffset(s, charIndex);
  std::string_view rest = s.substr(start);
  return String(rest.substr(0, Utf8ByteOffset(rest, charCount)));
}

String Utf8Truncate(std::string_view s, size_t maxBytes) {
  size_t pos = 0;
  while (pos < s.size()) {
    size_t len = Utf8CharSize(s, pos);
    if (pos + len > maxBytes) break;
    pos += len;
  }
  return String(s.substr(0, pos));
}

bool Utf8IsValid(std::string_view s) {
  for (size_t pos = 0; pos < s.size();) {
    size_t len;
    if (Decode(s, pos, len) == kInvalid) return false;
    pos += len;
  }
  return true;
}

WideString Utf8ToUtf16(std::string_view s) {
  WideString out;
  out.reserve(s.size());
  for (size_t pos = 0; pos < s.size();) {
    size_t len;
    char32_t cp = Decode(s, pos, len);
    pos += len;
    if (cp == kInvalid) cp = 0xFFFD;
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

String Utf16ToUtf8(std::u16string_view s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t cp = s[i];
    if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] <= 0xDFFF) {
      cp = 0x10000 + ((cp - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    } else if (cp >= 0xD800 && cp <= 0xDFFF) {
      cp = 0xFFFD;  // an unpaired surrogate
    }
    Encode(cp, out);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Windows-1252
// ---------------------------------------------------------------------------

std::string Utf8ToCp1252(std::string_view s) {
  std::string out;
  String error;
  if (!ToCp1252(s, out, error)) throw EConvertError(error);
  return out;
}

std::optional<std::string> TryUtf8ToCp1252(std::string_view s) {
  std::string out;
  String error;
  if (!ToCp1252(s, out, error)) return std::nullopt;
  return out;
}

String Cp1252ToUtf8(std::string_view s) {
  String out;
  out.reserve(s.size() + s.size() / 4);
  for (char c : s) {
    auto b = static_cast<unsigned char>(c);
    char32_t cp = b;
    // The five bytes without a character become U+FFFD, which the strict
    // encoder refuses, so they can never slip back into a peer's bytes.
    if (b >= 0x80 && b <= 0x9F) cp = kCp1252High[b - 0x80] ? kCp1252High[b - 0x80] : 0xFFFD;
    Encode(cp, out);
  }
  return out;
}

// ---------------------------------------------------------------------------
// Case and comparison
// ---------------------------------------------------------------------------

String UpperCase(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

String LowerCase(std::string_view s) {
  String out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return out;
}

String AnsiUpperCase(std::string_view s) { return MapChars(s, ToUpper); }
String AnsiLowerCase(std::string_view s) { return MapChars(s, ToLower); }

int CompareStr(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int d = static_cast<unsigned char>(a[i]) - static_cast<unsigned char>(b[i]);
    if (d != 0) return d;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    int ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
    if (ca >= 'a' && ca <= 'z') ca -= 32;
    if (cb >= 'a' && cb <= 'z') cb -= 32;
    if (ca != cb) return ca - cb;
  }
  return static_cast<int>(a.size()) - static_cast<int>(b.size());
}

bool SameText(std::string_view a, std::string_view b) { return a.size() == b.size() && CompareText(a, b) == 0; }

int AnsiCompareStr(std::string_view a, std::string_view b) { return Collate(a, b, false); }
int AnsiCompareText(std::string_view a, std::string_view b) { return Collate(a, b, true); }
bool AnsiSameText(std::string_view a, std::string_view b) { return Collate(a, b, true) == 0; }
bool AnsiSameStr(std::string_view a, std::string_view b) { return a == b; }

bool AnsiStartsText(std::string_view sub, std::string_view s) {
  return MatchFolded(s, 0, sub) != std::string_view::npos;
}

bool AnsiStartsStr(std::string_view sub, std::string_view s) { return s.substr(0, sub.size()) == sub; }

size_t AnsiPos(std::string_view sub, std::string_view s) { return Pos(sub, s, 1); }

size_t Pos(std::string_view sub, std::string_view s, size_t offset) {
  if (sub.empty() || offset < 1) return 0;
  const size_t from = Utf8ByteOffset(s, offset - 1);
  if (from >= s.size()) return 0;
  const size_t at = s.find(sub, from);
  return at == std::string_view::npos ? 0 : Utf8CharIndex(s, at) + 1;
}

// ---------------------------------------------------------------------------
// Helpers
// ---------------------------------------------------------------------------

String Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

String TrimLeft(std::string_view s) {
  size_t i = 0;
  while (i < s.size() && static_cast<unsigned char>(s[i]) <= ' ') ++i;
  return String(s.substr(i));
}

String TrimRight(std::string_view s) {
  size_t n = s.size();
  while (n > 0 && static_cast<unsigned char>(s[n - 1]) <= ' ') --n;
  return String(s.substr(0, n));
}

String QuotedStr(std::string_view s, char quote) { return AnsiQuotedStr(s, quote); }

String AnsiQuotedStr(std::string_view s, char quote) {
  String out;
  out.reserve(s.size() + 2);
  out += quote;
  for (char c : s) {
    if (c == quote) out += quote;
    out += c;
  }
  out += quote;
  return out;
}

String AnsiDequotedStr(std::string_view s, char quote) {
  if (s.empty() || s[0] != quote) return String(s);
  String out;
  size_t i = 1;
  while (i < s.size()) {
    if (s[i] == quote) {
      if (i + 1 < s.size() && s[i + 1] == quote) {
        out += quote;
        i += 2;
        continue;
      }
      ++i;
      break;
    }
    out += s[i++];
  }
  // A text that is not wholly quoted ("'abc", "'") stays as it is.
  if ((out.empty() || i >= s.size()) && (s.size() < 2 || s.back() != quote)) return String(s);
  return out;
}

String StringReplace(std::string_view s, std::string_view pattern, std::string_view replacement,
                     TReplaceFlags flags) {
  if (pattern.empty()) return String(s);
  bool all = flags.Contains(rfReplaceAll);
  bool ignoreCase = flags.Contains(rfIgnoreCase);
  String out;
  size_t pos = 0;
  while (pos <= s.size()) {
    size_t at = std::string_view::npos, len = pattern.size();
    if (ignoreCase) {
      for (size_t i = pos; i < s.size(); i += Utf8CharSize(s, i)) {
        size_t m = MatchFolded(s, i, pattern);
        if (m != std::string_view::npos) {
          at = i;
          len = m;
          break;
        }
      }
    } else {
      at = s.find(pattern, pos);
      while (at != std::string_view::npos && !IsCharBoundary(s, at)) at = s.find(pattern, at + 1);
    }
    if (at == std::string_view::npos) break;
    out.append(s.substr(pos, at - pos));
    out.append(replacement);
    pos = at + len;
    if (!all) break;
  }
  if (pos < s.size()) out.append(s.substr(pos));
  return out;
}

String StringOfChar(char c, int count) { return count > 0 ? String(static_cast<size_t>(count), c) : String(); }

String Copy(std::string_view s, int index1, int count) {
  if (count <= 0) return String();
  return Utf8Copy(s, index1 < 1 ? 0 : static_cast<size_t>(index1) - 1, static_cast<size_t>(count));
}

String StripHotkey(std::string_view s) {
  String out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '&') {
      if (i + 1 < s.size() && s[i + 1] == '&') out += s[++i];
      continue;
    }
    out += s[i];
  }
  return out;
}

String AdjustLineBreaks(std::string_view s) {
  String out;
  out.reserve(s.size() + s.size() / 16);
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '\r' || c == '\n') {
      // CR LF and LF CR are one break each; a lone CR or LF is one too.
      char other = c == '\r' ? '\n' : '\r';
      if (i + 1 < s.size() && s[i + 1] == other) ++i;
      out += "\r\n";
    } else {
      out += c;
    }
  }
  return out;
}

String WrapText(std::string_view s, int maxCol) {
  if (maxCol < 1) maxCol = 1;
  String out;
  size_t lineStart = 0;  // in s
  size_t breakAfter = std::string_view::npos;
  int col = 0;
  char quote = 0;
  for (size_t pos = 0; pos < s.size();) {
    char c = s[pos];
    size_t len = Utf8CharSize(s, pos);
    if (c == '\r' || c == '\n') {
      size_t end = pos + len;
      if (c == '\r' && end < s.size() && s[end] == '\n') ++end;
      out.append(s.substr(lineStart, end - lineStart));
      lineStart = pos = end;
      col = 0;
      breakAfter = std::string_view::npos;
      continue;
    }
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '\'' || c == '"') {
      quote = c;
    } else if (c == ' ' || c == '-' || c == '\t') {
      breakAfter = pos + 1;
    }
    ++col;
    pos += len;
    if (col > maxCol && breakAfter != std::string_view::npos && breakAfter > lineStart) {
      out.append(s.substr(lineStart, breakAfter - lineStart));
      out += "\r\n";
      lineStart = breakAfter;
      breakAfter = std::string_view::npos;
      col = static_cast<int>(Utf8Length(s.substr(lineStart, pos - lineStart)));
    }
  }
  out.append(s.substr(lineStart));
  return out;
}

bool IsDelimiter(std::string_view delimiters, std::string_view s, size_t index1) {
  if (index1 < 1 || index1 > s.size() || !IsCharBoundary(s, index1 - 1)) return false;
  std::string_view ch = s.substr(index1 - 1, Utf8CharSize(s, index1 - 1));
  for (size_t i = 0; i < delimiters.size(); i += Utf8CharSize(delimiters, i))
    if (delimiters.substr(i, Utf8CharSize(delimiters, i)) == ch) return true;
  return false;
}

size_t LastDelimiter(std::string_view delimiters, std::string_view s) {
  for (size_t i = s.size(); i > 0; --i)
    if (IsDelimiter(delimiters, s, i)) return i;
  return 0;
}
