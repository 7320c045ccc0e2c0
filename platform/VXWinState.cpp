#include "VXWinState.h"

#include <dlfcn.h>

namespace vxwin {

std::recursive_mutex& Lock() {
  static std::recursive_mutex M;
  return M;
}

bool SameName(const char* A, const char* B) {
  for (;; ++A, ++B) {
    char X = *A, Y = *B;
    if (X >= 'a' && X <= 'z') X = static_cast<char>(X - 'a' + 'A');
    if (Y >= 'a' && Y <= 'z') Y = static_cast<char>(Y - 'a' + 'A');
    if (X != Y) return false;
    if (X == 0) return true;
  }
}

HMODULE SelfModule() {
  Dl_info Info{};
  dladdr(reinterpret_cast<void*>(&SelfModule), &Info);
  return static_cast<HMODULE>(Info.dli_fbase);
}

}  // namespace vxwin

void VXResetStandIn() {
  vxwin::ResetKernel();
  vxwin::ResetUser();
}
