// Linked into every test program of the sanitizer build (KORVADA_SANITIZE).
// The Firebird client library and what it loads keep allocations of their own
// (big-number state of the password protocol, character set converters) until
// the process ends; so does the font library the windowing layer loads (its
// configuration caches). None of them is reachable from our code.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfbclient.so\n"
         "leak:libtommath.so\n"
         "leak:libEngine12.so\n"
         "leak:__gconv_lookup_cache\n"
         "leak:libfontconfig.so\n";
}
