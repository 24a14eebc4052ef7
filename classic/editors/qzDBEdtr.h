// The data-bound classic editors' unit: the routines through which the
// data-aware grid reads and writes blob and picture fields, and the key
// helpers of its lookup columns.
#pragma once

#include "classic/editors/qzExEdtr.h"
#include "platform/db/DB.h"

// How a blob column shows its field.
enum TqzBlobKind { bkAuto, bkBlob, bkMemo, bkPict, bkOle };

TqzBlobEditKind GetBlobEditKind(TqzBlobKind BlobKind, const TField* Field);
// Writes an editor value into a blob field: Null clears it, text and byte
// strings are stored as they are, a graphic reference (VarFromObject) is
// stored in the graphic's own form and a reference to nothing clears the
// field. Any other kind of value raises EVariantTypeCastError.
void SetBlobFieldValue(const Variant& Value, TField* Field);
// A = B; values that cannot be compared are unequal.
bool VariantsEqual(const Variant& A, const Variant& B);
// The field's key fields exist and may all be written.
bool LookupKeysModifiable(const TField* Field);

// Registers graphics as values a blob field may be assigned.
void qzDBEdtrInitialization();
void qzDBEdtrFinalization();
