// A small library of its own for the tests: it links the Windows units
// statically, so it has its own instance and its own module name cache.
#include <string>

#include "VXWinUtils.h"

#if defined(_WIN32)
#define VXTESTMODULE_API extern "C" __declspec(dllexport)
#else
#define VXTESTMODULE_API extern "C" __attribute__((visibility("default")))
#endif

VXTESTMODULE_API HINSTANCE VXTestModuleInstance() { return HInstance(); }

// Runs the unit's start-up in this module and gives its ModuleFileName.
VXTESTMODULE_API const char* VXTestModuleFileName() {
  static std::string Name;
  InitWinUtils();
  Name = ModuleFileName();
  return Name.c_str();
}
