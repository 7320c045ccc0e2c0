// Host-independent helpers over file names and text.
#pragma once

#include <string>

// The extension of FileName, dot included, in lower case (the platform's
// locale-aware AnsiLowerCase): the text from the last "." that follows the
// last path separator; empty when there is none.
std::string LowerFileExt(const std::string& FileName);

// Equal length and equal bytes, with only the ASCII letters folded together
// (the platform's CompareText); no locale rules.
bool TextEquals(const std::string& A, const std::string& B);
