// Salted password hashes for secrets a program keeps in its settings: Argon2id
// through libsodium, in libsodium's self-describing text form
// ("$argon2id$v=19$m=<KiB>,t=<passes>,p=<lanes>$<salt>$<hash>"), with a fresh
// random salt for every hash and a verification in constant time.
#pragma once

#include "platform/rtl/System.h"

// The stored form of Word, at libsodium's cost for interactive logins.
// Raises Exception when the hash cannot be made (out of memory).
String HashPassword(const String& Word);

enum class TPasswordVerdict {
  pvMatch,
  pvNoMatch,
  // Not an Argon2id hash in the text form, or one whose cost is beyond any
  // this layer writes (more than 1 GiB or 16 passes); nothing matches it.
  pvUnreadable,
};
// Exact: the entry is neither trimmed nor folded.
TPasswordVerdict VerifyPassword(const String& Entry, const String& Stored);
// Whether Stored could match anything (no pvUnreadable), without the cost of
// a verification.
bool IsPasswordHash(const String& Stored);
