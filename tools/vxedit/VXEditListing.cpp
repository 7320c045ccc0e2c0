#include "VXEditListing.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "VXEditNames.h"
#include "VXQuickfix.h"

namespace {

// The listing is read, and the list and the notes written, in blocks of this
// size: the memory of a run does not depend on the listing's size.
constexpr DWORD BlockSize = 256 * 1024;
// How many of a listing's names are kept with the full names they were found
// under.
constexpr size_t NamesKept = 256;

// Writes to a standard handle in large blocks: a system call per line is what
// makes a long list slow (under Wine, a round trip to its server for some
// handles). Text is put straight into the block.
class TOutput {
 public:
  // Failure: what a failed write throws (EOutputError), or null when such
  // output is let go.
  TOutput(DWORD Which, const char* Failure)
      : H_(GetStdHandle(Which)), Failure_(Failure), Buf_(BlockSize) {}
  // What is still held is written at the end, also on the way out of an
  // error (as far as it can be).
  ~TOutput() { Flush(); }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  // Room for Size more bytes, which Added then takes; what is held is
  // written first when they would make it more than a block.
  char* Room(size_t Size) {
    if (Used_ + Size > BlockSize && Used_ > 0 && !Flush() && Failure_)
      throw EOutputError(std::string(Failure_) + ": " + SystemText(GetLastError()));
    if (Size > Buf_.size()) Buf_.resize(Size);  // a line longer than a block
    return Buf_.data() + Used_;
  }
  void Added(const char* End) { Used_ = static_cast<size_t>(End - Buf_.data()); }
  void Add(std::string_view Text) {
    char* To = Room(Text.size());
    std::memcpy(To, Text.data(), Text.size());
    Added(To + Text.size());
  }
  // False, with the error in GetLastError, when the handle does not take it.
  bool Flush() {
    bool Ok = true;
    for (size_t Done = 0; Ok && Done < Used_;) {
      DWORD Written = 0;
      DWORD Size = static_cast<DWORD>(std::min<size_t>(Used_ - Done, BlockSize));
      Ok = WriteFile(H_, Buf_.data() + Done, Size, &Written, nullptr) && Written > 0;
      Done += Written;
    }
    Used_ = 0;
    return Ok;
  }

 private:
  HANDLE H_;
  const char* Failure_;
  std::vector<char> Buf_;
  size_t Used_ = 0;
};

// The notes on standard error, written before anything is sent.
class TNotes : public TOutput {
 public:
  TNotes() : TOutput(STD_ERROR_HANDLE, nullptr) {}
  void Note(std::string_view Text) {
    Add("vxedit: note: ");
    Add(Text);
    Add("\r\n");
  }
};

HANDLE OpenFile(const std::string& Full, DWORD Access, DWORD Share, DWORD Disposition) {
  std::wstring Wide;
  if (!WideName(Full, Wide)) {
    SetLastError(ERROR_INVALID_NAME);
    return INVALID_HANDLE_VALUE;
  }
  return CreateFileW(Wide.c_str(), Access, Share, nullptr, Disposition, FILE_ATTRIBUTE_NORMAL,
                     nullptr);
}

// The tool output: a file, read from where --next left it, or standard input.
class TListingSource {
 public:
  explicit TListingSource(const std::string& Source) {
    if (Source == "-") {
      Shown_ = "standard input";
      H_ = GetStdHandle(STD_INPUT_HANDLE);
      return;
    }
    Shown_ = Source;
    Identity_.Listing = AbsoluteName(Source);
    H_ = OpenFile(Identity_.Listing, GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, OPEN_EXISTING);
    if (H_ == INVALID_HANDLE_VALUE)
      throw EInputError("cannot open '" + Source + "': " + SystemText(GetLastError()));
    Own_ = true;
    BY_HANDLE_FILE_INFORMATION Info;
    if (!GetFileInformationByHandle(H_, &Info)) {
      DWORD Error = GetLastError();
      CloseHandle(H_);
      throw EInputError("cannot read '" + Source + "': " + SystemText(Error));
    }
    Identity_.Size = (static_cast<uint64_t>(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow;
    Identity_.WriteTime = (static_cast<uint64_t>(Info.ftLastWriteTime.dwHighDateTime) << 32) |
                          Info.ftLastWriteTime.dwLowDateTime;
  }
  ~TListingSource() {
    if (Own_) CloseHandle(H_);
  }
  TListingSource(const TListingSource&) = delete;
  TListingSource& operator=(const TListingSource&) = delete;

  bool IsFile() const { return Own_; }
  // How messages name it.
  const std::string& Shown() const { return Shown_; }
  // For a file: its full name, size and write time as it was opened.
  const TVXNextState& Identity() const { return Identity_; }

  // The next bytes into Buf; 0 at the end (of a pipe too).
  DWORD Read(char* Buf, DWORD Size) {
    DWORD Got = 0;
    if (ReadFile(H_, Buf, Size, &Got, nullptr)) return Got;
    DWORD Error = GetLastError();
    if (Error == ERROR_BROKEN_PIPE) return 0;
    throw EInputError("cannot read " + (Own_ ? "'" + Shown_ + "'" : Shown_) + ": " +
                      SystemText(Error));
  }

  void Seek(uint64_t Offset) {
    LARGE_INTEGER To;
    To.QuadPart = static_cast<LONGLONG>(Offset);
    if (!SetFilePointerEx(H_, To, nullptr, FILE_BEGIN))
      throw EInputError("cannot read '" + Shown_ + "': " + SystemText(GetLastError()));
  }

 private:
  HANDLE H_ = INVALID_HANDLE_VALUE;
  bool Own_ = false;
  std::string Shown_;
  TVXNextState Identity_;
};

// The folder that --dir names (default: the current one), checked before the
// listing is read.
std::string ListingDir(const std::string& DirOption) {
  std::string Dir = AbsoluteName(DirOption.empty() ? "." : DirOption);
  if (FileKind(Dir) != fkFolder) throw EUsageError("--dir " + DirOption + " is not a folder");
  return Dir;
}

// The names of a listing, looked up in its folder once each (as long as the
// cache keeps them).
class TNames {
 public:
  TNames(std::string Dir, TNotes& Notes) : Dir_(std::move(Dir)), Notes_(Notes), Cache_(NamesKept) {}

  // The full name of the file that the listing names Name (in UTF-8 where
  // Utf8); empty, with a note, when it is not one to open.
  const std::string& Find(const std::string& Name, bool Utf8) {
    if (const std::string* Full = Cache_.Find(Name)) return *Full;
    std::string Ansi;
    if (!Utf8) Last_ = Lookup(Name);
    else if (Utf8ToAnsi(Name, Ansi, true)) Last_ = Lookup(Ansi);
    else {
      Utf8ToAnsi(Name, Ansi, false);
      Last_ = Skip(Ansi + " is not a name in this system's code page");
    }
    Cache_.Add(Name, Last_);
    return Last_;
  }

 private:
  std::string Skip(const std::string& Why) {
    Notes_.Note(Why + "; its locations are skipped");
    return "";
  }

  // A hostile listing must not make Windows contact a server or open a
  // device: such names are refused before any call that would touch them.
  std::string Lookup(const std::string& Name) {
    if (IsDeviceName(Name)) return Skip(Name + " is a device name, not looked up");
    if (IsNetworkName(Name)) return Skip(Name + " is a network name, not looked up");
    std::string Full;
    try {
      Full = AbsoluteName(JoinName(Dir_, Name));
    } catch (const EUsageError& E) {
      return Skip(E.Message());
    }
    if (IsDeviceName(Full)) return Skip(Full + " is a device name, not looked up");
    if (Full.size() > IDENotifyFileNameSize)
      return Skip("name too long for an edit request (" + std::to_string(Full.size()) +
                  " bytes, at most " + std::to_string(IDENotifyFileNameSize) + "): " + Full);
    switch (FileKind(Full)) {
      case fkMissing: return Skip("no file " + Full);
      case fkFolder: return Skip(Full + " is a folder");
      case fkFile: break;
    }
    return Full;
  }

  std::string Dir_;
  TNotes& Notes_;
  TVXNameCache Cache_;
  std::string Last_;
};

// Where --next keeps its state for a listing; empty when the system names
// no temporary folder.
std::string StatePath(const std::string& Listing) {
  char Temp[MAX_PATH + 1];
  DWORD Len = GetTempPathA(sizeof Temp, Temp);
  if (Len == 0 || Len > MAX_PATH) return "";
  return std::string(Temp, Len) + NextStateFileName(Listing);
}

// Serialises the runs that read, send and write one state: held from before
// the state is read until after it is written. A run that ends without
// letting go (killed) leaves the lock abandoned, which the next one takes.
class TStateLock {
 public:
  TStateLock(const std::string& Path, TNotes& Notes) {
    if (Path.empty()) return;
    Mutex_ = CreateMutexA(nullptr, FALSE, NextStateLockName(Path).c_str());
    if (!Mutex_) {
      Notes.Note("cannot lock the position for --next in " + Path + ": " +
                 SystemText(GetLastError()));
      return;
    }
    DWORD Got = WaitForSingleObject(Mutex_, INFINITE);
    Held_ = Got == WAIT_OBJECT_0 || Got == WAIT_ABANDONED;
  }
  ~TStateLock() {
    if (Held_) ReleaseMutex(Mutex_);
    if (Mutex_) CloseHandle(Mutex_);
  }
  TStateLock(const TStateLock&) = delete;
  TStateLock& operator=(const TStateLock&) = delete;

 private:
  HANDLE Mutex_ = nullptr;
  bool Held_ = false;
};

// The state kept at Path; false when there is none that this program wrote.
bool ReadState(const std::string& Path, TVXNextState& State) {
  if (Path.empty()) return false;
  HANDLE H = OpenFile(Path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      OPEN_EXISTING);
  if (H == INVALID_HANDLE_VALUE) return false;
  // One byte more than a state can have tells a file that is not one.
  std::string Text(VXNextStateMaxSize + 1, '\0');
  size_t Have = 0;
  DWORD Got = 0;
  while (Have < Text.size() &&
         ReadFile(H, &Text[Have], static_cast<DWORD>(Text.size() - Have), &Got, nullptr) && Got)
    Have += Got;
  CloseHandle(H);
  Text.resize(Have);
  return ParseNextState(Text, State);
}

// Writes the state whole under a name of its own, created only where no file
// or link is, then renames it over the state file: a link planted at either
// name cannot redirect the write to another file.
bool WriteState(const std::string& Path, const TVXNextState& State) {
  std::string Text = FormatNextState(State), Temp;
  HANDLE H = INVALID_HANDLE_VALUE;
  for (unsigned Attempt = 0; H == INVALID_HANDLE_VALUE && Attempt < 100; ++Attempt) {
    Temp = Path + "." + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(GetTickCount()) + "-" + std::to_string(Attempt) + ".tmp";
    H = OpenFile(Temp, GENERIC_WRITE, 0, CREATE_NEW);
    DWORD Error = GetLastError();
    if (H == INVALID_HANDLE_VALUE && Error != ERROR_FILE_EXISTS && Error != ERROR_ALREADY_EXISTS)
      return false;
  }
  if (H == INVALID_HANDLE_VALUE) return false;
  DWORD Written = 0;
  bool Ok = WriteFile(H, Text.data(), static_cast<DWORD>(Text.size()), &Written, nullptr) &&
            Written == Text.size();
  DWORD Error = GetLastError();
  CloseHandle(H);
  std::wstring From, To;
  if (Ok) {
    Ok = WideName(Temp, From) && WideName(Path, To) &&
         MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING);
    Error = GetLastError();
  }
  if (!Ok) {
    if (WideName(Temp, From)) DeleteFileW(From.c_str());
    SetLastError(Error);
  }
  return Ok;
}

}  // namespace

int RunListing(const TVXEditOptions& Options, TVXEditClient& Client) {
  const TVXListingOptions& L = Options.Listing;
  std::string Dir = ListingDir(L.Dir);
  TListingSource In(L.Source);
  TNotes Notes;
  TOutput List(STD_OUTPUT_HANDLE, "cannot write the list");
  // The position is kept for a file that a request is sent from.
  std::string State = In.IsFile() && !L.List ? StatePath(In.Identity().Listing) : "";
  TStateLock Lock(State, Notes);
  TVXNextState Kept;
  bool Resume = L.Next && ReadState(State, Kept) && SameListing(Kept, In.Identity());

  TNames Names(Dir, Notes);
  std::optional<TVXLocationChoice> Choice;
  uint64_t ChosenEnd = 0;  // the reader after the location to open
  std::string ChosenState;
  std::string Text;  // a UTF-8 location's text for the list, in the ANSI code page
  const TVXToolOutputReader* Reader = nullptr;  // the one that calls these
  auto Found = [&](const TVXToolLocation& Loc) {
    if ((Choice->Done() && !L.List) || !Choice->Keeps(Loc)) return;
    bool Utf8 = Reader->Utf8();
    const std::string& Full = Names.Find(Loc.FileName, Utf8);
    if (Full.empty()) return;
    if (Choice->Take(Loc, Full) != TVXLocationChoice::tkPassed) {
      ChosenEnd = Reader->LineEnd();
      ChosenState = Reader->SaveState();
    }
    if (!L.List) return;
    std::string_view Shown = Loc.Text;
    if (Utf8 && Utf8ToAnsi(Loc.Text, Text, false)) Shown = Text;
    char* To = List.Room(ListHeadMax(Full.size()) + ListTailMax(Shown.size()));
    To = PutListHead(To, Choice->Count(), Full);
    List.Added(PutListTail(To, Loc, Shown));
  };
  // What the reader turns away (a position out of range, a line cut short).
  auto Refused = [&](uint64_t Line, const std::string& Why) {
    Notes.Note(In.Shown() + ", line " + std::to_string(Line) + ": " + Why);
  };
  TVXToolOutputReader Output(Found, Refused);
  Reader = &Output;
  // --next goes on from where the reading stopped after the location opened
  // last, instead of reading the listing again from its start.
  Resume = Resume && Output.LoadState(Kept.Reader);
  if (Resume) In.Seek(Kept.Offset);
  Choice.emplace(L, Resume);

  std::string Block(BlockSize, '\0');
  bool Stopped = false;
  for (DWORD Got; (Got = In.Read(&Block[0], BlockSize)) != 0;) {
    // The rest of a pipe is drained unread, so that the tool writing into it
    // does not fail.
    if (Stopped) continue;
    Output.Feed(Block.data(), Got);
    if (!Choice->Done() || L.List) continue;
    Stopped = true;
    if (In.IsFile()) break;
  }
  if (!Stopped) Output.Finish();
  if (!List.Flush()) throw EOutputError("cannot write the list: " + SystemText(GetLastError()));

  const TVXToolLocation* Loc = Choice->Chosen();
  if (!Loc) {
    Notes.Flush();
    Fail(In.Shown() + ": " + Choice->Why());
    return ExitNoLocation;
  }
  if (L.List) return ExitAccepted;
  TVXEditTarget T{Loc->FileName, Loc->Line, Loc->Column};
  TVXEditRequest Request{MakeNotifyRec(T, Options.IDEVersion, Options.Foreground), T.FileName};
  Notes.Flush();
  int Code = Client.Send({Request});
  if (Code != ExitAccepted || !In.IsFile()) return Code;
  TVXNextState Now = In.Identity();
  Now.Offset = ChosenEnd;
  Now.Reader = ChosenState;
  if (State.empty())
    Notes.Note("cannot keep the position for --next: the system names no temporary folder");
  else if (!WriteState(State, Now))
    Notes.Note("cannot keep the position for --next in " + State + ": " +
               SystemText(GetLastError()));
  return Code;
}
