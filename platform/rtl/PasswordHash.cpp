// Argon2id password hashes through libsodium.
#include "platform/rtl/PasswordHash.h"

#include <sodium.h>

#include <cstdio>

namespace {

constexpr unsigned long long MaxMemoryKiB = 1024 * 1024;
constexpr unsigned long long MaxPasses = 16;

void StartSodium() {
  // Idempotent and thread-safe; below 0 only when the library cannot run at all.
  if (sodium_init() < 0) throw Exception("The password hash library could not be started.");
}

bool Readable(const String& Stored) {
  if (Stored.size() >= crypto_pwhash_STRBYTES || Stored.find('\0') != String::npos) return false;
  if (Stored.rfind(crypto_pwhash_argon2id_STRPREFIX, 0) != 0) return false;
  // -1 when the text does not decode; 0 or 1 say only whether the cost differs.
  if (crypto_pwhash_str_needs_rehash(Stored.c_str(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE) < 0)
    return false;
  unsigned long long memory = 0, passes = 0;
  if (std::sscanf(Stored.c_str(), "$argon2id$v=%*u$m=%llu,t=%llu,", &memory, &passes) != 2) return false;
  return memory <= MaxMemoryKiB && passes <= MaxPasses;
}

}  // namespace

String HashPassword(const String& Word) {
  StartSodium();
  char text[crypto_pwhash_STRBYTES];
  if (crypto_pwhash_str_alg(text, Word.data(), Word.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                            crypto_pwhash_MEMLIMIT_INTERACTIVE, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw Exception("The password hash could not be made (out of memory).");
  return text;
}

bool IsPasswordHash(const String& Stored) {
  StartSodium();
  return Readable(Stored);
}

TPasswordVerdict VerifyPassword(const String& Entry, const String& Stored) {
  if (!IsPasswordHash(Stored)) return TPasswordVerdict::pvUnreadable;
  return crypto_pwhash_str_verify(Stored.c_str(), Entry.data(), Entry.size()) == 0 ? TPasswordVerdict::pvMatch
                                                                                   : TPasswordVerdict::pvNoMatch;
}
