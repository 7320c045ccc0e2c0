// Export and import of the run-time layer's shared library; nothing of either
// where the layer is linked into a program of its own (VXRTL_STATIC).
#pragma once

#if defined(VXRTL_STATIC)
#  define VXRTL_API
#elif defined(_WIN32)
#  if defined(VXRTL_BUILD)
#    define VXRTL_API __declspec(dllexport)
#  else
#    define VXRTL_API __declspec(dllimport)
#  endif
#else
#  define VXRTL_API __attribute__((visibility("default")))
#endif
