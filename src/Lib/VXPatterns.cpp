#include "VXPatterns.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {
// Holds the lock for one scope.
class TLockGuard {
 public:
  explicit TLockGuard(TCriticalSection& L) : L_(L) { L_.Enter(); }
  ~TLockGuard() { L_.Leave(); }
  TLockGuard(const TLockGuard&) = delete;
  TLockGuard& operator=(const TLockGuard&) = delete;

 private:
  TCriticalSection& L_;
};
}  // namespace

// ---- TVXObserverSubject -----------------------------------------------------

TVXObserverSubject::~TVXObserverSubject() {
  for (int32_t I = Observers_.Count() - 1; I >= 0; --I) {
    TObserverEntry Copy;
    {
      TLockGuard G(Lock_);
      if (I >= Observers_.Count()) continue;  // a callback detached others
      Copy = *Entry(I);
    }
    try {
      Detach(Copy.Sender, Copy.Callback);
    } catch (...) {
      // A destructor cannot pass it on; the other observers are still told.
    }
  }
  // Entries that callbacks attached during the teardown.
  for (int32_t I = 0; I < Observers_.Count(); ++I) delete Entry(I);
  Observers_.Reset();
}

TVXObserverSubject::TObserverEntry* TVXObserverSubject::Entry(int32_t Index) const {
  return static_cast<TObserverEntry*>(Observers_.Get(Index));
}

int32_t TVXObserverSubject::IndexOf(TObject* Sender, const TObserverCallback& Callback) const {
  for (int32_t I = Observers_.Count() - 1; I >= 0; --I) {
    const TObserverEntry* E = Entry(I);
    if (E->Callback == Callback && E->Sender == Sender) return I;
  }
  return -1;
}

bool TVXObserverSubject::Attach(TObject* Sender, const TObserverCallback& Callback) {
  {
    TLockGuard G(Lock_);
    if (IndexOf(Sender, Callback) >= 0) return false;
    TObserverEntry* E = new TObserverEntry{Callback, Sender};
    try {
      Observers_.Add(E);
    } catch (...) {
      delete E;
      throw;
    }
  }
  return Callback(0, Sender);
}

bool TVXObserverSubject::Detach(TObject* Sender, const TObserverCallback& Callback) {
  TObserverEntry Copy;
  {
    TLockGuard G(Lock_);
    int32_t I = IndexOf(Sender, Callback);
    if (I < 0) return false;
    TObserverEntry* E = Entry(I);
    Copy = *E;
    delete E;
    Observers_.Delete(I);
  }
  return Copy.Callback(2, Copy.Sender);
}

void TVXObserverSubject::Notify(uint8_t Code) {
  std::vector<TObserverEntry> Snapshot;
  {
    TLockGuard G(Lock_);
    Snapshot.reserve(static_cast<size_t>(Observers_.Count()));
    for (int32_t I = 0; I < Observers_.Count(); ++I) Snapshot.push_back(*Entry(I));
  }
  for (const TObserverEntry& E : Snapshot) {
    {
      TLockGuard G(Lock_);
      if (IndexOf(E.Sender, E.Callback) < 0) continue;  // detached meanwhile
    }
    E.Callback(Code, E.Sender);
  }
}

// ---- TVXSingleton -------------------------------------------------------------

namespace {
void DefaultReporter(const std::string& ClassNames) {
  std::fputs(("Unreleased singletons: " + ClassNames + "\n").c_str(), stderr);
}

// The module-wide table of singleton instances, by class name, in the order
// of registration. Made before the module's other static objects and
// destroyed after them, so that their teardown can still free singletons.
class TSingletonRegistry {
 public:
  // Leftovers are reported when the module is unloaded while the process goes
  // on, or when the process ends normally; a process that ends with a failure
  // has said what went wrong.
  ~TSingletonRegistry() {
    std::string Names = ClassNames();
    if (Names.empty() || !Reporter || ProcessEndingWithError()) return;
    try {
      Reporter(Names);
    } catch (...) {
      // The module is going away; there is no one left to tell.
    }
  }

  std::string ClassNames() {
    TLockGuard G(Lock);
    std::string Names;
    for (const auto& E : Entries) Names += (Names.empty() ? "" : ", ") + E.first;
    return Names;
  }

  TCriticalSection Lock;
  std::vector<std::pair<std::string, TVXSingleton*>> Entries;
  TSingletonReporter Reporter = DefaultReporter;
};

__attribute__((init_priority(1000))) TSingletonRegistry Registry;

// Made right after the registry, so that the registry knows at its
// destruction whether the process is ending with a failure.
struct TProcessEndWatch {
  TProcessEndWatch() { WatchProcessEnd(); }
};
__attribute__((init_priority(1001))) TProcessEndWatch ProcessEndWatch;
}  // namespace

TSingletonReporter SetSingletonReporter(TSingletonReporter Reporter) {
  TLockGuard G(Registry.Lock);
  TSingletonReporter Old = Registry.Reporter;
  Registry.Reporter = Reporter;
  return Old;
}

void CheckSingletonRegistry() {
  std::string Names = Registry.ClassNames();
  if (!Names.empty()) throw EAssertionFailed(Names);
}

TVXSingleton* TVXSingleton::NewInstance(const char* ClassName, TVXSingleton* (*Allocate)()) {
  TLockGuard G(Registry.Lock);
  TVXSingleton* Instance = nullptr;
  for (const auto& E : Registry.Entries)
    if (E.first == ClassName) Instance = E.second;
  if (!Instance) {
    Instance = Allocate();
    try {
      Registry.Entries.emplace_back(ClassName, Instance);
    } catch (...) {
      delete Instance;
      throw;
    }
  }
  ++Instance->RefCount_;
  return Instance;
}

void TVXSingleton::Destroy() {
  TLockGuard G(Registry.Lock);
  if (--RefCount_ != 0) return;
  const char* Name = ClassName();
  for (auto It = Registry.Entries.begin(); It != Registry.Entries.end(); ++It) {
    if (It->first == Name) {
      Registry.Entries.erase(It);
      break;
    }
  }
}

void TVXSingleton::FreeInstance() {
  if (RefCount_ == 0) delete this;
}

void TVXSingleton::Free() {
  Destroy();
  FreeInstance();
}
