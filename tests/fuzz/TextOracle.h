// Text split into lines as the line rules say, written from the rules alone
// and sharing no code with the string lists: the text ends at its first zero
// byte; CR LF, a lone CR and a lone LF each end a line; text after the last
// break is the last line, and a break at the very end adds no empty line.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> OracleLines(const std::string& Text) {
  const std::string Used = Text.substr(0, Text.find('\0'));
  std::vector<std::string> Lines;
  std::string Line;
  bool Open = false;  // a line has begun and is not ended yet
  for (size_t I = 0; I < Used.size(); ++I) {
    const char C = Used[I];
    if (C == '\r' || C == '\n') {
      Lines.push_back(Line);
      Line.clear();
      Open = false;
      if (C == '\r' && I + 1 < Used.size() && Used[I + 1] == '\n') ++I;
    } else {
      Line += C;
      Open = true;
    }
  }
  if (Open) Lines.push_back(Line);
  return Lines;
}

// The lines joined as a string list writes them: each followed by CR LF.
inline std::string OracleJoin(const std::vector<std::string>& Lines) {
  std::string Text;
  for (const std::string& L : Lines) Text += L + "\r\n";
  return Text;
}
