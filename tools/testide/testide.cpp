// testide: the model IDE with real windows, loading a plug-in library, or
// the experts of its registry key as the host does.
//
//   testide --version N [--debugging] [--state FILE] [DELIVERABLE.dll]
//   testide --help
#include <cstdlib>
#include <string>

#include "TestIDE.h"

namespace {

const char* const Help =
    "Usage: testide --version N [--debugging] [--state FILE] [DELIVERABLE.dll]\n"
    "       testide --help\n"
    "The test IDE: a model of the Delphi IDE of host version N, shown through real\n"
    "windows, that loads DELIVERABLE.dll as the IDE loads a wizard, or else, as the\n"
    "IDE does, every library listed in its registry key\n"
    "HKEY_CURRENT_USER\\Software\\Borland\\Delphi\\5.0|6.0|7.0\\Experts (versions 5 to 7)\n"
    "or ...\\Borland\\BDS\\2.0|3.0|4.0\\Experts (versions 8 to 10).\n"
    "  --version N   host version to be: 5, 6, 7, 8, 9 (Delphi 2005) or 10 (Delphi 2006)\n"
    "  --debugging   a program is being debugged\n"
    "  --state FILE  rewrite FILE with what the IDE shows after every change\n"
    "  --help        print this text\n"
    "Started from a command prompt it returns at once. It runs until its main window\n"
    "is closed: its close button, Alt+F4 or File > Exit. Closing the Object Inspector,\n"
    "the editor or the message view hides it; the View menu shows it again (the\n"
    "Object Inspector also with F11). A form file opened in the editor is shown as\n"
    "its form; closing the form hides it until the file is opened again.\n"
    "Exit status: 0 closed, 1 the library named could not be loaded or a wizard\n"
    "failed, 64 a mistake in the command line.\n";

// Where the program's text goes. A Windows program has no console of its
// own: it writes to the standard handle it was given (a pipe, a file, or
// under Wine the terminal it was started from); with none, to the console
// of the program that started it (a command prompt, which has not waited
// for it); started from the desktop, into a message box.
void Report(const std::string& Text, bool Error) {
  HANDLE Out = GetStdHandle(Error ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
  bool Usable = Out && Out != INVALID_HANDLE_VALUE && GetFileType(Out) != FILE_TYPE_UNKNOWN;
  if (!Usable && AttachConsole(ATTACH_PARENT_PROCESS)) {
    Out = CreateFileA("CONOUT$", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, 0, nullptr);
    Usable = Out != INVALID_HANDLE_VALUE;
  }
  if (!Usable) {
    MessageBoxA(nullptr, Text.c_str(), "testide", MB_OK | (Error ? MB_ICONERROR : MB_ICONINFORMATION));
    return;
  }
  std::string Lines;
  for (char C : Text) Lines += C == '\n' ? "\r\n" : std::string(1, C);
  DWORD Written = 0;
  WriteFile(Out, Lines.data(), static_cast<DWORD>(Lines.size()), &Written, nullptr);
}

int UsageError(const std::string& Text) {
  Report("testide: " + Text + "\n" + Help, true);
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  int32_t Version = 0;
  bool Debugging = false;
  std::string StateFile, Library;
  for (int I = 1; I < argc; ++I) {
    std::string A = argv[I];
    if (A == "--help" || A == "-h" || A == "/?") {
      Report(Help, false);
      return 0;
    } else if (A == "--debugging") {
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
    Report(std::string("testide: ") + E.what() + "\n", true);
    return 1;
  }
}
