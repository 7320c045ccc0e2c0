#include "VXEditListing.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "VXEditNames.h"
#include "VXListChunks.h"
#include "VXQuickfix.h"

namespace {

// The listing is read, and the list and the notes written, in blocks of this
// size: the memory of a run does not depend on the listing's size.
constexpr DWORD BlockSize = 256 * 1024;
// How many of a listing's names are kept with the full names they were found
// under.
constexpr size_t NamesKept = 256;

// Writes Data whole, a block at a time; 0, or the error of the write that
// failed.
DWORD WriteAll(HANDLE H, std::string_view Data) {
  for (size_t Done = 0; Done < Data.size();) {
    DWORD Written = 0;
    DWORD Size = static_cast<DWORD>(std::min<size_t>(Data.size() - Done, BlockSize));
    if (!WriteFile(H, Data.data() + Done, Size, &Written, nullptr)) return GetLastError();
    if (Written == 0) return ERROR_WRITE_FAULT;
    Done += Written;
  }
  return 0;
}

// Writes to a standard handle in large blocks: a system call per line is what
// makes a long output slow (under Wine, a round trip to its server for some
// handles). What the handle does not take is let go.
class TOutput {
 public:
  explicit TOutput(DWORD Which) : H_(GetStdHandle(Which)) {}
  // What is still held is written at the end, also on the way out of an
  // error.
  ~TOutput() { Flush(); }
  TOutput(const TOutput&) = delete;
  TOutput& operator=(const TOutput&) = delete;

  void Add(std::string_view Text) {
    if (Buf_.size() + Text.size() > BlockSize) Flush();
    Buf_ += Text;
  }
  void Flush() {
    WriteAll(H_, Buf_);
    Buf_.clear();
  }

 private:
  HANDLE H_;
  std::string Buf_;
};

// The notes on standard error, written before anything is sent.
class TNotes : public TOutput {
 public:
  TNotes() : TOutput(STD_ERROR_HANDLE) {}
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

// How the list shows a UTF-8 text: in the ANSI code page, '?' for what it
// lacks.
bool ShownText(const std::string& Utf8, std::string& Shown) {
  return Utf8ToAnsi(Utf8, Shown, false);
}

// The processors this process may run on, less the one that reads the
// listing; at most 7.
size_t SpareProcessors() {
  DWORD_PTR Process = 0, System = 0;
  size_t N = 0;
  if (GetProcessAffinityMask(GetCurrentProcess(), &Process, &System))
    for (; Process; Process &= Process - 1) ++N;
  return N > 1 ? std::min<size_t>(N - 1, 7) : 0;
}

// A chunk of --list, and where it is on its way from the listing to the
// list.
struct TListSlot {
  enum TStage {
    stMain,         // being filled, waiting to be joined, or being joined
    stSpeculation,  // queued to be read on its own
    stSpeculating,
    stFormat,       // joined, queued to have its list lines written
    stFormatting,
    stFormatted,    // its list to be written in turn, or being written
  };
  TVXListChunk Chunk;
  TStage Stage = stMain;
};

// The threads of --list: workers that read chunks on their own and write
// their list lines, a joiner that joins the chunks in order (Join), and a
// writer that writes their lists in order. All are stopped and waited for
// when this goes, before the slots they use. Without them (one processor, or
// the threads could not be made) the reading thread does each step itself.
class TListThreads {
 public:
  // Slots: how many slots there are at most.
  TListThreads(HANDLE Output, size_t Slots) : Output_(Output) {
    Free_.reserve(Slots);  // the writer takes no memory
    InitializeCriticalSection(&Lock_);
    InitializeConditionVariable(&Work_);
    InitializeConditionVariable(&WriterWake_);
    InitializeConditionVariable(&JoinerWake_);
    InitializeConditionVariable(&MainWake_);
  }
  ~TListThreads() {
    Stop();
    DeleteCriticalSection(&Lock_);
  }
  TListThreads(const TListThreads&) = delete;
  TListThreads& operator=(const TListThreads&) = delete;

  // The writer, the joiner, which joins each chunk with Join, and up to
  // Workers workers; none when the writer, the joiner or the first worker
  // cannot be made.
  void Start(size_t Workers, std::function<void(TListSlot*)> Join) {
    Join_ = std::move(Join);
    Ahead_ = Workers + 1;
    LPTHREAD_START_ROUTINE Kinds[] = {RunWriter, RunJoiner};
    for (size_t I = 0; I < Workers + 2; ++I) {
      HANDLE T = CreateThread(nullptr, 0, I < 2 ? Kinds[I] : RunWorker, this, 0, nullptr);
      if (!T) break;
      Threads_.push_back(T);
    }
    if (Threads_.size() < 3) Stop();
  }
  bool Running() const { return !Threads_.empty(); }

  // The context that the chunks joined so far leave: what the next ones are
  // read from, after their warm-up.
  void SetBase(const std::string& Context) {
    TLock L(Lock_);
    Base_ = Context;
  }
  void Speculate(TListSlot* S) {
    {
      TLock L(Lock_);
      S->Stage = TListSlot::stSpeculation;
      Speculations_.push_back(S);
    }
    WakeConditionVariable(&Work_);
  }
  // S read: joined by the joiner after the chunks before, once it is read
  // on its own (or at once, when no worker has begun it).
  void Join(TListSlot* S) {
    {
      TLock L(Lock_);
      Joins_.push_back(S);
    }
    WakeConditionVariable(&JoinerWake_);
  }
  // The listing read to its end: waits until every chunk is joined (the
  // joiner's failure thrown here).
  void Joined() {
    TLock L(Lock_);
    ReadEnded_ = true;
    WakeConditionVariable(&JoinerWake_);
    for (;; SleepConditionVariableCS(&MainWake_, &Lock_, INFINITE)) {
      Check();
      if (JoinerEnded_) return;
    }
  }
  // S joined: its list lines written by a worker, then its list by the
  // writer after those of the chunks before.
  void Write(TListSlot* S) {
    {
      TLock L(Lock_);
      S->Stage = TListSlot::stFormat;
      Formats_.push_back(S);
      Order_.push_back(S);
    }
    WakeConditionVariable(&Work_);
  }
  // A slot whose list has been written, or null when none is free; Wait:
  // waits for one. EOutputError when a write failed.
  TListSlot* Free(bool Wait) {
    TLock L(Lock_);
    for (;; SleepConditionVariableCS(&MainWake_, &Lock_, INFINITE)) {
      Check();
      if (!Free_.empty()) {
        TListSlot* S = Free_.back();
        Free_.pop_back();
        S->Stage = TListSlot::stMain;
        return S;
      }
      if (!Wait) return nullptr;
    }
  }
  // Every list written; EOutputError when a write failed.
  void Finish() {
    TLock L(Lock_);
    for (;; SleepConditionVariableCS(&MainWake_, &Lock_, INFINITE)) {
      Check();
      if (Order_.empty()) return;
    }
  }

 private:
  class TLock {
   public:
    explicit TLock(CRITICAL_SECTION& CS) : CS_(CS) { EnterCriticalSection(&CS_); }
    ~TLock() { LeaveCriticalSection(&CS_); }
    TLock(const TLock&) = delete;
    TLock& operator=(const TLock&) = delete;

   private:
    CRITICAL_SECTION& CS_;
  };

  // The threads end, and are waited for.
  void Stop() {
    if (Threads_.empty()) return;
    {
      TLock L(Lock_);
      Stop_ = true;
    }
    WakeAllConditionVariable(&Work_);
    WakeAllConditionVariable(&WriterWake_);
    WakeAllConditionVariable(&JoinerWake_);
    WaitForMultipleObjects(static_cast<DWORD>(Threads_.size()), Threads_.data(), TRUE, INFINITE);
    for (HANDLE T : Threads_) CloseHandle(T);
    Threads_.clear();
  }

  // Under the lock.
  void Check() {
    if (JoinError_) std::rethrow_exception(JoinError_);
    if (OutOfMemory_) throw std::bad_alloc();
    if (WriteError_) throw EOutputError("cannot write the list: " + SystemText(WriteError_));
  }

  static DWORD WINAPI RunWorker(void* Self) {
    static_cast<TListThreads*>(Self)->Work();
    return 0;
  }
  static DWORD WINAPI RunWriter(void* Self) {
    static_cast<TListThreads*>(Self)->WriteLists();
    return 0;
  }
  static DWORD WINAPI RunJoiner(void* Self) {
    static_cast<TListThreads*>(Self)->JoinChunks();
    return 0;
  }

  // Whether the joiner waits: for a chunk, for a worker reading the oldest,
  // or for one to begin it while the reading is not far ahead (else the
  // joiner reads it in order itself).
  bool JoinerWaits() const {
    if (Stop_) return false;
    if (Joins_.empty()) return !ReadEnded_;
    TListSlot::TStage Stage = Joins_.front()->Stage;
    return Stage == TListSlot::stSpeculating ||
           (Stage == TListSlot::stSpeculation && !ReadEnded_ && Joins_.size() <= Ahead_);
  }

  void JoinChunks() {
    TLock L(Lock_);
    for (;;) {
      while (JoinerWaits()) SleepConditionVariableCS(&JoinerWake_, &Lock_, INFINITE);
      if (Stop_ || Joins_.empty()) break;
      TListSlot* S = Joins_.front();
      Joins_.pop_front();
      if (S->Stage == TListSlot::stSpeculation) {
        Speculations_.erase(std::find(Speculations_.begin(), Speculations_.end(), S));
        S->Stage = TListSlot::stMain;
      }
      LeaveCriticalSection(&Lock_);
      std::exception_ptr Error;
      try {
        Join_(S);
      } catch (...) {
        Error = std::current_exception();
      }
      EnterCriticalSection(&Lock_);
      if (Error) {
        JoinError_ = Error;
        break;
      }
    }
    JoinerEnded_ = true;
    WakeConditionVariable(&MainWake_);
  }

  void Work() {
    TVXListReader Reader(ShownText);
    std::string Base;
    TLock L(Lock_);
    for (;;) {
      while (!Stop_ && Formats_.empty() && Speculations_.empty())
        SleepConditionVariableCS(&Work_, &Lock_, INFINITE);
      if (Stop_) return;
      // The lists first: the writer waits for them.
      std::deque<TListSlot*>& Q = !Formats_.empty() ? Formats_ : Speculations_;
      TListSlot* S = Q.front();
      Q.pop_front();
      bool Format = S->Stage == TListSlot::stFormat;
      S->Stage = Format ? TListSlot::stFormatting : TListSlot::stSpeculating;
      try {
        if (!Format) Base = Base_;
      } catch (...) {
        Base.clear();  // no context: the chunk is read in order
      }
      LeaveCriticalSection(&Lock_);
      bool Failed = false;
      try {
        if (Format) FormatList(S->Chunk);
        else Reader.Speculate(S->Chunk, Base);
      } catch (...) {
        Failed = true;
      }
      EnterCriticalSection(&Lock_);
      if (Format) {
        if (Failed) OutOfMemory_ = true;
        S->Stage = TListSlot::stFormatted;
        WakeConditionVariable(&WriterWake_);
      } else {
        if (Failed) S->Chunk.Clear();  // read in order instead, where a failure is reported
        S->Stage = TListSlot::stMain;
        WakeConditionVariable(&JoinerWake_);
      }
    }
  }

  void WriteLists() {
    TLock L(Lock_);
    for (;;) {
      while (!Stop_ && (Order_.empty() || Order_.front()->Stage != TListSlot::stFormatted))
        SleepConditionVariableCS(&WriterWake_, &Lock_, INFINITE);
      if (Stop_) return;
      TListSlot* S = Order_.front();
      // After a failed write the rest is let go.
      bool Failed = WriteError_ || OutOfMemory_;
      LeaveCriticalSection(&Lock_);
      DWORD Error = Failed ? 0 : WriteAll(Output_, S->Chunk.Out);
      EnterCriticalSection(&Lock_);
      if (Error) WriteError_ = Error;
      Order_.pop_front();
      Free_.push_back(S);
      WakeConditionVariable(&MainWake_);
    }
  }

  HANDLE Output_;
  CRITICAL_SECTION Lock_;
  CONDITION_VARIABLE Work_;        // a job was queued
  CONDITION_VARIABLE WriterWake_;  // a list's lines are written
  CONDITION_VARIABLE JoinerWake_;  // a chunk was read, or a speculation ended
  CONDITION_VARIABLE MainWake_;    // a list was written, or the joiner ended
  std::function<void(TListSlot*)> Join_;
  std::deque<TListSlot*> Speculations_, Formats_;
  std::deque<TListSlot*> Joins_;  // read, not joined yet, oldest first
  size_t Ahead_ = 0;              // chunks read ahead of the joiner that it waits for
  std::deque<TListSlot*> Order_;  // joined, their lists not written yet, in order
  std::vector<TListSlot*> Free_;
  std::string Base_;
  bool Stop_ = false;
  bool ReadEnded_ = false, JoinerEnded_ = false;
  std::exception_ptr JoinError_;
  bool OutOfMemory_ = false;
  DWORD WriteError_ = 0;
  std::vector<HANDLE> Threads_;
};

// What a chunk reader's warm-up is at most: the last lines of the chunk
// before.
constexpr size_t WarmUpMax = 4096;

// --list: the listing read in chunks here, the chunks read on their own by
// spare processors and joined in order by a thread of their own, which
// writes the notes, looks the names up and counts the locations; the list
// lines are written by the spare processors too, and the list by a thread of
// its own. Without threads, each step is taken here.
class TListRun {
 public:
  TListRun(const TVXListingOptions& L, TListingSource& In, TNames& Names, TNotes& Notes)
      : Choice_(L, false), Join_(ShownText), In_(In), Names_(Names), Notes_(Notes),
        Output_(GetStdHandle(STD_OUTPUT_HANDLE)), Spare_(SpareProcessors()),
        Threads_(Output_, Slots()) {}

  int Run() {
    bool EndsLine = true;
    std::string Carry, WarmUp;
    for (size_t Chunks = 0;;) {
      TListSlot* S = NewSlot();
      TVXListChunk& C = S->Chunk;
      C.Clear();
      C.Bytes.swap(Carry);
      Carry.clear();
      size_t Had = C.Bytes.size();
      C.Bytes.resize(Had + BlockSize);
      DWORD Got = In_.Read(&C.Bytes[Had], BlockSize);
      C.Bytes.resize(Had + Got);
      C.StartsLine = EndsLine;
      size_t Break = Got ? C.Bytes.rfind('\n') : std::string::npos;
      if (Break != std::string::npos) {
        Carry.assign(C.Bytes, Break + 1, std::string::npos);
        C.Bytes.resize(Break + 1);
      } else if (Got && C.Bytes.size() < 2 * BlockSize) {
        // No line break yet: the line goes on into the next block.
        Carry.swap(C.Bytes);
        Spent_.push_back(S);
        continue;
      }
      EndsLine = C.EndsLine = !C.Bytes.empty() && C.Bytes.back() == '\n';
      C.WarmUp.swap(WarmUp);
      if (C.EndsLine) LastLines(C, WarmUpMax, WarmUp);
      else WarmUp.clear();
      // The threads once the listing is longer than a block.
      if (Got && ++Chunks == 2 && Spare_) {
        Threads_.SetBase(Join_.Context());
        Threads_.Start(Spare_, [this](TListSlot* J) { JoinOne(J); });
      }
      if (Threads_.Running()) {
        if (Got && C.StartsLine && C.EndsLine) Threads_.Speculate(S);
        Threads_.Join(S);
      } else {
        JoinOne(S);
      }
      if (!Got) break;
    }
    if (Threads_.Running()) Threads_.Joined();
    TListSlot* Last = NewSlot();
    Join_.Finish(Last->Chunk);
    Shown(Last);
    if (Threads_.Running()) Threads_.Finish();
    if (!Choice_.Chosen()) {
      Notes_.Flush();
      Fail(In_.Shown() + ": " + Choice_.Why());
      return ExitNoLocation;
    }
    return ExitAccepted;
  }

 private:
  // The chunks read ahead of the one joined (one for each spare processor,
  // and one more), and three more for the lists being written.
  size_t Slots() const { return Spare_ + 4; }

  // S joined: on the joiner, or here without threads.
  void JoinOne(TListSlot* S) {
    Join_.Take(S->Chunk);
    if (Threads_.Running()) Threads_.SetBase(Join_.Context());
    Shown(S);
  }

  // A slot to read a chunk into: one spent, a new one while there are fewer
  // than Slots, or one whose list has been written.
  TListSlot* NewSlot() {
    if (!Spent_.empty()) {
      TListSlot* S = Spent_.back();
      Spent_.pop_back();
      return S;
    }
    if (TListSlot* S = Threads_.Running() ? Threads_.Free(false) : nullptr) return S;
    if (All_.size() < Slots() || !Threads_.Running()) {
      All_.push_back(std::make_unique<TListSlot>());
      return All_.back().get();
    }
    return Threads_.Free(true);
  }

  // The notes of S written, its names looked up and its locations counted;
  // then its list written, by the threads or here.
  void Shown(TListSlot* S) {
    TVXListChunk& C = S->Chunk;
    C.Fulls.assign(C.Names.size(), std::string());
    Looked_.assign(C.Names.size(), false);
    C.FirstNumber = Choice_.Count() + 1;
    for (TVXListRecord& R : C.Records) {
      std::string_view Text(C.Arena.data() + R.TextAt, R.TextSize);
      if (R.Note) {
        Notes_.Note(In_.Shown() + ", line " +
                    std::to_string(LineBase_ + static_cast<uint64_t>(R.Line)) + ": " +
                    std::string(Text));
        continue;
      }
      Loc_.Kind = R.Kind;
      if (!Choice_.Keeps(Loc_)) continue;
      if (!Looked_[R.Name]) {
        C.Fulls[R.Name] = Names_.Find(C.Names[R.Name], C.Utf8);
        Looked_[R.Name] = true;
      }
      const std::string& Full = C.Fulls[R.Name];
      if (Full.empty()) continue;
      if (!Choice_.Done()) {
        Loc_.FileName = C.Names[R.Name];
        Loc_.Line = R.Line;
        Loc_.Column = R.Column;
        Loc_.Text.assign(Text.data(), Text.size());
        Loc_.Format = R.Format;
      }
      Choice_.Take(Loc_, Full);  // only counts, once one is chosen
      R.Shown = true;
    }
    LineBase_ += C.Lines;
    if (Threads_.Running()) {
      Threads_.Write(S);
      return;
    }
    FormatList(C);
    if (DWORD Error = WriteAll(Output_, C.Out))
      throw EOutputError("cannot write the list: " + SystemText(Error));
    Spent_.push_back(S);
  }

  TVXLocationChoice Choice_;
  TVXListJoin Join_;
  TListingSource& In_;
  TNames& Names_;
  TNotes& Notes_;
  HANDLE Output_;
  size_t Spare_;
  std::vector<std::unique_ptr<TListSlot>> All_;  // before the threads, which go first
  TListThreads Threads_;
  std::vector<TListSlot*> Spent_;  // the reading thread's, free again
  uint64_t LineBase_ = 0;          // lines of the listing before the chunk joined
  TVXToolLocation Loc_;            // a location as the choice takes it
  std::vector<bool> Looked_;
};

}  // namespace

int RunListing(const TVXEditOptions& Options, TVXEditClient& Client) {
  const TVXListingOptions& L = Options.Listing;
  std::string Dir = ListingDir(L.Dir);
  TListingSource In(L.Source);
  TNotes Notes;
  TNames Names(Dir, Notes);
  if (L.List) return TListRun(L, In, Names, Notes).Run();
  // The position is kept for a file that a request is sent from.
  std::string State = In.IsFile() ? StatePath(In.Identity().Listing) : "";
  TStateLock Lock(State, Notes);
  TVXNextState Kept;
  bool Resume = L.Next && ReadState(State, Kept) && SameListing(Kept, In.Identity());

  std::optional<TVXLocationChoice> Choice;
  uint64_t ChosenEnd = 0;  // the reader after the location to open
  std::string ChosenState;
  const TVXToolOutputReader* Reader = nullptr;  // the one that calls these
  auto Found = [&](const TVXToolLocation& Loc) {
    if (Choice->Done() || !Choice->Keeps(Loc)) return;
    const std::string& Full = Names.Find(Loc.FileName, Reader->Utf8());
    if (Full.empty()) return;
    if (Choice->Take(Loc, Full) != TVXLocationChoice::tkPassed) {
      ChosenEnd = Reader->LineEnd();
      ChosenState = Reader->SaveState();
    }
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
    if (!Choice->Done()) continue;
    Stopped = true;
    if (In.IsFile()) break;
  }
  if (!Stopped) Output.Finish();

  const TVXToolLocation* Loc = Choice->Chosen();
  if (!Loc) {
    Notes.Flush();
    Fail(In.Shown() + ": " + Choice->Why());
    return ExitNoLocation;
  }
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
