#include "VXUtils.h"

#include "SysUtils.h"

std::string LowerFileExt(const std::string& FileName) {
  return AnsiLowerCase(ExtractFileExt(FileName));
}

bool TextEquals(const std::string& A, const std::string& B) { return CompareText(A, B) == 0; }
