#include "VXEditListing.h"

#include <cstdio>
#include <map>

#include "VXQuickfix.h"

namespace {

void Note(const std::string& Text) { std::fprintf(stderr, "vxedit: note: %s\n", Text.c_str()); }

// Everything that can be read from H, to its end (a pipe's end included).
bool ReadAll(HANDLE H, std::string& Text) {
  char Buf[65536];
  for (;;) {
    DWORD Got = 0;
    if (!ReadFile(H, Buf, sizeof Buf, &Got, nullptr)) return GetLastError() == ERROR_BROKEN_PIPE;
    if (Got == 0) return true;
    Text.append(Buf, Got);
  }
}

// A whole file, and its size and last write time; false with the error in
// GetLastError.
bool ReadWhole(const std::string& Name, std::string& Text, TVXNextState* Identity) {
  HANDLE H = CreateFileA(Name.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (H == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION Info;
  bool Ok = GetFileInformationByHandle(H, &Info) != 0;
  if (Ok && Identity) {
    Identity->Size = (static_cast<uint64_t>(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
    Identity->WriteTime = (static_cast<uint64_t>(Info.ftLastWriteTime.dwHighDateTime) << 32) |
                          Info.ftLastWriteTime.dwLowDateTime;
  }
  Ok = Ok && ReadAll(H, Text);
  DWORD Error = GetLastError();
  CloseHandle(H);
  SetLastError(Error);
  return Ok;
}

// The tool output, how to name it in messages, and (for a file) which
// listing it is.
struct TListing {
  std::string Text;
  std::string Shown;
  TVXNextState Identity;
};

TListing ReadListing(const std::string& Source) {
  TListing L;
  if (Source == "-") {
    L.Shown = "standard input";
    if (!ReadAll(GetStdHandle(STD_INPUT_HANDLE), L.Text))
      throw EUsageError("cannot read standard input: " + SystemText(GetLastError()));
    return L;
  }
  L.Shown = Source;
  L.Identity.Listing = AbsoluteName(Source);
  if (!ReadWhole(L.Identity.Listing, L.Text, &L.Identity))
    throw EUsageError("cannot read '" + Source + "': " + SystemText(GetLastError()));
  return L;
}

// The full name of a file that the output names, looked up in Dir; empty,
// with a note, when there is no such file or its name does not fit a
// request.
std::string Lookup(const std::string& Dir, const std::string& Name) {
  std::string Full;
  try {
    Full = AbsoluteName(JoinName(Dir, Name));
  } catch (const EUsageError& E) {
    Note(E.Message() + "; its locations are skipped");
    return "";
  }
  DWORD Attributes = GetFileAttributesA(Full.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES || (Attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    Note("no file " + Full + "; its locations are skipped");
    return "";
  }
  if (Full.size() > IDENotifyFileNameSize) {
    Note("name too long for an edit request: " + Full + "; its locations are skipped");
    return "";
  }
  return Full;
}

// Gives the locations full names; drops those whose file does not exist.
void ResolveNames(std::vector<TVXToolLocation>& Found, const std::string& DirOption) {
  std::string Dir = AbsoluteName(DirOption.empty() ? "." : DirOption);
  DWORD Attributes = GetFileAttributesA(Dir.c_str());
  if (Attributes == INVALID_FILE_ATTRIBUTES || !(Attributes & FILE_ATTRIBUTE_DIRECTORY))
    throw EUsageError("--dir " + DirOption + " is not a folder");
  std::map<std::string, std::string> Known;  // as written -> full name, empty when missing
  std::vector<TVXToolLocation> Kept;
  for (TVXToolLocation& L : Found) {
    auto It = Known.find(L.FileName);
    if (It == Known.end()) It = Known.emplace(L.FileName, Lookup(Dir, L.FileName)).first;
    if (It->second.empty()) continue;
    L.FileName = It->second;
    Kept.push_back(L);
  }
  Found.swap(Kept);
}

// Where --next keeps its state for a listing; empty when the system names
// no temporary folder.
std::string StatePath(const TVXNextState& Identity) {
  char Temp[MAX_PATH + 1];
  DWORD Len = GetTempPathA(sizeof Temp, Temp);
  if (Len == 0 || Len > MAX_PATH) return "";
  return std::string(Temp, Len) + NextStateFileName(Identity.Listing);
}

// The Index of the location opened last from this listing as it is now; -1
// when none was.
int64_t LastOpened(const TVXNextState& Identity) {
  std::string Path = StatePath(Identity), Text;
  TVXNextState Kept;
  if (Path.empty() || !ReadWhole(Path, Text, nullptr) || !ParseNextState(Text, Kept) ||
      !SameListing(Kept, Identity))
    return -1;
  return static_cast<int64_t>(Kept.Index);
}

// Keeps Index as the location opened last: written whole beside the state
// file, then renamed over it.
void KeepOpened(TVXNextState Identity, size_t Index) {
  Identity.Index = Index;
  std::string Path = StatePath(Identity), Text = FormatNextState(Identity);
  std::string Temp = Path + ".tmp";
  bool Ok = !Path.empty();
  if (Ok) {
    HANDLE H = CreateFileA(Temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    DWORD Written = 0;
    Ok = H != INVALID_HANDLE_VALUE &&
         WriteFile(H, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr) &&
         Written == Text.size();
    DWORD Error = GetLastError();
    if (H != INVALID_HANDLE_VALUE) CloseHandle(H);
    Ok = Ok && MoveFileExA(Temp.c_str(), Path.c_str(), MOVEFILE_REPLACE_EXISTING);
    if (!Ok) Error = GetLastError();
    if (!Ok) DeleteFileA(Temp.c_str());
    SetLastError(Error);
  }
  if (!Ok)
    Note("cannot keep the position for --next in " + (Path.empty() ? "the temporary folder" : Path) +
         ": " + SystemText(GetLastError()));
}

}  // namespace

int RunListing(const TVXEditOptions& Options, TVXEditClient& Client) {
  const TVXListingOptions& L = Options.Listing;
  TListing In = ReadListing(L.Source);
  std::vector<TVXToolLocation> Found = ParseToolOutput(In.Text);
  ResolveNames(Found, L.Dir);
  if (L.ErrorsOnly) Found = KeepErrors(Found);
  bool FromFile = L.Source != "-";
  std::string Why;
  const TVXToolLocation* Loc =
      ChooseLocation(Found, L, L.Next ? LastOpened(In.Identity) : -1, Why);
  if (L.List) {
    for (size_t I = 0; I < Found.size(); ++I)
      std::printf("%s\n", ListLine(I + 1, Found[I]).c_str());
    std::fflush(stdout);
  }
  if (!Loc) {
    Fail(In.Shown + ": " + Why);
    return ExitNoLocation;
  }
  if (L.List) return ExitAccepted;
  TVXEditTarget T{Loc->FileName, Loc->Line, Loc->Column};
  int Code = Client.Send({{MakeNotifyRec(T, Options.IDEVersion, Options.Foreground), T.FileName}});
  if (Code == ExitAccepted && FromFile) KeepOpened(In.Identity, Loc->Index);
  return Code;
}
