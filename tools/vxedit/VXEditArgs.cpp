#include "VXEditArgs.h"

#include <cstring>

namespace {

bool IsDigits(const std::string& S) {
  if (S.empty()) return false;
  for (char C : S)
    if (C < '0' || C > '9') return false;
  return true;
}

// A decimal number within [Min, Max]; What names it in the error.
int32_t ParseNumber(const std::string& Text, int32_t Min, int32_t Max, const std::string& What) {
  int64_t Value = 0;
  bool Ok = IsDigits(Text);
  for (size_t I = 0; Ok && I < Text.size(); ++I) {
    Value = Value * 10 + (Text[I] - '0');
    Ok = Value <= Max;
  }
  if (!Ok || Value < Min)
    throw EUsageError(What + " must be a whole number from " + std::to_string(Min) + " to " +
                      std::to_string(Max) + ", not '" + Text + "'");
  return static_cast<int32_t>(Value);
}

int32_t ParseLine(const std::string& Text) { return ParseNumber(Text, 1, INT32_MAX, "line"); }
int32_t ParseColumn(const std::string& Text) {
  return ParseNumber(Text, 1, VXEditMaxColumn, "column");
}

// The colon at index 1 after a letter belongs to a drive ("C:\x", "C:x").
bool IsDriveColon(const std::string& S, size_t Pos) {
  if (Pos != 1) return false;
  char C = S[0];
  return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// Splits off a trailing ":DIGITS"; false when there is none.
bool SplitNumberSuffix(std::string& Name, std::string& Number) {
  size_t Pos = Name.rfind(':');
  if (Pos == std::string::npos || IsDriveColon(Name, Pos)) return false;
  std::string Tail = Name.substr(Pos + 1);
  if (!IsDigits(Tail)) return false;
  Number = Tail;
  Name.erase(Pos);
  return true;
}

// FILE[:LINE[:COLUMN]].
TVXEditTarget ParseFileArg(const std::string& Arg) {
  TVXEditTarget T;
  std::string Name = Arg, Last, First;
  if (SplitNumberSuffix(Name, Last)) {
    if (SplitNumberSuffix(Name, First)) {
      T.Line = ParseLine(First);
      T.Column = ParseColumn(Last);
    } else {
      T.Line = ParseLine(Last);
    }
  }
  if (Name.empty()) throw EUsageError("no file name in '" + Arg + "'");
  T.FileName = Name;
  return T;
}

// "--name=value" or "--name value"; Value is set and I advanced as needed.
bool TakeOption(const std::vector<std::string>& Args, size_t& I, const char* Name,
                std::string& Value) {
  const std::string& A = Args[I];
  size_t N = std::strlen(Name);
  if (A.compare(0, N, Name) != 0) return false;
  if (A.size() == N) {
    if (I + 1 >= Args.size()) throw EUsageError(std::string(Name) + " needs a value");
    Value = Args[++I];
    return true;
  }
  if (A[N] != '=') return false;
  Value = A.substr(N + 1);
  return true;
}

}  // namespace

TVXEditOptions ParseEditArgs(const std::vector<std::string>& Args) {
  TVXEditOptions O;
  // A position given by --line, --column or +LINE[:COLUMN] for the next file.
  bool HasPosition = false;
  TVXEditTarget Position;
  bool FilesOnly = false;
  for (size_t I = 0; I < Args.size(); ++I) {
    const std::string& A = Args[I];
    std::string Value;
    if (!FilesOnly && A.size() > 1 && A[0] == '-') {
      if (A == "--") {
        FilesOnly = true;
      } else if (A == "--help" || A == "-h") {
        O.Help = true;
      } else if (A == "--foreground") {
        O.Foreground = true;
      } else if (A == "--handshake") {
        O.Handshake = true;
      } else if (TakeOption(Args, I, "--ide", Value)) {
        O.IDEVersion = ParseNumber(Value, 0, 10, "--ide");
        if (O.IDEVersion > 0 && O.IDEVersion < 5)
          throw EUsageError("--ide must be 0 (any IDE) or a host version from 5 to 10, not '" +
                            Value + "'");
      } else if (TakeOption(Args, I, "--timeout", Value)) {
        O.TimeoutSeconds = ParseNumber(Value, 0, 86400, "--timeout");
      } else if (TakeOption(Args, I, "--line", Value)) {
        Position.Line = ParseLine(Value);
        HasPosition = true;
      } else if (TakeOption(Args, I, "--column", Value)) {
        Position.Column = ParseColumn(Value);
        HasPosition = true;
      } else {
        throw EUsageError("unknown option '" + A + "'");
      }
    } else if (!FilesOnly && A.size() > 1 && A[0] == '+') {
      std::string Name = A.substr(1), Column;
      if (SplitNumberSuffix(Name, Column)) Position.Column = ParseColumn(Column);
      Position.Line = ParseLine(Name);
      HasPosition = true;
    } else if (HasPosition) {
      // A position given apart from the name: the name is taken whole.
      if (A.empty()) throw EUsageError("empty file name");
      Position.FileName = A;
      O.Targets.push_back(Position);
      Position = TVXEditTarget();
      HasPosition = false;
    } else {
      O.Targets.push_back(ParseFileArg(A));
    }
  }
  if (O.Help) return O;
  if (HasPosition) throw EUsageError("a position is given but no file follows it");
  if (O.Targets.empty()) throw EUsageError("no file given");
  return O;
}

TIDENotifyRec MakeNotifyRec(const TVXEditTarget& Target, int32_t IDEVersion, bool Foreground) {
  if (Target.FileName.empty()) throw EUsageError("empty file name");
  if (Target.FileName.size() > IDENotifyFileNameSize)
    throw EUsageError("file name too long for an edit request (" +
                      std::to_string(Target.FileName.size()) + " bytes, at most " +
                      std::to_string(IDENotifyFileNameSize) +
                      "): " + Target.FileName);
  return IDENotifyRequest(Target.FileName, Target.Line, Target.Column, IDEVersion, IDENotifyEdit,
                          Foreground ? IDENotifyForeground : 0);
}

const char* const VXEditUsage =
    "Usage: vxedit [OPTIONS] FILE[:LINE[:COLUMN]]...\n"
    "       vxedit [OPTIONS] --line N [--column N] FILE ...\n"
    "       vxedit [OPTIONS] +LINE[:COLUMN] FILE ...\n"
    "\n"
    "Opens each FILE in the running Delphi IDE at LINE and COLUMN (both from 1;\n"
    "default 1:1), in the order given. The IDE's VX wizard plug-in must be\n"
    "listening. Relative names are made absolute against the current folder.\n"
    "A drive letter is part of the name: C:\\src\\a.pas:10:5 is C:\\src\\a.pas at\n"
    "line 10, column 5. A name after --line, --column or +LINE is taken whole.\n"
    "\n"
    "Options:\n"
    "  --ide N          send to the IDE of host version N only: 5 = Delphi 5,\n"
    "                   6, 7, 8, 9 = Delphi 2005, 10 = Delphi 2006; 0 (default) =\n"
    "                   whichever IDE answers first\n"
    "  --foreground     bring the IDE to the foreground\n"
    "  --handshake      ask each IDE for its process id first; print the id of\n"
    "                   each IDE that takes a request on standard output\n"
    "  --timeout S      wait up to S seconds for an IDE that takes the request\n"
    "                   (default 0: do not wait)\n"
    "  --line N         line for the next FILE\n"
    "  --column N       column for the next FILE (1 to 32767)\n"
    "  +LINE[:COLUMN]   position for the next FILE\n"
    "  --               the remaining arguments are files\n"
    "  -h, --help       show this text\n"
    "\n"
    "Each request waits until the IDE has finished with it, an error box\n"
    "included; an IDE that has stopped answering messages is not waited for.\n"
    "\n"
    "Exit status: 0 every file was accepted, 1 a request was refused (no IDE of\n"
    "that version, or the IDE did not answer), 2 no IDE is listening, 64 usage\n"
    "error (nothing is sent).\n";
