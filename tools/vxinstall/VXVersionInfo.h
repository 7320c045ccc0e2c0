// The VERSIONINFO resource of a Windows file, read through the system.
#pragma once

#include <cstdint>
#include <string>

// The text of a StringFileInfo value ("ProductName", "HostVersion") in the
// file's first language; empty when the file, its resource or the value is
// missing.
std::string VersionString(const std::string& FileName, const std::string& Key);

// The host version a deliverable is built for, from its "HostVersion"; 0 when
// the file names none.
int32_t FileHostVersion(const std::string& FileName);
