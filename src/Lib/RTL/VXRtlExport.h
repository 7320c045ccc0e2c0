// Export and import of the run-time layer's shared library.
#pragma once

#if defined(_WIN32)
#  if defined(VXRTL_BUILD)
#    define VXRTL_API __declspec(dllexport)
#  else
#    define VXRTL_API __declspec(dllimport)
#  endif
#else
#  define VXRTL_API __attribute__((visibility("default")))
#endif
