// vxedit -q: which of the locations found in tool output to open, how names
// are looked up, and the small state that --next keeps between runs. No
// Windows calls here, so that both builds test it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "VXEditArgs.h"
#include "VXToolOutput.h"

// Name as a tool wrote it, looked up in Dir: absolute names ("C:\x", "\x",
// "//server/x") stay as they are, and so does a drive-relative "C:x"; others
// are put below Dir.
std::string JoinName(const std::string& Dir, const std::string& Name);

// A name that reaches another machine or the system's device space
// ("\\server\share\x", "//server/x", "\\.\COM1", "\\?\C:\x"): looking it up
// would make Windows contact that server.
bool IsNetworkName(const std::string& Name);
// A name whose last part is a device (CON, PRN, AUX, NUL, COM0 to COM9, LPT0
// to LPT9, CONIN$, CONOUT$, also with an extension or trailing blanks, as
// Windows reads them), or one in the device space ("\\.\x", "\\?\x").
bool IsDeviceName(const std::string& Name);

// Picks, among the locations of tool output handed to it in order, the one
// to open: --nth N, else the first error, else the first location. After
// --next resumed the listing behind the location opened last, the first one
// handed to it. It keeps a copy of the location it would open, nothing more.
class TVXLocationChoice {
 public:
  enum TTaken { tkPassed, tkCandidate, tkChosen };

  // Resumed: the locations come from behind the one --next opened last.
  TVXLocationChoice(const TVXListingOptions& Options, bool Resumed);

  // Whether --errors-only keeps Loc (asked before its name is looked up).
  bool Keeps(const TVXToolLocation& Loc) const;
  // The next location kept, under its full name. tkCandidate: it is what
  // will be opened unless a later one is chosen; tkChosen: it is what will be
  // opened whatever follows.
  TTaken Take(const TVXToolLocation& Loc, const std::string& FullName);
  // A location has been chosen: the rest of the output changes nothing.
  bool Done() const { return Done_; }
  // The locations kept so far (what --list numbers them by).
  size_t Count() const { return Count_; }

  // At the end: the location to open, under its full name; null when there
  // is none, Why() then says so in one phrase.
  const TVXToolLocation* Chosen() const { return Has_ ? &Chosen_ : nullptr; }
  std::string Why() const;

 private:
  TVXListingOptions Options_;
  bool Resumed_;
  size_t Count_ = 0;
  bool Has_ = false;
  bool Done_ = false;
  TVXToolLocation Chosen_;
};

// "N: FILE:LINE:COLUMN kind TEXT" and a line break is the line --list prints
// for a location (N from 1), written in two parts: its head "N: FILE" and
// its tail ":LINE:COLUMN kind TEXT" and the line break, with Text as the
// location's text. Each is written at To, which has room for the bytes that
// ListHeadMax or ListTailMax gives; the end of what it wrote.
char* PutListHead(char* To, size_t N, std::string_view FullName);
char* PutListTail(char* To, const TVXToolLocation& Loc, std::string_view Text);
constexpr size_t ListHeadMax(size_t FullNameSize) {
  return FullNameSize + 22;  // 20 digits, a colon and a blank
}
constexpr size_t ListTailMax(size_t TextSize) {
  return TextSize + 34;  // two numbers of 10 digits, the kind and the separators
}

// The full names that the names of a listing were found under (empty: not
// usable), the most recently used kept: a bounded cache, so that a listing
// of any number of distinct names is read in the same memory. It is asked
// for every location of a listing: a name is hashed a word at a time, and
// its bytes compared only with an entry of the same hash.
class TVXNameCache {
 public:
  // Names longer than this are not kept.
  static constexpr size_t MaxNameSize = 1024;

  explicit TVXNameCache(size_t Capacity);

  // The entry for Name, now the most recently used; null when there is none.
  const std::string* Find(const std::string& Name);
  // Keeps Full for Name (not already there), dropping the entry used least
  // recently when the cache is full.
  void Add(const std::string& Name, std::string Full);
  size_t Size() const { return Entries_.size(); }

 private:
  struct TEntry {
    std::string Name;
    std::string Full;
    uint32_t Hash;
    uint64_t Used;  // when it was last found or added
    size_t Next;    // the next entry of its bucket, or None
  };
  static constexpr size_t None = SIZE_MAX;
  size_t Locate(const std::string& Name, uint32_t Hash) const;
  void Unlink(size_t I);

  size_t Capacity_;
  std::vector<TEntry> Entries_;
  std::vector<size_t> Buckets_;  // the first entry of each, or None
  uint64_t Clock_ = 0;
};

// What --next keeps of a listing: which one it is, and where the reading
// stopped after the location opened last (the offset after its line and the
// reader's state there). A listing that was written again (another size or
// time) starts from its first choice again.
struct TVXNextState {
  std::string Listing;     // the listing's full name
  uint64_t Size = 0;
  uint64_t WriteTime = 0;  // the listing's last write time, as the system gives it
  uint64_t Offset = 0;     // TVXToolOutputReader::LineEnd after that location
  std::string Reader;      // TVXToolOutputReader::SaveState there
};

// The longest state file that ParseNextState reads.
constexpr size_t VXNextStateMaxSize = 65536;

std::string FormatNextState(const TVXNextState& State);
// False when Text is not a state that FormatNextState wrote.
bool ParseNextState(const std::string& Text, TVXNextState& State);
// Whether a kept state is about the same listing, unchanged (names compared
// without regard to case, as Windows does), with its offset inside it.
bool SameListing(const TVXNextState& Kept, const TVXNextState& Now);
// The state file's name in the temporary folder: one per listing name.
std::string NextStateFileName(const std::string& Listing);
// The name of the lock that serialises the runs on one state file.
std::string NextStateLockName(const std::string& StatePath);
