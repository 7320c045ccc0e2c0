// vxedit's command line: any arguments (the input's pieces between zero
// bytes, at most 64) either raise a usage error or give options that a
// request can carry: a host version the record's filter knows, and targets
// with a file name, a line from 1 and a column that the editor's signed
// 16-bit column holds. Nothing else may escape.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "VXEditArgs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size) {
  const std::string Text(reinterpret_cast<const char*>(Data), Size);
  std::vector<std::string> Args;
  for (size_t From = 0; From <= Text.size() && Args.size() < 64;) {
    const size_t To = Text.find('\0', From);
    Args.push_back(Text.substr(From, To == std::string::npos ? std::string::npos : To - From));
    if (To == std::string::npos) break;
    From = To + 1;
  }

  TVXEditOptions O;
  try {
    O = ParseEditArgs(Args);
  } catch (const EUsageError& E) {
    FuzzCheck(!E.Message().empty(), "a usage error says what is wrong");
    return 0;
  }
  FuzzCheck(O.IDEVersion == 0 || (O.IDEVersion >= 5 && O.IDEVersion <= 10),
            "host version " + std::to_string(O.IDEVersion));
  for (const TVXEditTarget& T : O.Targets) {
    const std::string What = "target \"" + FuzzShow(T.FileName) + "\"";
    FuzzCheck(!T.FileName.empty(), What + ": a file name");
    FuzzCheck(T.Line >= 1, What + ": line " + std::to_string(T.Line));
    FuzzCheck(T.Column >= 1 && T.Column <= 32767, What + ": column " + std::to_string(T.Column));
  }
  return 0;
}
