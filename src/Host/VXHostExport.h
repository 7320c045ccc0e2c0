// Export and import of the host's run-time package: the host program and
// every plug-in link this one shared library, so they share its globals.
#pragma once

#if defined(_WIN32)
#  if defined(VXHOST_BUILD)
#    define VXHOST_API __declspec(dllexport)
#  else
#    define VXHOST_API __declspec(dllimport)
#  endif
#else
#  define VXHOST_API __attribute__((visibility("default")))
#endif
