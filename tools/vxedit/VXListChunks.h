// vxedit -q --list on a long listing: the listing cut into chunks at line
// breaks, each chunk read on its own from the context that the lines before
// it most likely left, and the chunks joined in order with what each gives
// checked against what the chunks before really left. A chunk read from
// another context than the true one is read again from the true one, so the
// joined results are those of one reader that read the whole listing.
// No Windows calls here, so that both builds test it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "VXToolOutput.h"

// What reading a chunk gave, in the order of the listing: a location, or a
// note of the reader on a line.
struct TVXListRecord {
  bool Note = false;
  TVXLocationKind Kind = lkInfo;
  int32_t Line = 1;    // a note's: its line, from 1 at the chunk's first line
  int32_t Column = 1;
  uint32_t Name = 0;   // its index in TVXListChunk::Names
  const char* Format = "";
  uint32_t TextAt = 0, TextSize = 0;  // in Arena: a location's text (in its tail unless shown
                                      // converted), a note's words
  uint32_t TailAt = 0, TailSize = 0;  // a location's list line from after its name (PutListTail)
  bool Shown = false;  // the list shows it (decided when the chunk is joined)
};

// A piece of a listing and what reading it gave. Chunks are used again and
// again: their strings and vectors keep their memory. On cache lines of its
// own: threads that read chunks write their sizes for every location.
struct alignas(64) TVXListChunk {
  std::string Bytes;
  bool StartsLine = true;  // the bytes before it end in a line break (or there are none)
  bool EndsLine = true;    // it ends in a line break
  // The last lines before it, when it starts a line: what a reader of it on
  // its own reads first, to take the context they leave.
  std::string WarmUp;

  // Read on its own: from which context, and the context after it.
  bool Speculated = false;
  std::string Guess, End;

  // What reading it gave.
  bool Utf8 = false;   // names and texts in UTF-8 (TVXToolOutputReader::Utf8)
  uint64_t Lines = 0;  // lines it ended
  std::vector<TVXListRecord> Records;
  std::vector<std::string> Names;  // the names of its locations, each once
  std::string Arena;

  // Its list: the full names of Names, the number of its first location
  // shown, and the list lines of those shown (FormatList).
  std::vector<std::string> Fulls;
  size_t FirstNumber = 1;
  std::string Out;

  // Empty of results.
  void Clear();
};

// The last whole lines of C, which ends a line, in at most Max bytes: what
// the chunk after it is read from on its own first.
void LastLines(const TVXListChunk& C, size_t Max, std::string& To);

// The list lines of C's records that are shown, numbered from FirstNumber,
// under their full names, into Out.
void FormatList(TVXListChunk& C);

// How a location's UTF-8 text (the listing began with a byte-order mark) is
// shown in the list; false: as it is.
using TVXListTextConverter = bool (*)(const std::string& Utf8, std::string& Shown);

// Reads chunks into their results.
class TVXListReader {
 public:
  explicit TVXListReader(TVXListTextConverter Convert = nullptr);
  TVXListReader(const TVXListReader&) = delete;
  TVXListReader& operator=(const TVXListReader&) = delete;

  // C (which starts and ends a line) read on its own: its warm-up read from
  // Base (a context that the reading of the listing had earlier on), then C
  // from the context that left, which is its Guess. C is left unread when
  // Base is not a context.
  void Speculate(TVXListChunk& C, const std::string& Base);
  // C read on from where the reader stands, its results added to C's; at
  // the end of the listing, Finish.
  void Go(TVXListChunk& C);
  void Finish(TVXListChunk& C);
  std::string Context() const { return Reader_.SaveContext(); }
  bool Load(const std::string& Context) { return Reader_.LoadState(Context); }

 private:
  // Read (a call of the reader) with its results into C.
  template <typename TRead>
  void Into(TVXListChunk& C, TRead Read);
  void Found(const TVXToolLocation& Loc);
  void Noted(uint64_t Line, const std::string& Text);

  TVXListTextConverter Convert_;
  TVXToolOutputReader Reader_;
  TVXListChunk* To_ = nullptr;  // where results go; none while warming up
  uint64_t LineBase_ = 0;       // the reader's lines before To_'s first
  std::unordered_map<std::string, uint32_t> NameIndex_;
  std::string Shown_;
};

// Joins chunks in the order of the listing.
class TVXListJoin {
 public:
  explicit TVXListJoin(TVXListTextConverter Convert = nullptr);

  // C's results as one reader of the whole listing would give them: those
  // of its speculation when that was read from the context the chunks before
  // left, else C read again here.
  void Take(TVXListChunk& C);
  // The end of the listing: what its last line gives without a line break,
  // into C (cleared).
  void Finish(TVXListChunk& C);
  // The context the chunks joined so far leave, at a line break; for the
  // speculations of later chunks.
  const std::string& Context() const { return Context_; }
  // How many chunks had to be read again.
  size_t ReadAgain() const { return ReadAgain_; }

 private:
  TVXListReader Reader_;
  bool AtLine_ = true;  // the chunks joined so far end in a line break
  // The listing's first two bytes: in UTF-16, a byte that ends a chunk's
  // line break ends no line, so no chunk is taken as read on its own.
  std::string Head_;
  std::string Context_;
  size_t ReadAgain_ = 0;
};
