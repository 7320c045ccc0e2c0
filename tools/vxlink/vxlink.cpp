// vxlink: the handler of vxide:// links. The system starts it with the link
// as its only argument (the scheme's command is "...\vxlink.exe" "%1") when a
// browser, a terminal or a report follows one; it asks the running IDE, as
// vxedit does, to open the link's file at its line and column. A link comes
// from anyone, so it opens an existing local file and does nothing else.
// No console: what goes wrong shows in a message box.
#include <string>
#include <vector>

#include "VXEditArgs.h"
#include "VXEditSend.h"
#include "VXLinkURL.h"
#include "WinApi.h"

#include <shellapi.h>

namespace {

void Show(const std::string& Text) {
  MessageBoxA(nullptr, Text.c_str(), VX_PRODUCT, MB_OK | MB_ICONERROR | MB_SETFOREGROUND);
}

// What the client reports while it sends, shown in one box at the end.
std::string Failures;
void CollectFailure(const std::string& Text) {
  if (!Failures.empty()) Failures += "\n";
  Failures += Text;
}

// The link as the UTF-8 text that percent-escapes in it stand for as well.
std::string Utf8(const wchar_t* W) {
  int Size = WideCharToMultiByte(CP_UTF8, 0, W, -1, nullptr, 0, nullptr, nullptr);
  if (Size <= 0) throw ELinkRefused("the link is not valid text");
  std::string S(static_cast<size_t>(Size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, W, -1, &S[0], Size, nullptr, nullptr);
  S.resize(static_cast<size_t>(Size) - 1);
  return S;
}

// The name in the system's code page, as the IDE reads it. A character
// without an exact equivalent there is refused: a best-fit substitute could
// make a '\' or ':' of it after the name was checked.
std::string AnsiName(const std::string& Name) {
  bool Ascii = true;
  for (char C : Name) Ascii = Ascii && static_cast<unsigned char>(C) < 0x80;
  if (Ascii || GetACP() == CP_UTF8) return Name;
  int Length = static_cast<int>(Name.size());
  int Wide = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Name.data(), Length, nullptr, 0);
  if (Wide <= 0) throw ELinkRefused("the link's file name is not valid UTF-8");
  std::wstring W(static_cast<size_t>(Wide), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, Name.data(), Length, &W[0], Wide);
  BOOL Lost = FALSE;
  int Size = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, W.data(), Wide, nullptr, 0,
                                 nullptr, &Lost);
  if (Size <= 0 || Lost)
    throw ELinkRefused("the link's file name holds a character that this system's code page "
                       "cannot hold");
  std::string A(static_cast<size_t>(Size), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, W.data(), Wide, &A[0], Size, nullptr,
                      nullptr);
  return A;
}

int Follow(const wchar_t* Link) {
  TVXLink L = ParseVXLink(Utf8(Link));
  L.FileName = AnsiName(L.FileName);
  CheckLinkFileName(L.FileName);
  TVXEditTarget Target;
  Target.FileName = L.FileName;
  Target.Line = L.Line;
  Target.Column = L.Column;
  TVXEditRequest Request{MakeNotifyRec(Target, L.IDEVersion, true), L.FileName};
  // Only a name that has passed every check reaches a file function.
  DWORD Attributes = GetFileAttributesA(L.FileName.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES)
    throw ELinkRefused(LinkTextForMessage(L.FileName) + " does not exist");
  if (Attributes & FILE_ATTRIBUTE_DIRECTORY)
    throw ELinkRefused(LinkTextForMessage(L.FileName) + " is a folder, not a file");

  TVXEditOptions Options;
  Options.IDEVersion = L.IDEVersion;
  Options.Foreground = true;
  FailHandler = CollectFailure;
  TVXEditClient Client(Options);
  int Code = Client.Send({Request});
  // The client's own words name the listener's window class, which tells
  // the person who followed the link nothing.
  if (Code == ExitNoListener)
    Show("This link was not opened: no Delphi IDE with the wizard is running. Start the IDE, "
         "then follow the link again.");
  else if (Code != ExitAccepted)
    Show(Failures);
  return Code;
}

}  // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  int Argc = 0;
  LPWSTR* Argv = CommandLineToArgvW(GetCommandLineW(), &Argc);
  if (!Argv || Argc != 2) {
    Show("vxlink opens the vxide:// link given as its only argument, as a browser hands it over.");
    return ExitUsage;
  }
  try {
    return Follow(Argv[1]);
  } catch (const Exception& E) {
    // ELinkRefused, or EUsageError for a name too long for a request.
    Show("This link was not opened: " + E.Message() + ".");
    return ExitUsage;
  }
}
