// The stand-in's shared state and helpers (inside the library only).
#pragma once

#include <mutex>
#include <string>

#include "vxwin_test.h"
#include "windows.h"

namespace vxwin {

// One lock for all tables. Never held while a window procedure, hook
// procedure or any other caller's code runs.
std::recursive_mutex& Lock();

// ASCII case-insensitive equality, as Windows compares class and module names.
bool SameName(const char* A, const char* B);

// The base of the stand-in itself: what GetModuleHandleA("KERNEL32") gives.
HMODULE SelfModule();

}  // namespace vxwin

namespace vxwin {
// Parts of VXResetStandIn, one per source file.
void ResetKernel();
void ResetUser();
}  // namespace vxwin
