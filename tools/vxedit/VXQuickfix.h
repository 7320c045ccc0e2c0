// vxedit -q: which of the locations found in tool output to open, how names
// are looked up, and the small state that --next keeps between runs. No
// Windows calls here, so that both builds test it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "VXEditArgs.h"
#include "VXToolOutput.h"

// Name as a tool wrote it, looked up in Dir: absolute names ("C:\x", "\x",
// "//server/x") stay as they are, and so does a drive-relative "C:x"; others
// are put below Dir.
std::string JoinName(const std::string& Dir, const std::string& Name);

// The errors among Found (--errors-only), in order.
std::vector<TVXToolLocation> KeepErrors(const std::vector<TVXToolLocation>& Found);

// The location to open among Found (already filtered by --errors-only):
// --nth N, else with --next the first after the one whose Index is Last (Last
// < 0: none opened yet from this listing), else the first error, else the
// first location. Null when there is none; Why then says so in one phrase.
const TVXToolLocation* ChooseLocation(const std::vector<TVXToolLocation>& Found,
                                      const TVXListingOptions& Options, int64_t Last,
                                      std::string& Why);

// "N: FILE:LINE:COLUMN kind text", the line --list prints (N from 1).
std::string ListLine(size_t N, const TVXToolLocation& Loc);

// What --next keeps of a listing: which one it is and the Index of the
// location opened last. A listing that was written again (another size or
// time) starts from its first choice again.
struct TVXNextState {
  std::string Listing;     // the listing's full name
  uint64_t Size = 0;
  uint64_t WriteTime = 0;  // the listing's last write time, as the system gives it
  size_t Index = 0;
};

std::string FormatNextState(const TVXNextState& State);
// False when Text is not a state that FormatNextState wrote.
bool ParseNextState(const std::string& Text, TVXNextState& State);
// Whether a kept state is about the same listing, unchanged (names compared
// without regard to case, as Windows does).
bool SameListing(const TVXNextState& Kept, const TVXNextState& Now);
// The state file's name in the temporary folder: one per listing name.
std::string NextStateFileName(const std::string& Listing);
