// The host IDE's file kinds: form files, package and program projects, and
// the extension of a unit's source file.
#pragma once

#include <string>

// The extension that a form file's unit source has.
extern const char* const UnitSourceExt;  // ".pas"

// The lower-cased extension is ".dfm", ".nfm" or ".xfm".
bool IsFormFile(const std::string& FileName);
// The extension is ".dpk", ASCII case ignored.
bool IsPackageFile(const std::string& FileName);
// The extension is ".dpr", ASCII case ignored.
bool IsProjectFile(const std::string& FileName);
