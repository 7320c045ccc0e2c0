// TLeftBehind: what a test leaves allocated on purpose while the object lives
// (singletons left registered, to see them reported) is kept out of the leak
// checker's report in a sanitized build. Elsewhere it does nothing.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define VX_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VX_LEAK_CHECKED 1
#endif
#endif

#if defined(VX_LEAK_CHECKED)
#include <sanitizer/lsan_interface.h>
#endif

class TLeftBehind {
 public:
  TLeftBehind() {
#if defined(VX_LEAK_CHECKED)
    __lsan_disable();
#endif
  }
  ~TLeftBehind() {
#if defined(VX_LEAK_CHECKED)
    __lsan_enable();
#endif
  }
  TLeftBehind(const TLeftBehind&) = delete;
  TLeftBehind& operator=(const TLeftBehind&) = delete;
};
