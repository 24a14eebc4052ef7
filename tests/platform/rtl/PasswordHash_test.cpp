// Argon2id password hashes: the stored form, exact matching, and stored texts
// that are no hash (or one too costly to check) matching nothing.
#include "platform/rtl/PasswordHash.h"

#include <gtest/gtest.h>

namespace {

// "Paß wort" (UTF-8) hashed by libsodium at its lowest cost (1 pass, 8 KiB).
const String Cheap = "$argon2id$v=19$m=8,t=1,p=1$+TUSHBO5Bh/Hc/Rz5IcCwA$ZTvECvWO7nWOYstO6dFs++8sHNi2Tc8UZa9aWW7YjWU";

TEST(PasswordHash, TheStoredFormMatchesOnlyTheExactWord) {
  const String stored = HashPassword("Geheim 1");
  EXPECT_EQ(stored.rfind("$argon2id$v=19$m=65536,t=2,p=1$", 0), 0u) << stored;
  EXPECT_EQ(stored.find("Geheim"), String::npos) << "the word itself is not stored";
  EXPECT_NE(HashPassword("Geheim 1"), stored) << "every hash gets a fresh salt";
  EXPECT_EQ(VerifyPassword("Geheim 1", stored), TPasswordVerdict::pvMatch);
  for (const char* wrong : {"geheim 1", "GEHEIM 1", " Geheim 1", "Geheim 1 ", "Geheim", "", "Geheim 12"})
    EXPECT_EQ(VerifyPassword(wrong, stored), TPasswordVerdict::pvNoMatch) << wrong;
  EXPECT_EQ(VerifyPassword(String("Geheim 1\0x", 10), stored), TPasswordVerdict::pvNoMatch)
      << "an entry is compared in full, past a NUL";

  EXPECT_EQ(VerifyPassword("Paß wort", Cheap), TPasswordVerdict::pvMatch) << "a hash of another cost";
  EXPECT_EQ(VerifyPassword("Pass wort", Cheap), TPasswordVerdict::pvNoMatch);
}

TEST(PasswordHash, TextsThatAreNoHashMatchNothing) {
  String flipped = Cheap;
  flipped[flipped.size() - 5] = flipped[flipped.size() - 5] == 'A' ? 'B' : 'A';
  EXPECT_EQ(VerifyPassword("Paß wort", flipped), TPasswordVerdict::pvNoMatch) << "a changed hash is still read";

  const struct {
    String stored, why;
  } cases[] = {
      {"", "empty"},
      {"wolt", "a word in place of its hash"},
      {"pbkdf2-sha256$2$73616c74$ae4d0c95af6b46d32d0adff928f06dd02a303f8ef3c251dfd6e2d85a95474c43", "another scheme"},
      {"$argon2i$v=19$m=8,t=1,p=1$CL/d6K3lmpvyiysnbnNmBQ$LHzU5qri/nXbQD7nV6DSyoL9cDebaBULmOSfxWtb4pY", "Argon2i"},
      {Cheap.substr(0, 40), "cut short"},
      {Cheap.substr(0, Cheap.rfind('$')), "without its hash"},
      {"$argon2id$v=19$m=8,t=1,p=1$CL/d6K3lmp!yiysnbnNmBQ$LHzU5qri/nXbQD7nV6DSyoL9cDebaBULmOSfxWtb4pY", "bad salt"},
      {"$argon2id$v=19$m=x,t=1,p=1$CL/d6K3lmpvyiysnbnNmBQ$LHzU5qri/nXbQD7nV6DSyoL9cDebaBULmOSfxWtb4pY", "bad cost"},
      {"$argon2id$v=19$m=8,t=1,p=1$CL/d6K3lmpvyiysnbnNmBQ$LHzU5qri/nXbQD7nV6DSyoL9cDebaBULmOSfxWtb4pY" +
           String(100, 'A'),
       "too long"},
      {Cheap + String(1, '\0'), "a NUL"},
      {"$argon2id$v=19$m=4194304,t=1,p=1$CL/d6K3lmpvyiysnbnNmBQ$LHzU5qri/nXbQD7nV6DSyoL9cDebaBULmOSfxWtb4pY",
       "4 GiB of memory"},
      {"$argon2id$v=19$m=8,t=4000000,p=1$CL/d6K3lmpvyiysnbnNmBQ$LHzU5qri/nXbQD7nV6DSyoL9cDebaBULmOSfxWtb4pY",
       "millions of passes"},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(IsPasswordHash(c.stored)) << c.why;
    EXPECT_EQ(VerifyPassword("Paß wort", c.stored), TPasswordVerdict::pvUnreadable) << c.why;
    EXPECT_EQ(VerifyPassword("", c.stored), TPasswordVerdict::pvUnreadable) << c.why;
  }
  EXPECT_TRUE(IsPasswordHash(Cheap));
  EXPECT_TRUE(IsPasswordHash(flipped));
}

}  // namespace
