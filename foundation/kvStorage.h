// Binary property data as "Hex:" text and the Boolean texts of stored settings.
#pragma once

#include "platform/rtl/Classes.h"

DECLARE_EXCEPTION(EkvHexStringConvertError, Exception)
// Raised for a stored property text that does not name a value of the property.
DECLARE_EXCEPTION(EPropertyConvertError, Exception)

// "Hex:" followed by two upper-case digits per byte of the whole stream, read
// from position 0; the empty text for no stream or an empty one.
String StreamToHexString(TStream* Stream);
// Decodes the digits behind the four-character prefix and writes the bytes at
// the stream's position. Texts of five characters or fewer write nothing; a
// character that is not a hexadecimal digit, or a digit without its partner,
// raises EkvHexStringConvertError and writes nothing.
void HexStringToStream(const String& Text, TStream* Stream);
// "TRUE" and "FALSE" in any case; anything else raises EPropertyConvertError.
bool StringToBoolean(const String& Text);
