// A module of its own with its own singleton registry: it leaves two
// singletons registered, so that unloading it makes the registry report them.
// A static object of the module holds a third from load to unload, as a
// plug-in's finalisation does; it is freed before the registry reports.
#include "VXPatterns.h"

#if defined(_WIN32)
#define MODULE_EXPORT extern "C" __declspec(dllexport)
#else
#define MODULE_EXPORT extern "C" __attribute__((visibility("default")))
#endif

namespace {
class TLeftOver : public TVXSingleton {
  VX_CLASS(TLeftOver)
 protected:
  TLeftOver() = default;
};

class TAlsoLeftOver : public TVXSingleton {
  VX_CLASS(TAlsoLeftOver)
 protected:
  TAlsoLeftOver() = default;
};

class THeld : public TVXSingleton {
  VX_CLASS(THeld)
 protected:
  THeld() = default;
};

struct THolder {
  THeld* Held = TVXSingleton::Construct<THeld>();
  ~THolder() { Held->Free(); }
} Holder;
}  // namespace

MODULE_EXPORT void LeaveSingletons(TSingletonReporter Reporter) {
  SetSingletonReporter(Reporter);
  TVXSingleton::Construct<TLeftOver>();
  TVXSingleton::Construct<TAlsoLeftOver>();
  TVXSingleton::Construct<TLeftOver>();
}
