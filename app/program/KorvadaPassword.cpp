// korvada_password: sets Korvada's start-up password. The new word is asked
// twice on the terminal, without echo (read as one line from standard input
// when that is no terminal); its salted hash goes as "PasswordHash" into
// "[Common]" of the settings file the program reads, the rest of the file
// untouched. The program asks for the new word from its next start on.
// Usage: korvada_password [PROGRAM]   (PROGRAM: Korvada's executable; by
// default "korvada" beside this command)
#include "app/uSettings.h"
#include "platform/rtl/SysUtils.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

// One line of standard input without its line end; false at its end.
bool ReadLine(std::string& Line) {
  if (!std::getline(std::cin, Line)) return false;
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  return true;
}

// Asks on the terminal with the echo off, and puts the echo back.
bool AskHidden(const char* Prompt, std::string& Word) {
  std::fputs(Prompt, stderr);
  std::fflush(stderr);
  termios saved{};
  const bool terminal = tcgetattr(STDIN_FILENO, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);
  }
  const bool read = ReadLine(Word);
  if (terminal) {
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    std::fputs("\n", stderr);
  }
  return read;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
    std::fputs("usage: korvada_password [PROGRAM]\n", stderr);
    return 2;
  }
  const String program = argc == 2 ? String(argv[1]) : ExtractFilePath(ParamStr0()) + "korvada";
  std::string word;
  if (isatty(STDIN_FILENO)) {
    std::string again;
    if (!AskHidden("New start-up password: ", word) || !AskHidden("The same once more: ", again)) return 1;
    if (word != again) {
      std::fputs("korvada_password: the two entries differ; nothing was changed\n", stderr);
      return 1;
    }
  } else if (!ReadLine(word)) {
    std::fputs("korvada_password: no password on standard input; nothing was changed\n", stderr);
    return 1;
  }
  if (word.empty()) {
    std::fputs("korvada_password: an empty password is not set (to start without one, put NoPassword=-1 into "
               "[Common] of the settings file); nothing was changed\n",
               stderr);
    return 1;
  }
  String file;
  if (!SetStartupPassword(program, word, file)) {
    std::fprintf(stderr, "korvada_password: %s could not be written; nothing was changed\n", file.c_str());
    return 1;
  }
  std::printf("korvada_password: the start-up password of %s is set in %s\n", program.c_str(), file.c_str());
  return 0;
}
