// "Hex:" storage of binary property data and Boolean setting texts.
#include "foundation/kvStorage.h"

#include "platform/rtl/SysUtils.h"

namespace {

int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  throw EkvHexStringConvertError("");
}

}  // namespace

String StreamToHexString(TStream* Stream) {
  if (!Stream || Stream->Size() == 0) return String();
  static const char digits[] = "0123456789ABCDEF";
  const Int64 size = Stream->Size();
  TBytes bytes(static_cast<size_t>(size));
  Stream->SetPosition(0);
  Stream->ReadBuffer(bytes.data(), size);
  String text = "Hex:";
  text.reserve(4 + bytes.size() * 2);
  for (Byte b : bytes) {
    text += digits[b >> 4];
    text += digits[b & 0x0F];
  }
  return text;
}

void HexStringToStream(const String& Text, TStream* Stream) {
  if (!Stream || Text.size() <= 5) return;
  const std::string_view digits = std::string_view(Text).substr(4);
  // A lone last digit would be half a byte: the text is damaged, not shorter.
  if (digits.size() % 2 != 0) throw EkvHexStringConvertError("");
  TBytes bytes(digits.size() / 2);
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<Byte>(HexDigitValue(digits[2 * i]) * 16 + HexDigitValue(digits[2 * i + 1]));
  Stream->WriteBuffer(bytes.data(), static_cast<Int64>(bytes.size()));
}

bool StringToBoolean(const String& Text) {
  const String upper = UpperCase(Text);
  if (upper == "TRUE") return true;
  if (upper == "FALSE") return false;
  throw EPropertyConvertError("");
}
