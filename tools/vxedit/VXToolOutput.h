// Locations in the output of compilers, linters, grep, test runners and
// stack traces: the table of line formats that vxedit -q reads, and the
// reader that decodes the output, removes terminal escape sequences and tries
// the formats on each line with the little it keeps of the lines before.
// No Windows calls here, so that both builds test it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a line says of its location. lkInfo: a location without a stated kind
// (a grep match, a GNU line without "error:" or "warning:", a tool's own line
// in the IDE's message view).
enum TVXLocationKind { lkError, lkFatal, lkWarning, lkHint, lkNote, lkInfo };

struct TVXToolLocation {
  std::string FileName;  // as the tool wrote it, below the directory make was in
  int32_t Line = 1;
  int32_t Column = 1;  // 1 where the line gives none
  TVXLocationKind Kind = lkInfo;
  std::string Text;  // the message after its kind, or the text grep matched
  size_t Index = 0;  // its place among all locations of the output, from 0
  const char* Format = "";  // the name of the format that read it
};

// Reads a tool's output as it comes, in blocks of any size, and hands each
// location to a sink as soon as it is complete, numbered by Index in the
// order of the output.
//
// The output is bytes as the tool wrote them, or, when it begins with a
// byte-order mark, UTF-8 or UTF-16 (LE or BE); UTF-16 is handed on as UTF-8
// and Utf8() says which. Lines end in LF or CR LF. Terminal escape sequences
// (colours, OSC 8 hyperlinks, whose text stays) are removed; a line break
// ends one left open. A line is read up to its first LineMax bytes; the rest
// of it is skipped, with a note. What it keeps between lines (the directory
// make is in, the names fpc gave, the start of a multi-line diagnostic or
// stack trace) is bounded whatever the output, so an output of any size is
// read in the same memory.
class TVXToolOutputReader {
 public:
  using TSink = std::function<void(const TVXToolLocation&)>;
  // A line of the output (from 1) and what was wrong with it: a line that
  // has the form of a location but cannot be read as one, a line cut short.
  using TNoteSink = std::function<void(uint64_t Line, const std::string& Text)>;

  static constexpr size_t LineMax = 65536;
  // What is kept of an earlier line: a message or a name longer than this
  // is cut (a message) or not remembered (a name).
  static constexpr size_t HeldMax = 1024;
  // Directories of make's "Entering directory" kept at once, and names fpc
  // gave with their folder ("Compiling lib/helpers.pas").
  static constexpr size_t DirsMax = 32;
  static constexpr size_t UnitsMax = 64;

  explicit TVXToolOutputReader(TSink Found, TNoteSink Notes = nullptr);
  ~TVXToolOutputReader();
  TVXToolOutputReader(const TVXToolOutputReader&) = delete;
  TVXToolOutputReader& operator=(const TVXToolOutputReader&) = delete;

  // The next bytes of the output.
  void Feed(const char* Data, size_t Size);
  // The end of the output: its last line, when that has no line break.
  void Finish();

  // The offset, in bytes of the whole output (a byte-order mark included),
  // just after the last line read to its end. Called from the sink, it is
  // the end of the line that completed the location.
  uint64_t LineEnd() const;
  // Whether the names and texts handed out are UTF-8 (the output began with
  // a byte-order mark); otherwise they are the output's own bytes, in
  // whatever code page the tool wrote.
  bool Utf8() const;
  // What the reader keeps between lines, as one line of printable ASCII, as
  // it stands after the last whole line (from the sink: after the line that
  // completed the location, with the locations of that line not yet handed
  // out). A reader given it with LoadState and then fed the output from
  // LineEnd() on finds what this one would have found next, numbered as
  // this one would number them.
  std::string SaveState() const;
  // False, and the reader unchanged, when State is not what SaveState gave.
  bool LoadState(const std::string& State);
  // SaveState with the offset, the lines and the locations counted from 0:
  // what decides how the lines after the last whole one are read. Two
  // readers with the same context read the same bytes alike.
  std::string SaveContext() const;
  // The lines read to their end so far.
  uint64_t Lines() const;

 private:
  struct TState;
  std::string Save(bool Counters) const;
  std::unique_ptr<TState> S_;
};

// The locations of a whole output, in order and numbered by Index.
std::vector<TVXToolLocation> ParseToolOutput(const std::string& Text);

// "error", "fatal", "warning", "hint", "note" or "info".
const char* KindName(TVXLocationKind Kind);

// Errors and fatal errors: what --errors-only keeps and what is opened first.
bool IsErrorKind(TVXLocationKind Kind);
