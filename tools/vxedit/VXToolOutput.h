// Locations in the output of compilers, grep and test runners: the table of
// line formats that vxedit -q reads, and the parser that tries them in turn.
// No Windows calls here, so that both builds test it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// What a line says of its location. lkInfo: a location without a stated kind
// (a grep match, a GNU line without "error:" or "warning:", a tool's own line
// in the IDE's message view).
enum TVXLocationKind { lkError, lkFatal, lkWarning, lkHint, lkNote, lkInfo };

struct TVXToolLocation {
  std::string FileName;  // as the tool wrote it
  int32_t Line = 1;
  int32_t Column = 1;  // 1 where the line gives none
  TVXLocationKind Kind = lkInfo;
  std::string Text;  // the message after its kind, or the text grep matched
  size_t Index = 0;  // its place among all locations of the output, from 0
};

// One line format: a name for people, and a parser that says whether a line
// (leading blanks removed) has this form and fills the location (all but
// Index) when it has.
struct TVXToolFormat {
  const char* Name;
  bool (*Parse)(const std::string& Line, TVXToolLocation& Loc);
};

// The format that takes one line of output (without its line break), or null.
// The formats are tried in a fixed order; the first that takes a line wins.
const TVXToolFormat* ParseToolLine(const std::string& Line, TVXToolLocation& Loc);

// The locations of a whole output, in order and numbered by Index. Lines end
// in LF or CR LF; lines that no format takes are skipped.
std::vector<TVXToolLocation> ParseToolOutput(const std::string& Text);

// "error", "fatal", "warning", "hint", "note" or "info".
const char* KindName(TVXLocationKind Kind);

// Errors and fatal errors: what --errors-only keeps and what is opened first.
bool IsErrorKind(TVXLocationKind Kind);
