// Helpers shared by the source files of the in-memory dataset: blob blocks and the
// texts of its errors. Not part of its interface.
#pragma once

#include "memdata/qzmdaset.h"

#include <string_view>

namespace qzmdaset {

inline constexpr const char* SUnsupportedFieldType = "Unsupported field type: %s";
inline constexpr const char* SDataIncorrect = "The data is incorrect";
inline constexpr const char* SInvalidBlobPosition = "Blob stream position %d is outside the value (0 .. %d)";
inline constexpr const char* SBlobTooLarge = "Blob value too large";
inline constexpr const char* SRecordStreamTruncated = "The record stream is truncated (%s)";
inline constexpr const char* SRecordStreamMalformed = "The record stream is malformed (%s)";

// The slot of a data blob field in a record's blob array, or -1.
inline int BlobSlot(const TField* Field, int BlobCount) {
  if (!Field->IsBlob() || Field->FieldKind() != fkData) return -1;
  int slot = Field->Offset();
  return slot >= 0 && slot < BlobCount ? slot : -1;
}

// A new block holding Data, or nullptr for an empty value.
TqzBlobBlock NewBlobBlock(std::string_view Data);
void FreeBlobBlock(TqzBlobBlock& Block);
// 0 for nil and for a stored length below 1.
Int64 BlobLength(const Byte* Block);
std::string_view BlobData(const Byte* Block);
inline TqzBlobBlock CopyBlobBlock(const Byte* Block) { return NewBlobBlock(BlobData(Block)); }

// Text stored in a string slot: the bytes up to the terminator, at most MaxBytes.
std::string_view SlotText(const Byte* Value, int MaxBytes);
// UTF-16 stored in a wide-string slot: the units up to the terminator, at most MaxUnits.
std::u16string SlotWideText(const Byte* Value, int MaxUnits);
// Stores Text cut to MaxUnits UTF-16 units (a pair is never split) with its terminator.
void StoreWideText(Byte* Value, std::u16string_view Text, int MaxUnits);

}  // namespace qzmdaset
