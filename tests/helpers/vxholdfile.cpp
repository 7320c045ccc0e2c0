// Holds a file open without sharing, so that tests meet a file that exists
// but cannot be opened:
//
//   vxholdfile FILE
//
// Prints "ready" on standard output once the file is held, then holds it
// until standard input closes or 60 seconds have passed.
#include <cstdio>

#include "WinApi.h"

namespace {
constexpr DWORD HoldLimitMs = 60000;

// Reads standard input until it closes.
DWORD WINAPI DrainInput(LPVOID) {
  HANDLE In = GetStdHandle(STD_INPUT_HANDLE);
  char Buf[64];
  DWORD Got = 0;
  while (ReadFile(In, Buf, sizeof Buf, &Got, nullptr) && Got > 0) {
  }
  return 0;
}
}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: vxholdfile FILE\n", stderr);
    return 2;
  }
  HANDLE File = CreateFileA(argv[1], GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  if (File == INVALID_HANDLE_VALUE) {
    std::fprintf(stderr, "vxholdfile: cannot open %s (error %lu)\n", argv[1],
                 static_cast<unsigned long>(GetLastError()));
    return 1;
  }
  HANDLE Reader = CreateThread(nullptr, 0, DrainInput, nullptr, 0, nullptr);
  std::fputs("ready\n", stdout);
  std::fflush(stdout);
  if (Reader) WaitForSingleObject(Reader, HoldLimitMs);
  CloseHandle(File);
  return 0;  // ends the reader too, if the time limit passed
}
