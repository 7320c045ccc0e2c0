#include "VXToolOutput.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "VXBytes.h"
#include "VXEditArgs.h"  // VXEditMaxColumn

namespace {

using TText = std::string_view;
constexpr size_t npos = TText::npos;

bool IsDigit(char C) { return C >= '0' && C <= '9'; }
bool IsLetter(char C) { return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'); }
bool IsSpaceOrTab(char C) { return C == ' ' || C == '\t'; }
bool IsSlash(char C) { return C == '/' || C == '\\'; }
char Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Compared here rather than by memcmp, a call: most of the comparisons of a
// line fail at their first byte.
bool SameBytes(const char* A, const char* B, size_t Size) {
  for (size_t I = 0; I < Size; ++I)
    if (A[I] != B[I]) return false;
  return true;
}

bool StartsWith(TText S, TText Prefix) {
  return S.size() >= Prefix.size() && SameBytes(S.data(), Prefix.data(), Prefix.size());
}
bool EndsWith(TText S, TText Suffix) {
  return S.size() >= Suffix.size() &&
         SameBytes(S.data() + S.size() - Suffix.size(), Suffix.data(), Suffix.size());
}

bool SameNoCase(TText A, TText B) {
  if (A.size() != B.size()) return false;
  for (size_t I = 0; I < A.size(); ++I)
    if (Lower(A[I]) != Lower(B[I])) return false;
  return true;
}

bool TakeChar(TText S, size_t& P, char C) {
  if (P >= S.size() || S[P] != C) return false;
  ++P;
  return true;
}

bool TakeText(TText S, size_t& P, TText Word) {
  if (!StartsWith(S.substr(P), Word)) return false;
  P += Word.size();
  return true;
}

// (P in a register meanwhile: a byte read through a char could be P itself,
// as far as the compiler knows.)
void SkipBlanks(TText S, size_t& P) {
  size_t I = P;
  while (I < S.size() && IsSpaceOrTab(S[I])) ++I;
  P = I;
}

TText TrimRight(TText S) {
  while (!S.empty() && IsSpaceOrTab(S.back())) S.remove_suffix(1);
  return S;
}

// The rest of the line from P, blanks before it removed.
TText RestFrom(TText S, size_t P) {
  SkipBlanks(S, P);
  return S.substr(std::min(P, S.size()));
}

// At most Max bytes of S, not ending inside a UTF-8 sequence.
TText Cut(TText S, size_t Max) {
  if (S.size() <= Max) return S;
  size_t N = Max;
  while (N > 0 && (static_cast<unsigned char>(S[N]) & 0xC0) == 0x80) --N;
  return S.substr(0, N);
}

// Text into To, in the memory To already has: a location's strings are
// filled again for every line, without taking memory each time.
void Assign(std::string& To, TText Text) {
  To.clear();
  To.append(Text.data(), Text.size());
}

// What is kept of a text from an earlier line.
std::string Held(TText S) { return std::string(Cut(S, TVXToolOutputReader::HeldMax)); }
void Hold(std::string& To, TText S) { Assign(To, Cut(S, TVXToolOutputReader::HeldMax)); }

// The last '/' or '\\' in S, or npos.
size_t LastSlash(TText S) {
  for (size_t I = S.size(); I-- > 0;)
    if (IsSlash(S[I])) return I;
  return npos;
}

// Numbers past the record's range are read in full but kept as TooBig, so
// that a line with one is refused rather than misread.
constexpr int64_t TooBig = int64_t{INT32_MAX} + 1;

bool TakeNumber(TText S, size_t& P, int64_t& Value) {
  Value = 0;
  if (P >= S.size() || !IsDigit(S[P])) return false;
  // In 32 bits, which TooBig fits: 64-bit arithmetic is slow in a 32-bit
  // program.
  // A digit more than the nine that always fit is kept in range on its
  // own: a number of a line or column has a few digits.
  constexpr uint32_t Big = static_cast<uint32_t>(TooBig);
  const char* D = S.data();
  size_t I = P, End = S.size();  // as in SkipBlanks
  uint32_t V = 0;
  for (size_t Fits = std::min(End, I + 9); I < Fits; ++I) {
    uint32_t Digit = static_cast<uint32_t>(static_cast<unsigned char>(D[I])) - '0';
    if (Digit > 9) break;
    V = V * 10 + Digit;
  }
  for (; I < End && IsDigit(D[I]); ++I)
    V = V > Big / 10 ? Big : std::min(V * 10 + static_cast<uint32_t>(D[I] - '0'), Big);
  P = I;
  Value = V;
  return true;
}

// What a format read from a line: the location, and a number of it that is
// out of range. On cache lines of its own, as the reader's state: readers on
// other threads write theirs for every line, and would slow each other down.
struct alignas(64) TFound {
  TVXToolLocation Loc;
  TText Bad;
  const char* BadWhat = nullptr;
};

// R as new, its strings keeping their memory (a copy of a new one would
// copy their empty texts, a call each).
void Clear(TFound& R) {
  struct TEveryMember {  // what TVXToolLocation is made of: Clear sets each
    std::string FileName;
    int32_t Line, Column;
    TVXLocationKind Kind;
    std::string Text;
    size_t Index;
    const char* Format;
  };
  static_assert(sizeof(TEveryMember) == sizeof(TVXToolLocation), "a member Clear leaves as it was");
  static const TVXToolLocation New;
  TVXToolLocation& L = R.Loc;
  L.FileName.clear();
  L.Line = New.Line;
  L.Column = New.Column;
  L.Kind = New.Kind;
  L.Text.clear();
  L.Index = New.Index;
  L.Format = New.Format;
  R.Bad = TText();
  R.BadWhat = nullptr;
}

// A line or column number at P; one out of range is marked in R.
bool TakePosition(TText S, size_t& P, int64_t& Value, TFound& R, const char* What) {
  size_t Start = P;
  if (!TakeNumber(S, P, Value)) return false;
  if (Value >= TooBig && !R.BadWhat) {
    R.Bad = S.substr(Start, P - Start);
    R.BadWhat = What;
  }
  return true;
}

// A position as the record takes it: lines below 1 (some tools write 0 for
// "the whole file") become 1, columns are kept within what the editor takes.
void SetPosition(TVXToolLocation& Loc, int64_t Line, int64_t Column) {
  Loc.Line = static_cast<int32_t>(std::clamp<int64_t>(Line, 1, INT32_MAX));
  Loc.Column = static_cast<int32_t>(std::clamp<int64_t>(Column, 1, VXEditMaxColumn));
}

// The colon at index 1 after a letter belongs to a drive ("C:\x", "C:x").
bool IsDriveColon(TText S, size_t Pos) { return Pos == 1 && IsLetter(S[0]); }

// The characters that Windows refuses in names: control characters and
// <>"|?*, and a colon but a drive's.
struct TNameChars {
  bool Refused[256];
  constexpr TNameChars() : Refused() {
    for (int C = 0; C < 0x20; ++C) Refused[C] = true;
    for (char C : "<>\"|?*:") Refused[static_cast<unsigned char>(C)] = true;
  }
};
constexpr TNameChars NameChars;

// A file name as tools write one: not empty, not ending in a blank, and
// without a character that Windows refuses in names (a colon only as a
// drive's). This keeps message text from being taken for a name.
bool IsFileName(TText S) {
  if (S.empty() || IsSpaceOrTab(S.back())) return false;
  for (size_t I = 0; I < S.size(); ++I) {
    unsigned char C = static_cast<unsigned char>(S[I]);
    if (NameChars.Refused[C] && !(C == ':' && IsDriveColon(S, I))) return false;
  }
  return true;
}

bool HasFolder(TText Name) {
  for (char C : Name)
    if (IsSlash(C)) return true;
  return false;
}

// The first colon after the name that starts S (a drive's colon is part of
// the name).
size_t NameEnd(TText S) {
  size_t Colon = S.find(':');
  if (Colon != npos && IsDriveColon(S, Colon)) Colon = S.find(':', Colon + 1);
  return Colon;
}

// NAME:LINE, or NAME:LINE:COLUMN where WithColumn, filling the whole of S
// (a name may hold a drive's colon).
bool SplitPlace(TText S, bool WithColumn, TFound& R) {
  auto NumberBefore = [&](size_t End, size_t& Begin) {
    Begin = End;
    while (Begin > 0 && IsDigit(S[Begin - 1])) --Begin;
    return Begin < End && Begin > 0 && S[Begin - 1] == ':';
  };
  size_t Last = 0, First = 0;
  if (!NumberBefore(S.size(), Last)) return false;
  size_t LineAt = Last;
  bool Column = WithColumn && NumberBefore(Last - 1, First);
  if (Column) LineAt = First;
  TText Name = S.substr(0, LineAt - 1);
  if (!IsFileName(Name)) return false;
  int64_t Line = 0, Col = 1;
  size_t P = LineAt;
  TakePosition(S, P, Line, R, "line");
  if (Column) {
    P = Last;
    TakePosition(S, P, Col, R, "column");
  }
  Assign(R.Loc.FileName, Name);
  SetPosition(R.Loc, Line, Col);
  return true;
}

// "(LINE)", "(LINE,COLUMN)" or a Microsoft range "(LINE,COLUMN,LINE,COLUMN)" at P.
bool TakeParenPosition(TText S, size_t& P, TFound& R) {
  int64_t Numbers[4] = {0, 1, 0, 0};
  size_t Count = 0;
  if (!TakeChar(S, P, '(')) return false;
  do {
    if (Count == 4) return false;
    static const char* const What[] = {"line", "column"};
    bool Ok = Count < 2 ? TakePosition(S, P, Numbers[Count], R, What[Count])
                        : TakeNumber(S, P, Numbers[Count]);
    if (!Ok) return false;
    ++Count;
  } while (TakeChar(S, P, ','));
  if (Count == 3 || !TakeChar(S, P, ')')) return false;
  SetPosition(R.Loc, Numbers[0], Numbers[1]);
  return true;
}

struct TKindWord {
  TText Word;
  TVXLocationKind Kind;
};

// The words that name a kind in each family of tools (compared without
// regard to case; longer words first where one begins another).
const TKindWord PascalKinds[] = {{"error", lkError},  {"fatal", lkFatal}, {"warning", lkWarning},
                                 {"hint", lkHint},    {"note", lkNote}};
const TKindWord MicrosoftKinds[] = {{"fatal error", lkFatal}, {"error", lkError},
                                    {"warning", lkWarning},   {"note", lkNote}};
// GNU tools' "error:" ..., and GoogleTest's "file:line: Failure".
const TKindWord GnuKinds[] = {{"fatal error", lkFatal}, {"error", lkError}, {"warning", lkWarning},
                              {"note", lkNote},         {"failure", lkError}};
// cppcheck's severities besides error and warning, always with a colon.
const TKindWord CppcheckKinds[] = {{"style", lkHint},
                                   {"performance", lkHint},
                                   {"portability", lkHint},
                                   {"information", lkNote}};
// The kinds that begin a diagnostic of rustc and of TypeScript's --pretty.
const TKindWord RustKinds[] = {
    {"error", lkError}, {"warning", lkWarning}, {"note", lkNote}, {"help", lkNote}};
const TKindWord TypeScriptKinds[] = {
    {"error", lkError}, {"warning", lkWarning}, {"message", lkNote}};
// ESLint's and ShellCheck's words for their kinds.
const TKindWord EslintKinds[] = {{"error", lkError}, {"warning", lkWarning}};
const TKindWord ShellCheckKinds[] = {
    {"error", lkError}, {"warning", lkWarning}, {"info", lkNote}, {"style", lkHint}};

// Whether C is one of the characters of Set (never the end of the line's
// NUL).
bool IsOneOf(char C, const char* Set) {
  for (; *Set; ++Set)
    if (*Set == C) return true;
  return false;
}

// A kind word at P followed by one of the characters in Then, or by the end
// of the line where EndToo.
template <size_t N>
const TKindWord* TakeKind(TText S, size_t& P, const TKindWord (&Words)[N], const char* Then,
                          bool EndToo = false) {
  if (P >= S.size()) return nullptr;  // no word is empty
  char First = Lower(S[P]);
  for (const TKindWord& K : Words) {
    size_t Len = K.Word.size();
    if (First != K.Word[0] || S.size() - P < Len) continue;
    bool Same = true;
    for (size_t I = 1; Same && I < Len; ++I) Same = Lower(S[P + I]) == K.Word[I];
    size_t After = P + Len;
    bool Follows = After == S.size() ? EndToo : IsOneOf(S[After], Then);
    if (!Same || !Follows) continue;
    P = After;
    return &K;
  }
  return nullptr;
}

// "[CODE]:" after a kind word at P (rustc's "error[E0425]:"): the code, and
// P after the colon.
bool TakeCode(TText S, size_t& P, TText& Code) {
  size_t Q = P;
  if (!TakeChar(S, Q, '[')) return false;
  size_t Close = S.find(']', Q);
  if (Close == npos || Close == Q || Close + 1 >= S.size() || S[Close + 1] != ':') return false;
  Code = S.substr(Q, Close - Q);
  P = Close + 2;
  return true;
}

// "CODE: text", or the text alone, into To.
void SetCodeAndText(std::string& To, TText Code, TText Text) {
  if (Code.empty()) return Assign(To, Text);
  Assign(To, Code);
  To += ": ";
  To.append(Text.data(), Text.size());
}

// A Python-style exception or warning class at the start of Text, alone or
// before ": " ("AssertionError", "ValueError: bad value", "DeprecationWarning: x").
bool PythonClass(TText Text, TVXLocationKind& Kind) {
  size_t End = 0;
  while (End < Text.size() && (IsLetter(Text[End]) || IsDigit(Text[End]) || Text[End] == '_' ||
                               Text[End] == '.'))
    ++End;
  if (End < Text.size() && !StartsWith(Text.substr(End), ": ")) return false;
  TText Name = Text.substr(0, End);
  if (EndsWith(Name, "Error") || EndsWith(Name, "Exception")) Kind = lkError;
  else if (EndsWith(Name, "Warning")) Kind = lkWarning;
  else return false;
  return true;
}

// The kind that a GNU-style message states, taken off it: "error: ...",
// cppcheck's "style: ...", cargo's short "error[E0425]: ...", the linker's
// "undefined reference", make's "*** ...  Stop.", a Python exception.
void SetMessageKind(TText Message, TVXToolLocation& Loc) {
  size_t P = 0;
  const TKindWord* K = TakeKind(Message, P, GnuKinds, ":[", true);
  if (!K) K = TakeKind(Message, P, CppcheckKinds, ":[");
  if (K) {
    TText Code;
    if (!TakeCode(Message, P, Code) && !TakeChar(Message, P, ':') && P < Message.size()) {
      K = nullptr;  // "error[" without its "]:"
    } else {
      Loc.Kind = K->Kind;
      TText Rest = RestFrom(Message, P);
      if (Rest.empty() && Code.empty()) Assign(Loc.Text, Message);
      else SetCodeAndText(Loc.Text, Code, Rest);
      return;
    }
  }
  Assign(Loc.Text, Message);
  if (StartsWith(Message, "undefined reference") || StartsWith(Message, "multiple definition"))
    Loc.Kind = lkError;
  else if (StartsWith(Message, "*** ")) {
    Loc.Kind = EndsWith(Message, "Stop.") ? lkFatal : lkError;
    Assign(Loc.Text, Message.substr(4));
  } else if (!PythonClass(Message, Loc.Kind)) {
    Loc.Kind = lkInfo;
  }
}

// The first '(' at or after From that a digit follows: where a position in
// parentheses may begin.
size_t FindParenPosition(TText S, size_t From) {
  size_t Open = S.find('(', From);
  while (Open != npos && !(Open + 1 < S.size() && IsDigit(S[Open + 1]))) Open = S.find('(', Open + 1);
  return Open;
}

// NAME(LINE[,COLUMN])TAIL: the first position in parentheses whose tail
// Tail takes (reading from just after the ')' and setting the kind and
// text), with a file name before it. Open: FindParenPosition(S, 0).
template <typename TTail>
bool ParseParenForm(TText S, size_t Open, TFound& R, TTail Tail) {
  for (; Open != npos; Open = FindParenPosition(S, Open + 1)) {
    size_t P = Open;
    R.BadWhat = nullptr;
    if (!TakeParenPosition(S, P, R) || !Tail(P)) continue;
    if (!IsFileName(S.substr(0, Open))) return false;
    Assign(R.Loc.FileName, S.substr(0, Open));
    return true;
  }
  return false;
}

// Unit1.pas(12) Error: ...    Unit1.pas(12,5) Warning: ...  (dcc32, fpc)
// The progress lines "Unit1.pas(300)" without a kind are not locations.
bool ParsePascal(TText S, size_t Open, TFound& R) {
  return ParseParenForm(S, Open, R, [&](size_t P) {
    const TKindWord* K = TakeChar(S, P, ' ') ? TakeKind(S, P, PascalKinds, ":") : nullptr;
    if (!K || !TakeChar(S, P, ':')) return false;
    R.Loc.Kind = K->Kind;
    Assign(R.Loc.Text, RestFrom(S, P));
    return true;
  });
}

// The kind that the words of a bracket in the IDE's message view name:
// "[Error]", "[Pascal Fatal Error]", "[DCC Warning]", "[Linker Error]"; a
// bracket of another tool ("[VEXOSW IDE]") names none.
TVXLocationKind BracketKind(TText Words) {
  size_t Last = Words.find_last_of(' ');
  TText Word = Last == npos ? Words : Words.substr(Last + 1);
  size_t P = 0;
  const TKindWord* K = TakeKind(Word, P, PascalKinds, "", true);
  if (!K) return lkInfo;
  if (K->Kind == lkError) {
    for (size_t B = 0; B < Words.size();) {
      size_t E = std::min(Words.find(' ', B), Words.size());
      if (SameNoCase(Words.substr(B, E - B), "fatal")) return lkFatal;
      B = E + 1;
    }
  }
  return K->Kind;
}

// [Error] Unit1.pas(12): ...   [Pascal Warning] Unit1.pas(12): W1036 ...
// (the message view's lines, copied)
bool ParseMessageView(TText S, size_t Open, TFound& R) {
  if (S.empty() || S[0] != '[') return false;
  size_t Close = S.find(']');
  if (Close == npos || Close < 2 || Close + 1 >= S.size() || S[Close + 1] != ' ') return false;
  TText Rest = S.substr(Close + 2);
  Open = Open >= Close + 2 ? Open - (Close + 2) : FindParenPosition(Rest, 0);
  return ParseParenForm(Rest, Open, R, [&](size_t P) {
    if (!TakeChar(Rest, P, ':')) return false;
    R.Loc.Kind = BracketKind(S.substr(1, Close - 1));
    Assign(R.Loc.Text, RestFrom(Rest, P));
    return true;
  });
}

// a.cpp(12,5): error C2065: ...   a.cpp(12) : warning C4996: ...
// (cl, link, MSBuild, and the compilers that follow them; MSBuild's
// "1>" before a line is its build node)
bool ParseMicrosoft(TText S, size_t Open, TFound& R) {
  size_t Begin = 0;
  int64_t Node = 0;
  if (TakeNumber(S, Begin, Node) && TakeChar(S, Begin, '>')) SkipBlanks(S, Begin);
  else Begin = 0;
  TText Rest = S.substr(Begin);  // the node's digits and '>' hold no '('
  return ParseParenForm(Rest, Open - Begin, R, [&](size_t P) {
    TakeChar(Rest, P, ' ');
    if (!TakeChar(Rest, P, ':') || !TakeChar(Rest, P, ' ')) return false;
    SkipBlanks(Rest, P);
    const TKindWord* K = TakeKind(Rest, P, MicrosoftKinds, " :");
    if (!K) return false;
    R.Loc.Kind = K->Kind;
    SkipBlanks(Rest, P);
    if (TakeChar(Rest, P, ':')) SkipBlanks(Rest, P);
    Assign(R.Loc.Text, Rest.substr(P));
    return true;
  });
}

// pylint's "C0114: text": its kind by the letter; pylint counts columns
// from 0.
bool PylintKind(TText Message, TVXLocationKind& Kind) {
  if (Message.size() < 7 || Message[5] != ':' || Message[6] != ' ') return false;
  for (size_t I = 1; I < 5; ++I)
    if (!IsDigit(Message[I])) return false;
  switch (Message[0]) {
    case 'F': Kind = lkFatal; return true;
    case 'E': Kind = lkError; return true;
    case 'W': Kind = lkWarning; return true;
    case 'C': case 'R': Kind = lkHint; return true;
    case 'I': Kind = lkNote; return true;
  }
  return false;
}

// The form of the last search result read in the colon forms: what decides
// a line that could be a grep match of a text that begins with digits and a
// colon, or a column-form result.
enum TColonForm : uint8_t { cfNone, cfGrep, cfColumns };

const char PascalName[] = "Pascal compiler";
const char MessageViewName[] = "IDE message view";
const char MicrosoftName[] = "Microsoft";
const char GnuName[] = "GNU";
const char GrepName[] = "GNU without column, or grep -n";
const char ColumnsName[] = "rg/ag --vimgrep, git grep --column";
const char TypeScriptName[] = "TypeScript --pretty";
const char PylintName[] = "pylint";

// The colon forms, from the name on (Colon: NameEnd):
//   a.c:12:5: error: ...      GNU (gcc, clang, fpc -vr, cppcheck, mypy ...), the column
//                             followed by a blank or the end of the line
//   a.ts:12:5 - error TS...   TypeScript's --pretty
//   a.c:12:5:text             a search result with its column (rg/ag --vimgrep, git grep
//                             --column); one whose text begins with a digit could be a
//                             grep match of "5:..." and is read in the form of the last
//                             search result read before it (grep when there was none)
//   a.c:12: message           GNU without a column, or grep -n: Unit1.pas:12:text
bool ParseColonForms(TText S, size_t Colon, TFound& R, TColonForm& Form) {
  if (Colon == npos || !IsFileName(S.substr(0, Colon))) return false;
  size_t P = Colon + 1;
  int64_t Line = 0, Column = 1;
  if (!TakePosition(S, P, Line, R, "line") || !TakeChar(S, P, ':')) return false;
  Assign(R.Loc.FileName, S.substr(0, Colon));
  size_t ColumnAt = P, Q = P;
  bool Digits = TakeNumber(S, Q, Column);
  TText Message;
  const TKindWord* TypeScriptKind = nullptr;
  if (Digits && TakeChar(S, Q, ':')) {
    if (Q == S.size() || IsSpaceOrTab(S[Q])) {
      R.Loc.Format = GnuName;
      Message = RestFrom(S, Q);
    } else if (!IsDigit(S[Q]) || Form == cfColumns) {
      R.Loc.Format = ColumnsName;
      Message = S.substr(Q);
    }
  } else if (Digits && TakeText(S, Q, " - ")) {
    TypeScriptKind = TakeKind(S, Q, TypeScriptKinds, " ");
    if (TypeScriptKind) R.Loc.Format = TypeScriptName;
  }
  if (!*R.Loc.Format) {
    R.Loc.Format = GrepName;
    if (Form == cfNone) Form = cfGrep;
    Column = 1;
    SetMessageKind(RestFrom(S, ColumnAt), R.Loc);
  } else {
    P = ColumnAt;
    TakePosition(S, P, Column, R, "column");
    if (R.Loc.Format == ColumnsName) Form = cfColumns;
    if (TypeScriptKind) {
      R.Loc.Kind = TypeScriptKind->Kind;
      Assign(R.Loc.Text, RestFrom(S, Q));
    } else if (R.Loc.Format == GnuName && PylintKind(Message, R.Loc.Kind)) {
      R.Loc.Format = PylintName;
      Assign(R.Loc.Text, Message);
      Column = std::min(Column + 1, TooBig);
    } else {
      SetMessageKind(Message, R.Loc);
    }
  }
  SetPosition(R.Loc, Line, Column);
  return true;
}

// "ld: ", "/usr/bin/ld: ", "ld.exe: ", "x86_64-linux-gnu-ld.bfd: ": the
// linker's name before its messages; the length of it, or 0 (Colon: NameEnd).
size_t LinkerPrefix(TText S, size_t Colon) {
  if (Colon == npos || Colon + 1 >= S.size() || S[Colon + 1] != ' ') return 0;
  TText Program = S.substr(0, Colon);
  for (char C : Program)
    if (IsSpaceOrTab(C)) return 0;
  size_t Slash = LastSlash(Program);
  if (Slash != npos) Program = Program.substr(Slash + 1);
  size_t Dash = Program.find_last_of('-');
  if (Dash != npos) Program = Program.substr(Dash + 1);
  if (Program != "ld" && !StartsWith(Program, "ld.")) return 0;
  return Colon + 2;
}

// The name of a location that a path of make's or fpc's applies to: not
// absolute (as JoinName in the client decides).
bool IsRelative(TText Name) {
  return !Name.empty() && !IsSlash(Name[0]) && !(Name.size() >= 2 && Name[1] == ':');
}

// make, make[1], gmake, mingw32-make.exe, /usr/bin/make, ninja.
bool IsMakeProgram(TText Program) {
  size_t Slash = LastSlash(Program);
  if (Slash != npos) Program = Program.substr(Slash + 1);
  if (EndsWith(Program, "]")) {
    size_t Open = Program.rfind('[');
    if (Open == npos) return false;
    for (size_t I = Open + 1; I + 1 < Program.size(); ++I)
      if (!IsDigit(Program[I])) return false;
    Program = Program.substr(0, Open);
  }
  if (EndsWith(Program, ".exe")) Program.remove_suffix(4);
  return EndsWith(Program, "make") || Program == "ninja";
}

const char RustName[] = "rustc";
const char PythonName[] = "Python traceback";
const char JavaName[] = "Java stack trace";
const char NodeName[] = "Node stack trace";
const char GoPanicName[] = "Go panic";
const char GoTestName[] = "go test";
const char EslintName[] = "eslint stylish";
const char ShellCheckName[] = "ShellCheck";
const char IncludeName[] = "GNU include chain";
const char LinkerName[] = "GNU linker";

// Every format's name, as SaveState numbers them.
const char* const FormatNames[] = {
    "",           PascalName,  MessageViewName, MicrosoftName,  GnuName,      GrepName,
    ColumnsName,  TypeScriptName, PylintName,   RustName,       PythonName,   JavaName,
    NodeName,     GoPanicName, GoTestName,      EslintName,     ShellCheckName, IncludeName,
    LinkerName};

struct TTableFormat {
  const char* Name;
  bool (*Parse)(TText S, size_t Open, TFound& R);  // Open: FindParenPosition(S, 0)
};

// The formats with a name in parentheses, tried before the colon forms:
// their message text may hold colons and digits that the colon forms would
// take for a position.
const TTableFormat ParenFormats[] = {
    {PascalName, ParsePascal},
    {MessageViewName, ParseMessageView},
    {MicrosoftName, ParseMicrosoft},
};

// Java: "pkg.Main.check(Main.java:5)", with a module or class loader before
// a '/'; the file is named below its package's folder.
bool ReadJavaFrame(TText F, TFound& R) {
  size_t Open = F.find('(');
  if (Open == npos || F.back() != ')' || F.substr(0, Open).find(' ') != npos) return false;
  TText Where = F.substr(Open + 1, F.size() - Open - 2);
  if (HasFolder(Where) || !SplitPlace(Where, false, R)) return false;
  TText Method = F.substr(0, Open);
  size_t Slash = Method.rfind('/');
  if (Slash != npos) Method = Method.substr(Slash + 1);
  size_t Dot = Method.rfind('.');
  size_t ClassDot = Dot == npos || Dot == 0 ? npos : Method.rfind('.', Dot - 1);
  if (ClassDot != npos) {
    std::string Folder(Method.substr(0, ClassDot));
    std::replace(Folder.begin(), Folder.end(), '.', '/');
    R.Loc.FileName = Folder + "/" + R.Loc.FileName;
  }
  Assign(R.Loc.Text, Method);
  R.Loc.Format = JavaName;
  return true;
}

// Node: "parse (/x/app.js:2:20)", "/x/app.js:6:19", "f (file:///x/app.mjs:1:7)".
bool ReadNodeFrame(TText F, TFound& R) {
  TText Function, Where = F;
  size_t Open = F.rfind(" (");
  if (F.back() == ')' && Open != npos) {
    Function = F.substr(0, Open);
    Where = F.substr(Open + 2, F.size() - Open - 3);
  }
  if (StartsWith(Where, "file://")) {
    Where.remove_prefix(7);
    if (Where.size() > 3 && Where[0] == '/' && Where[2] == ':') Where.remove_prefix(1);
  }
  if (!SplitPlace(Where, true, R)) return false;
  Assign(R.Loc.Text, Function);
  R.Loc.Format = NodeName;
  return true;
}

}  // namespace

// What the reader keeps between lines, and the parser that reads each
// whole line with it; on cache lines of its own (TFound).
struct alignas(64) TVXToolOutputReader::TState {
  TSink Found;
  TNoteSink Notes;

  // Decoding.
  enum TEncoding : uint8_t { enUndecided, enBytes, enUtf8, enUtf16LE, enUtf16BE };
  TEncoding Encoding = enUndecided;
  unsigned char Head[3] = {};  // the first bytes, while they may be a byte-order mark
  size_t HeadSize = 0;
  int OddByte = -1;    // the first byte of a UTF-16 unit
  uint32_t High = 0;   // a high surrogate waiting for its low one

  // The escape sequence being removed.
  enum TEscape : uint8_t { esText, esEscape, esIntermediate, esCsi, esString, esStringEscape };
  TEscape Escape = esText;

  // The current line, escapes removed, at most LineMax bytes, when it is
  // not read where it stands in the block fed (it has escapes, or goes on
  // into the next block).
  std::string Line;
  bool Long = false;  // the current line had more
  uint64_t Read = 0, LineEnd = 0, LineNo = 0;
  size_t Count = 0;

  // The parser's state: all of it in SaveState.
  // The line before: where it stands in the block being fed, or its first
  // HeldMax + 1 bytes in Prev (no more is used).
  TText PrevText;
  bool PrevInBlock = false;
  std::string Prev;
  bool PrevLong = false;
  TColonForm ColonForm = cfNone;
  bool InChain = false;          // an include chain goes on ("In file included from x:1,")
  int Diag = -1;                 // the kind of the rustc diagnostic being read, or -1
  std::string DiagText;
  bool HasFrame = false;         // a Python frame waits for the next line
  TVXToolLocation Frame;
  bool InFrames = false;         // the line before was a frame of a Node or Java stack
  bool GoStack = false;          // in a goroutine's stack
  TVXLocationKind FrameKind = lkNote;  // what the next frame of a stack is
  std::string StackText;         // the message its first frame gets
  bool GoFailed = false;         // below go test's "--- FAIL:"
  std::string EslintFile;
  std::string ShellFile;         // ShellCheck's "In FILE line N:"
  int32_t ShellLine = 0;
  std::vector<std::string> Dirs;  // make's directories, innermost last; "" where unusable
  size_t DirsLost = 0;            // directories entered past DirsMax, not kept
  std::vector<std::string> Units;  // names fpc gave with their folder, newest last

  // The locations of the current line, Out[Next, OutSize) not yet handed
  // out; a line is read into Out[OutSize] (Fresh), which the location stays
  // in when it is one. The places keep the memory of their strings: a
  // location takes no memory of its own, line after line.
  std::vector<std::unique_ptr<TFound>> Out;
  size_t OutSize = 0, Next = 0;
  std::string Joined;  // a name below make's directory

  void Note(const std::string& Text) {
    if (Notes) Notes(LineNo, Text);
  }

  void Deliver() {
    while (Next < OutSize) {
      TVXToolLocation& L = Out[Next++]->Loc;
      L.Index = Count++;
      Found(L);
    }
    OutSize = Next = 0;
  }

  // The place the next location is read into, empty.
  TFound& Fresh() {
    if (OutSize == Out.size()) Out.push_back(std::make_unique<TFound>());
    TFound& R = *Out[OutSize];
    Clear(R);
    return R;
  }

  // L handed on: the location read into Fresh stays where it is; another
  // (a frame kept from the lines before) exchanges its memory with that
  // place, which holds no location then.
  void Push(TVXToolLocation& L) {
    if (OutSize == Out.size()) Out.push_back(std::make_unique<TFound>());
    TVXToolLocation& Place = Out[OutSize++]->Loc;
    if (&Place != &L) std::swap(Place, L);
  }

  // A location found: its name placed below make's directory.
  void Emit(TVXToolLocation& L) {
    if (IsRelative(L.FileName) && !Dirs.empty() && !DirsLost && !Dirs.back().empty()) {
      const std::string& Dir = Dirs.back();
      bool Back = Dir.find('\\') != npos && Dir.find('/') == npos;
      Joined = Dir;
      if (!IsSlash(Joined.back())) Joined += Back ? '\\' : '/';
      Joined += L.FileName;
      L.FileName.swap(Joined);
    }
    Push(L);
  }

  // A location whose numbers are in range; a note for one that is not.
  void EmitFound(TFound& R) {
    if (R.BadWhat) {
      Note("the " + std::string(R.BadWhat) + " number " + std::string(R.Bad) +
           " is out of range (at most 2147483647); the line is not read as a location");
      return;
    }
    Emit(R.Loc);
  }

  TText HeldPrev() const { return Cut(PrevText, HeldMax); }
  // The line before, copied from the block before the block goes away.
  void KeepPrev() {
    if (!PrevInBlock) return;
    Prev.assign(PrevText.data(), std::min(PrevText.size(), HeldMax + 1));
    PrevText = Prev;
    PrevInBlock = false;
  }

  void AddText(const char* B, const char* E);
  void Append(const char* B, const char* E);
  void TakeLine();
  void TakeLine(TText InBlock);
  void ReadWhole(TText S);
  void LineDone(size_t Size);
  void FeedBytes(const char* Data, size_t Size);
  void FeedUtf16(const char* Data, size_t Size);
  void Decide(bool AtEnd);
  void FlushFrame(TVXLocationKind Kind, std::string Text);

  void ReadLine(TText S);
  bool ReadDirectory(TText T);
  bool ReadCompiling(TText T, size_t Indent);
  bool ReadIncludeChain(TText T, size_t Indent, bool WasChain);
  bool ReadRust(TText T, size_t Indent);
  bool ReadPython(TText T, size_t Indent);
  bool ReadStackFrame(TText T, size_t Indent, bool WasInFrames);
  bool ReadGo(TText S, TText T, size_t Indent);
  bool ReadEslint(TText T, size_t Indent);
  bool ReadShellCheck(TText T, size_t Indent);
  void ReadTable(TText T, size_t Indent);
  void SecondPlace(TText Message);
};

void TVXToolOutputReader::TState::Append(const char* B, const char* E) {
  if (Long) return;
  size_t Room = LineMax - Line.size(), Size = static_cast<size_t>(E - B);
  if (Size > Room) {
    Size = Room;
    Long = true;
  }
  Line.append(B, Size);
}

// Text of the current line; escape sequences (ECMA-48: CSI, OSC and the
// other strings, two-byte and intermediate forms) are left out.
void TVXToolOutputReader::TState::AddText(const char* B, const char* E) {
  while (B < E && !Long) {
    if (Escape == esText) {
      const void* X = std::memchr(B, 0x1B, static_cast<size_t>(E - B));
      const char* Stop = X ? static_cast<const char*>(X) : E;
      Append(B, Stop);
      if (!X) return;
      B = Stop + 1;
      Escape = esEscape;
      continue;
    }
    unsigned char C = static_cast<unsigned char>(*B++);
    bool Text = false;  // C ends the sequence and is text itself
    switch (Escape) {
      case esEscape:
        if (C == '[') Escape = esCsi;
        else if (C == ']' || C == 'P' || C == 'X' || C == '^' || C == '_') Escape = esString;
        else if (C >= 0x20 && C <= 0x2F) Escape = esIntermediate;
        else if (C >= 0x30 && C <= 0x7E) Escape = esText;
        else if (C != 0x1B) Text = true;
        break;
      case esIntermediate:
        if (C >= 0x30 && C <= 0x7E) Escape = esText;
        else if (C == 0x1B) Escape = esEscape;
        else if (C < 0x20 || C > 0x2F) Text = true;
        break;
      case esCsi:
        if (C >= 0x40 && C <= 0x7E) Escape = esText;
        else if (C == 0x1B) Escape = esEscape;
        else if (C < 0x20 || C > 0x3F) Text = true;
        break;
      case esString:
        if (C == 0x07) Escape = esText;
        else if (C == 0x1B) Escape = esStringEscape;
        break;
      case esStringEscape:
        if (C == '\\') {
          Escape = esText;
        } else {
          Escape = esEscape;
          --B;
        }
        break;
      case esText: break;
    }
    if (Text) {
      Escape = esText;
      --B;
    }
  }
}

void TVXToolOutputReader::TState::FeedBytes(const char* Data, size_t Size) {
  const char* End = Data + Size;
  while (Data < End) {
    // A whole line in the block, without escape sequences, is read where it
    // stands; the others are gathered in Line.
    if (Line.empty() && !Long && Escape == esText) {
      const char* Stop = VXFindLineStop(Data, End);
      if (Stop < End && *Stop == '\n' && static_cast<size_t>(Stop - Data) <= LineMax) {
        Read += static_cast<uint64_t>(Stop + 1 - Data);
        TakeLine(TText(Data, static_cast<size_t>(Stop - Data)));
        Data = Stop + 1;
        continue;
      }
    }
    const void* Break = std::memchr(Data, '\n', static_cast<size_t>(End - Data));
    const char* Stop = Break ? static_cast<const char*>(Break) : End;
    AddText(Data, Stop);
    Read += static_cast<uint64_t>((Break ? Stop + 1 : End) - Data);
    if (!Break) break;
    TakeLine();
    Data = Stop + 1;
  }
  KeepPrev();
}

void TVXToolOutputReader::TState::FeedUtf16(const char* Data, size_t Size) {
  char Buf[1024];
  size_t N = 0;
  auto Flush = [&] {
    AddText(Buf, Buf + N);
    N = 0;
  };
  auto Put = [&](uint32_t C) {
    if (N + 4 > sizeof Buf) Flush();
    if (C < 0x80) {
      Buf[N++] = static_cast<char>(C);
    } else if (C < 0x800) {
      Buf[N++] = static_cast<char>(0xC0 | (C >> 6));
      Buf[N++] = static_cast<char>(0x80 | (C & 0x3F));
    } else if (C < 0x10000) {
      Buf[N++] = static_cast<char>(0xE0 | (C >> 12));
      Buf[N++] = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Buf[N++] = static_cast<char>(0x80 | (C & 0x3F));
    } else {
      Buf[N++] = static_cast<char>(0xF0 | (C >> 18));
      Buf[N++] = static_cast<char>(0x80 | ((C >> 12) & 0x3F));
      Buf[N++] = static_cast<char>(0x80 | ((C >> 6) & 0x3F));
      Buf[N++] = static_cast<char>(0x80 | (C & 0x3F));
    }
  };
  for (size_t I = 0; I < Size; ++I) {
    unsigned B = static_cast<unsigned char>(Data[I]);
    if (OddByte < 0) {
      OddByte = static_cast<int>(B);
      continue;
    }
    uint32_t Unit = Encoding == enUtf16LE ? (B << 8) | static_cast<unsigned>(OddByte)
                                          : (static_cast<unsigned>(OddByte) << 8) | B;
    OddByte = -1;
    Read += 2;
    if (High) {
      uint32_t H = High;
      High = 0;
      if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
        Put(0x10000 + ((H - 0xD800) << 10) + (Unit - 0xDC00));
        continue;
      }
      Put(0xFFFD);
    }
    if (Unit >= 0xD800 && Unit <= 0xDBFF) {
      High = Unit;
    } else if (Unit >= 0xDC00 && Unit <= 0xDFFF) {
      Put(0xFFFD);
    } else if (Unit == '\n') {
      Flush();
      TakeLine();
    } else {
      Put(Unit);
    }
  }
  Flush();
}

// Whether the first bytes are a byte-order mark; once known, they are read
// as what they are.
void TVXToolOutputReader::TState::Decide(bool AtEnd) {
  static const unsigned char Utf8Mark[] = {0xEF, 0xBB, 0xBF}, LE[] = {0xFF, 0xFE},
                             BE[] = {0xFE, 0xFF};
  struct {
    const unsigned char* Mark;
    size_t Size;
    TEncoding Encoding;
  } const Marks[] = {{Utf8Mark, 3, enUtf8}, {LE, 2, enUtf16LE}, {BE, 2, enUtf16BE}};
  bool Maybe = false;
  for (const auto& M : Marks) {
    size_t N = std::min(HeadSize, M.Size);
    if (std::memcmp(Head, M.Mark, N) != 0) continue;
    if (N < M.Size) {
      Maybe = true;
      continue;
    }
    Encoding = M.Encoding;
    Read += M.Size;
    size_t Rest = HeadSize - M.Size;
    HeadSize = 0;
    if (Encoding == enUtf8) FeedBytes(reinterpret_cast<const char*>(Head + M.Size), Rest);
    else FeedUtf16(reinterpret_cast<const char*>(Head + M.Size), Rest);
    return;
  }
  if (Maybe && !AtEnd) return;
  Encoding = enBytes;
  size_t Size = HeadSize;
  HeadSize = 0;
  FeedBytes(reinterpret_cast<const char*>(Head), Size);
}

// The line gathered in Line.
void TVXToolOutputReader::TState::TakeLine() {
  if (!Line.empty() && Line.back() == '\r') Line.pop_back();
  ReadWhole(Line);
  Prev.swap(Line);
  PrevText = Prev;
  PrevInBlock = false;
  LineDone(Prev.size());
}

// A line read where it stands in the block being fed.
void TVXToolOutputReader::TState::TakeLine(TText InBlock) {
  if (!InBlock.empty() && InBlock.back() == '\r') InBlock.remove_suffix(1);
  ReadWhole(InBlock);
  PrevText = InBlock;
  PrevInBlock = true;
  LineDone(InBlock.size());
}

void TVXToolOutputReader::TState::ReadWhole(TText S) {
  LineEnd = Read;
  ++LineNo;
  if (Long)
    Note("longer than " + std::to_string(LineMax) + " bytes: read up to there");
  ReadLine(S);
}

// After the line was read, and became the line before.
void TVXToolOutputReader::TState::LineDone(size_t Size) {
  PrevLong = Size > HeldMax;
  Line.clear();
  Long = false;
  Escape = esText;
  Deliver();
}

void TVXToolOutputReader::TState::FlushFrame(TVXLocationKind Kind, std::string Text) {
  HasFrame = false;
  Frame.Kind = Kind;
  if (Kind == lkError) Frame.Text = std::move(Text);
  Push(Frame);  // placed below make's directory when it was read
  Frame = TVXToolLocation();
}

void TVXToolOutputReader::TState::ReadLine(TText S) {
  size_t Indent = 0;
  SkipBlanks(S, Indent);
  TText T = S.substr(Indent);
  bool WasChain = InChain, WasInFrames = InFrames;
  InChain = InFrames = false;

  // A Python traceback ends with the exception, at the start of a line.
  if (HasFrame && !T.empty() && Indent == 0) FlushFrame(lkError, Held(T));
  if (T.empty()) {
    Diag = -1;
    EslintFile.clear();
    GoStack = false;
    return;
  }
  if (Indent == 0 && !StartsWith(T, "--- ")) GoFailed = false;
  // Each reader is asked only about a line that begins (or ends) as its
  // forms do, which it checks again: most lines are for the table.
  char First = T[0], Low = Lower(First);
  bool Indented = Indent > 0;
  bool RustStart = Indented ? First == '-' || First == ':'
                            : Low == 'e' || Low == 'w' || Low == 'n' || Low == 'h';
  if ((T.back() == '\'' && ReadDirectory(T)) || (First == 'C' && ReadCompiling(T, Indent)) ||
      ((First == 'I' || First == 'f') && ReadIncludeChain(T, Indent, WasChain)) ||
      (RustStart && ReadRust(T, Indent)) || (Indented && First == 'F' && ReadPython(T, Indent)) ||
      (Indented && (First == 'a' || First == '.') && ReadStackFrame(T, Indent, WasInFrames)) ||
      ((First == '-' || First == 'p' || First == 'f' || First == 'g' || S[0] == '\t') &&
       ReadGo(S, T, Indent)) ||
      (Indented && IsDigit(First) && ReadEslint(T, Indent)) ||
      ((First == 'I' || First == '^') && ReadShellCheck(T, Indent)))
    return;
  ReadTable(T, Indent);
}

// make[1]: Entering directory '/x/sub'    make[1]: Leaving directory '/x/sub'
// ninja: Entering directory `build'
bool TVXToolOutputReader::TState::ReadDirectory(TText T) {
  if (T.back() != '\'') return false;
  size_t Colon = T.find(": ");
  if (Colon == npos) return false;
  size_t P = Colon + 2;
  bool Enter = TakeText(T, P, "Entering directory ");
  if ((!Enter && !TakeText(T, P, "Leaving directory ")) || !IsMakeProgram(T.substr(0, Colon)))
    return false;
  TText Quoted = T.substr(P);
  if (Quoted.size() < 2 || (Quoted[0] != '\'' && Quoted[0] != '`') || Quoted.back() != '\'')
    return false;
  TText Dir = Quoted.substr(1, Quoted.size() - 2);
  if (!Enter) {
    if (DirsLost) --DirsLost;
    else if (!Dirs.empty()) Dirs.pop_back();
  } else if (Dirs.size() == DirsMax) {
    if (!DirsLost++)
      Note("directories nested more than " + std::to_string(DirsMax) +
           " deep: names below them are read as written");
  } else if (Dir.size() > HeldMax || !IsFileName(Dir)) {
    Note("directory name not kept (longer than " + std::to_string(HeldMax) +
         " bytes, or not a name): names below it are read as written");
    Dirs.emplace_back();
  } else {
    Dirs.emplace_back(Dir);
  }
  return true;
}

// fpc's "Compiling ./lib/helpers.pas": the folder of the unit it names
// later by its bare name ("helpers.pas(14,21) Warning: ...").
bool TVXToolOutputReader::TState::ReadCompiling(TText T, size_t Indent) {
  size_t P = 0;
  if (Indent > 0 || T[0] != 'C' || !TakeText(T, P, "Compiling ")) return false;
  TText Name = TrimRight(T.substr(P));
  if (!HasFolder(Name) || Name.size() > HeldMax || !IsFileName(Name)) return true;
  TText Base = Name.substr(LastSlash(Name) + 1);
  for (size_t I = 0; I < Units.size(); ++I) {
    TText U = Units[I];
    if (SameNoCase(U.substr(LastSlash(U) + 1), Base)) {
      Units.erase(Units.begin() + static_cast<std::ptrdiff_t>(I));
      break;
    }
  }
  if (Units.size() == UnitsMax) Units.erase(Units.begin());
  Units.emplace_back(Name);
  return true;
}

// In file included from a.h:2,        (gcc; clang repeats the words on each line)
//                  from main.c:1:
bool TVXToolOutputReader::TState::ReadIncludeChain(TText T, size_t Indent, bool WasChain) {
  size_t P = 0;
  if (T[0] != 'I' && T[0] != 'f') return false;
  if (!(Indent == 0 && TakeText(T, P, "In file included from ")) &&
      !(WasChain && Indent > 0 && TakeText(T, P, "from ")))
    return false;
  TText Place = T.substr(P);
  if (Place.empty() || (Place.back() != ',' && Place.back() != ':')) return false;
  InChain = Place.back() == ',';
  TFound& R = Fresh();
  if (!SplitPlace(Place.substr(0, Place.size() - 1), true, R)) return true;
  R.Loc.Kind = lkNote;
  R.Loc.Text = "In file included from";
  R.Loc.Format = IncludeName;
  EmitFound(R);
  return true;
}

// error[E0425]: cannot find value `x` in this scope
//  --> src/main.rs:6:28
//   ::: another/file.rs:3:1     (a place of the same diagnostic in another file)
bool TVXToolOutputReader::TState::ReadRust(TText T, size_t Indent) {
  size_t P = 0;
  if (Indent == 0) {
    const TKindWord* K = TakeKind(T, P, RustKinds, ":[");
    TText Code;
    if (!K || (!TakeCode(T, P, Code) && !TakeChar(T, P, ':')) || !TakeChar(T, P, ' '))
      return false;
    Diag = K->Kind;
    SetCodeAndText(DiagText, Code, RestFrom(T, P));
    DiagText.resize(Cut(DiagText, HeldMax).size());
    return true;
  }
  bool Main = TakeText(T, P, "--> ");
  if (!Main && !TakeText(T, P, "::: ")) return false;
  TFound& R = Fresh();
  if (!SplitPlace(TrimRight(T.substr(P)), true, R)) return false;
  R.Loc.Kind = Diag < 0 ? lkInfo : Main ? static_cast<TVXLocationKind>(Diag) : lkNote;
  if (Diag >= 0) R.Loc.Text = DiagText;
  R.Loc.Format = RustName;
  EmitFound(R);
  return true;
}

//   File "/x/tb.py", line 12, in report       (the innermost frame, the last, is the error)
bool TVXToolOutputReader::TState::ReadPython(TText T, size_t Indent) {
  size_t P = 0;
  if (Indent == 0 || T[0] != 'F' || !TakeText(T, P, "File \"")) return false;
  size_t Close = T.find("\", line ", P);
  if (Close == npos) return false;
  TText Name = T.substr(P, Close - P);
  P = Close + 8;
  TFound R;  // not Fresh: the frame before goes there
  int64_t Line = 0;
  if (!TakePosition(T, P, Line, R, "line")) return false;
  TText Function;
  if (P < T.size()) {
    if (!TakeText(T, P, ", in ")) return false;
    Function = T.substr(P);
  }
  if (!IsFileName(Name)) return true;  // "<frozen runpy>", "<string>"
  if (R.BadWhat) {
    EmitFound(R);
    return true;
  }
  if (HasFrame) FlushFrame(lkNote, "");
  Assign(R.Loc.FileName, Name);
  SetPosition(R.Loc, Line, 1);
  if (!Function.empty()) {
    R.Loc.Text = "in ";
    R.Loc.Text += Cut(Function, HeldMax);
  }
  R.Loc.Format = PythonName;
  Emit(R.Loc);
  std::swap(Frame, Out[--OutSize]->Loc);
  HasFrame = true;
  return true;
}

//     at parse (/x/app.js:2:20)         Node; the first frame of a stack is the error,
//     at pkg.Main.check(Main.java:5)    Java; with the line before the stack as its text
bool TVXToolOutputReader::TState::ReadStackFrame(TText T, size_t Indent, bool WasInFrames) {
  size_t P = 0;
  if (Indent == 0 || (T[0] != 'a' && T[0] != '.')) return false;
  if (TakeText(T, P, "... ") && EndsWith(T, " more")) {  // Java's "... 3 more"
    InFrames = WasInFrames;
    return WasInFrames;
  }
  P = 0;
  if (!TakeText(T, P, "at ")) return false;
  InFrames = true;
  if (!WasInFrames) {
    FrameKind = lkError;
    Hold(StackText, TrimRight(RestFrom(HeldPrev(), 0)));
  }
  TText F = TrimRight(T.substr(P));
  TFound& R = Fresh();
  if (F.empty()) return true;
  if (!ReadJavaFrame(F, R)) {
    Clear(R);
    if (!ReadNodeFrame(F, R)) return true;
  }
  R.Loc.Kind = FrameKind;
  if (FrameKind == lkError) R.Loc.Text = StackText;
  if (!R.BadWhat) FrameKind = lkNote;
  EmitFound(R);
  return true;
}

// panic: runtime error: index out of range [5] with length 3
//
// goroutine 1 [running]:
// main.pick(...)
//         /x/main.go:4              the first frame of the panicking goroutine is the error
// main.main()
//         /x/main.go:8 +0x1d
// and go test's "--- FAIL: TestAdd (0.00s)" before the failures of a test.
bool TVXToolOutputReader::TState::ReadGo(TText S, TText T, size_t Indent) {
  size_t P = 0;
  if (T[0] != '-' && T[0] != 'p' && T[0] != 'f' && T[0] != 'g' && S[0] != '\t') return false;
  if (StartsWith(T, "--- ")) {
    if (StartsWith(T, "--- FAIL: ")) GoFailed = true;
    else if (StartsWith(T, "--- PASS: ") || StartsWith(T, "--- SKIP: ")) GoFailed = false;
    else return false;
    return true;
  }
  if (Indent == 0) {
    if (StartsWith(T, "panic: ") || StartsWith(T, "fatal error: ")) {
      Hold(StackText, T);
      return true;
    }
    if (!TakeText(T, P, "goroutine ") || !EndsWith(T, "]:")) return false;
    GoStack = true;
    FrameKind = StackText.empty() ? lkNote : lkError;
    return true;
  }
  if (!GoStack || S[0] != '\t') return false;
  TText Where = TrimRight(T);
  size_t Plus = Where.rfind(" +0x");
  if (Plus != npos) Where = Where.substr(0, Plus);
  TFound& R = Fresh();
  if (!SplitPlace(Where, false, R)) return false;
  R.Loc.Kind = FrameKind;
  if (FrameKind == lkError) R.Loc.Text = StackText;
  else Assign(R.Loc.Text, TrimRight(HeldPrev()));
  R.Loc.Format = GoPanicName;
  if (!R.BadWhat && FrameKind == lkError) {
    FrameKind = lkNote;
    StackText.clear();
  }
  EmitFound(R);
  return true;
}

// /x/src/app.js                          the file, alone on its line
//   3:7  error  'x' is not defined  no-undef
bool TVXToolOutputReader::TState::ReadEslint(TText T, size_t Indent) {
  if (Indent == 0 || !IsDigit(T[0])) return false;
  size_t P = 0;
  int64_t Line = 0, Column = 0;
  TFound& R = Fresh();
  if (!TakePosition(T, P, Line, R, "line") || !TakeChar(T, P, ':') ||
      !TakePosition(T, P, Column, R, "column") || P >= T.size() || !IsSpaceOrTab(T[P]))
    return false;
  SkipBlanks(T, P);
  const TKindWord* K = TakeKind(T, P, EslintKinds, " \t");
  if (!K) return false;
  TText Name = HeldPrev();
  if (!PrevLong && !Name.empty() && !IsSpaceOrTab(Name[0]) && IsFileName(Name)) EslintFile = Name;
  else if (EslintFile.empty()) return false;
  R.Loc.FileName = EslintFile;
  SetPosition(R.Loc, Line, Column);
  R.Loc.Kind = K->Kind;
  Assign(R.Loc.Text, TrimRight(RestFrom(T, P)));
  R.Loc.Format = EslintName;
  EmitFound(R);
  return true;
}

// In deploy.sh line 3:
// for f in $(ls *.txt); do
//          ^---------^ SC2045 (error): Iterating over ls output is fragile.
bool TVXToolOutputReader::TState::ReadShellCheck(TText T, size_t Indent) {
  size_t P = 0;
  if (T[0] != 'I' && T[0] != '^') return false;
  if (Indent == 0 && TakeText(T, P, "In ") && EndsWith(T, ":")) {
    size_t At = T.rfind(" line ");
    if (At == npos || At < P) return false;
    TText Name = T.substr(P, At - P);
    size_t Q = At + 6;
    int64_t Line = 0;
    TFound& R = Fresh();
    if (!TakePosition(T, Q, Line, R, "line") || Q + 1 != T.size() || !IsFileName(Name))
      return false;
    ShellFile.clear();
    if (R.BadWhat) EmitFound(R);
    else if (Name.size() <= HeldMax) {
      ShellFile = Name;
      ShellLine = static_cast<int32_t>(Line);
    }
    return true;
  }
  if (ShellFile.empty() || T[0] != '^') return false;
  P = 1;
  while (P < T.size() && T[P] == '-') ++P;
  TakeChar(T, P, '^');
  int64_t Code = 0;
  size_t CodeAt = P + 1;
  if (!TakeText(T, P, " SC") || !TakeNumber(T, P, Code) || !TakeText(T, P, " (")) return false;
  const TKindWord* K = TakeKind(T, P, ShellCheckKinds, ")");
  if (!K || !TakeText(T, P, "): ")) return false;
  TFound& R = Fresh();
  R.Loc.FileName = ShellFile;
  SetPosition(R.Loc, ShellLine, static_cast<int64_t>(Indent) + 1);
  R.Loc.Kind = K->Kind;
  SetCodeAndText(R.Loc.Text, T.substr(CodeAt, T.find(' ', CodeAt) - CodeAt), T.substr(P));
  R.Loc.Format = ShellCheckName;
  Emit(R.Loc);
  return true;
}

// The one-line formats, tried in turn; the first that takes the line wins.
void TVXToolOutputReader::TState::ReadTable(TText T, size_t Indent) {
  TFound& R = Fresh();
  bool Taken = false, Tried = false;  // Tried: R may hold what a format read
  // Each of these has its position in parentheses.
  size_t Open = FindParenPosition(T, 0);
  if (Open != npos) {
    for (const TTableFormat& F : ParenFormats) {
      if (Tried) Clear(R);
      Tried = true;
      if (F.Parse(T, Open, R)) {
        R.Loc.Format = F.Name;
        Taken = true;
        break;
      }
    }
  }
  if (!Taken) {
    size_t Colon = NameEnd(T);
    if (Colon == npos) return;
    if (Tried) Clear(R);
    size_t Linker = LinkerPrefix(T, Colon);
    TText Rest = T.substr(Linker);
    Taken = ParseColonForms(Rest, Linker ? NameEnd(Rest) : Colon, R, ColonForm);
  }
  if (!Taken) return;
  if (R.Loc.Format == PascalName && !Units.empty() && !HasFolder(R.Loc.FileName)) {
    for (size_t I = Units.size(); I-- > 0;) {
      TText U = Units[I];
      if (SameNoCase(U.substr(LastSlash(U) + 1), R.Loc.FileName)) {
        R.Loc.FileName = Units[I];
        break;
      }
    }
  }
  if (GoFailed && Indent > 0 && R.Loc.Kind == lkInfo) {
    R.Loc.Kind = lkError;
    R.Loc.Format = GoTestName;
  }
  bool Twice = StartsWith(R.Loc.Text, "multiple definition of");
  if (Twice || StartsWith(R.Loc.Text, "undefined reference")) R.Loc.Format = LinkerName;
  std::string Message = Twice ? R.Loc.Text : std::string();
  if (Twice) R.Loc.Text.resize(std::min(R.Loc.Text.size(), R.Loc.Text.find("; ")));
  EmitFound(R);
  if (Twice && !R.BadWhat) SecondPlace(Message);
}

// The linker's "...; a.o:/x/a.c:1: first defined here": a note at that place.
void TVXToolOutputReader::TState::SecondPlace(TText Message) {
  size_t Semicolon = Message.find("; ");
  TText Tail = ": first defined here";
  if (Semicolon == npos || !EndsWith(Message, Tail)) return;
  TText Where = Message.substr(Semicolon + 2, Message.size() - Semicolon - 2 - Tail.size());
  size_t Object = NameEnd(Where);
  size_t LineColon = Where.rfind(':');
  if (Object != npos && Object < LineColon) Where = Where.substr(Object + 1);
  TFound& R = Fresh();
  if (!SplitPlace(Where, false, R)) return;
  R.Loc.Kind = lkNote;
  R.Loc.Text = "first defined here";
  R.Loc.Format = LinkerName;
  EmitFound(R);
}

TVXToolOutputReader::TVXToolOutputReader(TSink Found, TNoteSink Notes) : S_(new TState) {
  S_->Found = std::move(Found);
  S_->Notes = std::move(Notes);
}

TVXToolOutputReader::~TVXToolOutputReader() = default;

void TVXToolOutputReader::Feed(const char* Data, size_t Size) {
  TState& S = *S_;
  S.Deliver();
  while (S.Encoding == TState::enUndecided && Size > 0) {
    S.Head[S.HeadSize++] = static_cast<unsigned char>(*Data++);
    --Size;
    S.Decide(false);
  }
  if (S.Encoding == TState::enUtf16LE || S.Encoding == TState::enUtf16BE) S.FeedUtf16(Data, Size);
  else S.FeedBytes(Data, Size);
}

void TVXToolOutputReader::Finish() {
  TState& S = *S_;
  S.Deliver();
  if (S.Encoding == TState::enUndecided) S.Decide(true);
  if (S.High || S.OddByte >= 0) {
    static const char Replacement[] = "\xEF\xBF\xBD";
    S.AddText(Replacement, Replacement + 3);
    S.Read += S.OddByte >= 0 ? 1 : 0;
    S.High = 0;
    S.OddByte = -1;
  }
  if (!S.Line.empty() || S.Long || S.Read > S.LineEnd) S.TakeLine();
  if (S.HasFrame) {
    S.FlushFrame(lkError, S.Frame.Text);
    S.Deliver();
  }
}

uint64_t TVXToolOutputReader::LineEnd() const { return S_->LineEnd; }

bool TVXToolOutputReader::Utf8() const { return S_->Encoding >= TState::enUtf8; }

namespace {

// The state as words between blanks; texts with '%', blanks and bytes
// outside printable ASCII written as %XX.
void PutText(std::string& Out, TText Text) {
  static const char Hex[] = "0123456789ABCDEF";
  Out += " =";
  for (char C : Text) {
    unsigned char U = static_cast<unsigned char>(C);
    if (U <= 0x20 || U >= 0x7F || C == '%') {
      Out += '%';
      Out += Hex[U >> 4];
      Out += Hex[U & 15];
    } else {
      Out += C;
    }
  }
}

void PutNumber(std::string& Out, uint64_t N) {
  Out += ' ';
  Out += std::to_string(N);
}

// Reads what PutText and PutNumber wrote.
struct TStateReader {
  TText S;
  size_t P = 0;
  bool Ok = true;

  TText Word() {
    if (P >= S.size() || S[P] != ' ') {
      Ok = false;
      return TText();
    }
    size_t Begin = ++P;
    while (P < S.size() && S[P] != ' ') ++P;
    return S.substr(Begin, P - Begin);
  }
  uint64_t Number(uint64_t Max) {
    TText W = Word();
    uint64_t N = 0;
    if (W.empty() || W.size() > 20) Ok = false;
    for (char C : W) {
      uint64_t Next = N * 10 + static_cast<uint64_t>(C - '0');
      if (!IsDigit(C) || Next / 10 != N) Ok = false;
      N = Next;
    }
    if (N > Max) Ok = false;
    return Ok ? N : 0;
  }
  bool Flag() { return Number(1) != 0; }
  std::string Text(size_t Max) {
    TText W = Word();
    std::string T;
    if (W.empty() || W[0] != '=') Ok = false;
    auto HexValue = [](char C) {
      return IsDigit(C) ? C - '0' : C >= 'A' && C <= 'F' ? C - 'A' + 10 : -1;
    };
    for (size_t I = 1; Ok && I < W.size(); ++I) {
      if (W[I] != '%') {
        T += W[I];
        continue;
      }
      int H = I + 2 < W.size() ? HexValue(W[I + 1]) : -1, L = H >= 0 ? HexValue(W[I + 2]) : -1;
      if (L < 0) Ok = false;
      T += static_cast<char>(H * 16 + L);
      I += 2;
    }
    if (T.size() > Max) Ok = false;
    return Ok ? T : std::string();
  }
};

const char StateTag[] = "vxtool1";

void PutLocation(std::string& Out, const TVXToolLocation& L) {
  PutText(Out, L.FileName);
  PutNumber(Out, static_cast<uint64_t>(L.Line));
  PutNumber(Out, static_cast<uint64_t>(L.Column));
  PutNumber(Out, L.Kind);
  PutText(Out, L.Text);
  size_t F = 0;
  while (F < std::size(FormatNames) && std::strcmp(FormatNames[F], L.Format) != 0) ++F;
  PutNumber(Out, F);
}

TVXToolLocation TakeLocation(TStateReader& R) {
  TVXToolLocation L;
  L.FileName = R.Text(TVXToolOutputReader::LineMax);
  L.Line = static_cast<int32_t>(R.Number(INT32_MAX));
  L.Column = static_cast<int32_t>(R.Number(VXEditMaxColumn));
  L.Kind = static_cast<TVXLocationKind>(R.Number(lkInfo));
  L.Text = R.Text(TVXToolOutputReader::LineMax);
  L.Format = FormatNames[R.Number(std::size(FormatNames) - 1)];
  if (L.FileName.empty() || L.Line < 1 || L.Column < 1) R.Ok = false;
  return L;
}

}  // namespace

// The state, with its counters or with them at 0.
std::string TVXToolOutputReader::Save(bool Counters) const {
  const TState& S = *S_;
  std::string Out = StateTag;
  PutNumber(Out, Counters ? S.LineEnd : 0);
  PutNumber(Out, Counters ? S.Count : 0);
  PutNumber(Out, Counters ? S.LineNo : 0);
  PutNumber(Out, S.Encoding);
  PutText(Out, S.HeldPrev());
  PutNumber(Out, S.PrevLong);
  PutNumber(Out, S.ColonForm);
  PutNumber(Out, S.InChain);
  PutNumber(Out, static_cast<uint64_t>(S.Diag + 1));
  PutText(Out, S.DiagText);
  PutNumber(Out, S.HasFrame);
  if (S.HasFrame) PutLocation(Out, S.Frame);
  PutNumber(Out, S.InFrames);
  PutNumber(Out, S.GoStack);
  PutNumber(Out, S.FrameKind);
  PutText(Out, S.StackText);
  PutNumber(Out, S.GoFailed);
  PutText(Out, S.EslintFile);
  PutText(Out, S.ShellFile);
  PutNumber(Out, static_cast<uint64_t>(S.ShellLine));
  PutNumber(Out, S.Dirs.size());
  for (const std::string& D : S.Dirs) PutText(Out, D);
  PutNumber(Out, S.DirsLost);
  PutNumber(Out, S.Units.size());
  for (const std::string& U : S.Units) PutText(Out, U);
  PutNumber(Out, S.OutSize - std::min(S.Next, S.OutSize));
  for (size_t I = S.Next; I < S.OutSize; ++I) PutLocation(Out, S.Out[I]->Loc);
  return Out;
}

std::string TVXToolOutputReader::SaveState() const { return Save(true); }

std::string TVXToolOutputReader::SaveContext() const { return Save(false); }

uint64_t TVXToolOutputReader::Lines() const { return S_->LineNo; }

bool TVXToolOutputReader::LoadState(const std::string& State) {
  TStateReader R{State};
  if (State.compare(0, sizeof StateTag - 1, StateTag) != 0) return false;
  R.P = sizeof StateTag - 1;
  auto N = std::make_unique<TState>();
  N->Found = S_->Found;
  N->Notes = S_->Notes;
  N->Read = N->LineEnd = R.Number(UINT64_MAX);
  N->Count = static_cast<size_t>(R.Number(SIZE_MAX));
  N->LineNo = R.Number(UINT64_MAX);
  N->Encoding = static_cast<TState::TEncoding>(R.Number(TState::enUtf16BE));
  N->Prev = R.Text(HeldMax);
  N->PrevText = N->Prev;
  N->PrevLong = R.Flag();
  N->ColonForm = static_cast<TColonForm>(R.Number(cfColumns));
  N->InChain = R.Flag();
  N->Diag = static_cast<int>(R.Number(lkInfo + 1)) - 1;
  N->DiagText = R.Text(HeldMax);
  N->HasFrame = R.Flag();
  if (N->HasFrame) N->Frame = TakeLocation(R);
  N->InFrames = R.Flag();
  N->GoStack = R.Flag();
  N->FrameKind = static_cast<TVXLocationKind>(R.Number(lkInfo));
  N->StackText = R.Text(HeldMax);
  N->GoFailed = R.Flag();
  N->EslintFile = R.Text(HeldMax);
  N->ShellFile = R.Text(HeldMax);
  N->ShellLine = static_cast<int32_t>(R.Number(INT32_MAX));
  for (size_t I = 0, Dirs = R.Number(DirsMax); R.Ok && I < Dirs; ++I)
    N->Dirs.push_back(R.Text(HeldMax));
  N->DirsLost = static_cast<size_t>(R.Number(SIZE_MAX));
  for (size_t I = 0, Units = R.Number(UnitsMax); R.Ok && I < Units; ++I)
    N->Units.push_back(R.Text(HeldMax));
  // A line gives a few locations at most: the frame it ends, its own, a second place.
  for (size_t I = 0, Left = R.Number(4); R.Ok && I < Left; ++I) {
    N->Out.push_back(std::make_unique<TFound>());
    N->Out.back()->Loc = TakeLocation(R);
  }
  N->OutSize = N->Out.size();
  if (!R.Ok || R.P != State.size() || (N->Encoding == TState::enUndecided && N->LineEnd != 0))
    return false;
  S_ = std::move(N);
  return true;
}

std::vector<TVXToolLocation> ParseToolOutput(const std::string& Text) {
  std::vector<TVXToolLocation> Found;
  TVXToolOutputReader Reader([&](const TVXToolLocation& L) { Found.push_back(L); });
  Reader.Feed(Text.data(), Text.size());
  Reader.Finish();
  return Found;
}

const char* KindName(TVXLocationKind Kind) {
  switch (Kind) {
    case lkError: return "error";
    case lkFatal: return "fatal";
    case lkWarning: return "warning";
    case lkHint: return "hint";
    case lkNote: return "note";
    case lkInfo: break;
  }
  return "info";
}

bool IsErrorKind(TVXLocationKind Kind) { return Kind == lkError || Kind == lkFatal; }
