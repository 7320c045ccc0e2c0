// A fixture's path below the test program's fixture folder VX_FIXTURES_DIR
// (a definition of the test target), spelt with the system's own separator.
#pragma once

#include <algorithm>
#include <string>

#ifndef VX_FIXTURES_DIR
#error "the test target defines VX_FIXTURES_DIR"
#endif

inline std::string Fixture(const std::string& Name) {
  std::string Path = std::string(VX_FIXTURES_DIR) + "/" + Name;
#ifdef _WIN32
  std::replace(Path.begin(), Path.end(), '/', '\\');
#endif
  return Path;
}
