// testide: the model IDE with real windows, loading a plug-in library, or
// the experts of its registry key as the host does.
//
//   testide --version N [--debugging] [--state FILE] [DELIVERABLE.dll]
#include <cstdio>
#include <cstring>
#include <string>

#include "TestIDE.h"

namespace {

const char* const Usage =
    "Usage: testide --version N [--debugging] [--state FILE] [DELIVERABLE.dll]\n"
    "Loads DELIVERABLE.dll, or else, as the host does, every library listed in\n"
    "the IDE's registry key HKEY_CURRENT_USER\\Software\\Borland\\...\\Experts.\n"
    "  --version N   host version to be: 5, 6, 7, 8, 9 (Delphi 2005) or 10 (Delphi 2006)\n"
    "  --debugging   a program is being debugged\n"
    "  --state FILE  rewrite FILE with what the IDE shows after every change\n";

int UsageError(const std::string& Text) {
  std::fprintf(stderr, "testide: %s\n%s", Text.c_str(), Usage);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t Version = 0;
  bool Debugging = false;
  std::string StateFile, Library;
  for (int I = 1; I < argc; ++I) {
    std::string A = argv[I];
    if (A == "--debugging") {
      Debugging = true;
    } else if ((A == "--version" || A == "--state") && I + 1 < argc) {
      std::string V = argv[++I];
      if (A == "--state") {
        StateFile = V;
      } else {
        char* End = nullptr;
        long N = std::strtol(V.c_str(), &End, 10);
        if (V.empty() || *End || N < MinHostVersion || N > MaxHostVersion)
          return UsageError("--version must be 5 to 10, not '" + V + "'");
        Version = static_cast<int32_t>(N);
      }
    } else if (A.empty() || A[0] == '-' || !Library.empty()) {
      return UsageError("unexpected argument '" + A + "'");
    } else {
      Library = A;
    }
  }
  if (Version == 0) return UsageError("--version is required");
  try {
    TTestIDE IDE(Version, Debugging, StateFile);
    // As a real host: the wizard starts before the windows are shown.
    if (Library.empty())
      IDE.LoadExperts();
    else
      IDE.LoadWizard(Library, Library, true);
    IDE.ShowWindows();
    return IDE.Run();
  } catch (const std::exception& E) {
    std::fprintf(stderr, "testide: %s\n", E.what());
    return 1;
  }
}
