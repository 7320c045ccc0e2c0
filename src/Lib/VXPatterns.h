// Two patterns the plug-in is built on: an observer subject that calls back
// bound methods, and a singleton base whose descendants exist at most once per
// class, shared by every holder.
#pragma once

#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>

#include "SysUtils.h"
#include "VXLists.h"

// An observer: the object plus the function to call on it, with an action code
// (0 attached, 2 detached, others the owner's own) and the registered sender.
using TObserverCallback = TMethod<bool(uint8_t Code, TObject* Sender)>;

// The observer list of an owning object. Its lock is held only while the list
// is searched or changed, never while a callback runs, so callbacks may attach
// and detach on the same subject.
class TVXObserverSubject : public TObject {
  VX_CLASS(TVXObserverSubject)
 public:
  TVXObserverSubject() = default;
  // Detaches every observer, the most recently attached first (each receives
  // code 2). An error raised by such a callback cannot leave a destructor: it
  // is dropped, and the remaining observers are still detached.
  ~TVXObserverSubject() override;

  // Adds (Sender, Callback) unless it is there already; returns the callback's
  // answer to code 0, or false when nothing was added (nothing is called).
  bool Attach(TObject* Sender, const TObserverCallback& Callback);
  // Removes the entry if present; returns the callback's answer to code 2, or
  // false when nothing was removed.
  bool Detach(TObject* Sender, const TObserverCallback& Callback);
  // Calls every observer with Code, in attachment order. The observers are
  // those attached when Notify starts; one that is detached during the walk
  // is not called any more, one attached during it is called from the next
  // Notify on.
  void Notify(uint8_t Code);

 private:
  struct TObserverEntry {
    TObserverCallback Callback;
    TObject* Sender = nullptr;
  };
  // The position of the entry, searched from the last; -1 if absent. Called
  // under the lock.
  int32_t IndexOf(TObject* Sender, const TObserverCallback& Callback) const;
  TObserverEntry* Entry(int32_t Index) const;

  TList Observers_;  // TObserverEntry*, in attachment order
  mutable TCriticalSection Lock_;
};

// Base of classes with one shared instance per class (a subclass has its own).
// Construction and destruction go through Construct and Free: every
// construction counts one more holder and runs the class's Create; every Free
// runs Destroy and releases the memory only when the last holder is gone.
// Descendants name themselves with VX_CLASS, initialise in Create only when
// IsSingleReference() is true, and in Destroy finalise only when it is true,
// then call the inherited Destroy.
class TVXSingleton : public TObject {
  VX_CLASS(TVXSingleton)
 public:
  // Every construction: registered instance of T (allocated with `new T()` and
  // registered on first use), RefCount + 1, then its constructor body
  // `p->Create(args...)` runs (T's own Create, found by name). If Create
  // throws, the destructor body runs for that holder (Free), then the error
  // passes on.
  template <typename T, typename... A>
  static T* Construct(A&&... Args);
  bool IsSingleReference() const { return RefCount_ == 1; }
  int32_t RefCount() const { return RefCount_; }
  // Every destruction: virtual Destroy() (descendants do their part, then call
  // the inherited Destroy), then FreeInstance (delete when RefCount is 0).
  void Free();

 protected:
  TVXSingleton() = default;            // C++ ctor: field initialisation only
  ~TVXSingleton() override = default;  // only FreeInstance deletes
  // The base constructor body: nothing.
  void Create() {}
  // The base destructor body: RefCount - 1; at 0 the class leaves the registry.
  virtual void Destroy();

 private:
  template <typename T>
  struct TAccess;
  // The registered instance of the class named ClassName, allocated with
  // Allocate and registered when there is none, with one more holder.
  static TVXSingleton* NewInstance(const char* ClassName, TVXSingleton* (*Allocate)());
  void FreeInstance();

  int32_t RefCount_ = 0;
};

// Reaches the protected constructor and Create of T from the base: the
// instance is allocated as this (empty) descendant of T.
template <typename T>
struct TVXSingleton::TAccess final : T {
  static TVXSingleton* Allocate() { return new TAccess(); }
  template <typename... A>
  static void RunCreate(T* Instance, A&&... Args) {
    static_cast<TAccess*>(Instance)->Create(std::forward<A>(Args)...);
  }
};

template <typename T, typename... A>
T* TVXSingleton::Construct(A&&... Args) {
  static_assert(std::is_base_of_v<TVXSingleton, T>, "T derives from TVXSingleton");
  static_assert(std::is_same_v<decltype(&T::ClassName), const char* (T::*)() const>,
                "a singleton class names itself with VX_CLASS: it is registered by that name");
  T* Instance =
      static_cast<T*>(NewInstance(T::StaticClassName(), &TAccess<T>::Allocate));
  try {
    TAccess<T>::RunCreate(Instance, std::forward<A>(Args)...);
  } catch (...) {
    Instance->Free();
    throw;
  }
  return Instance;
}

// Unreleased singletons when the module unloads, unless the process is ending
// with a failure (where that can be known: ProcessEndingWithError): the
// registry reports the registered class names, separated by ", ", to this
// function (the default
// writes "Unreleased singletons: A, B" as one line on stderr). A module may
// set its own; the previous one is returned. An error raised by the reporter
// is dropped (the module is being unloaded).
using TSingletonReporter = void (*)(const std::string& ClassNames);
TSingletonReporter SetSingletonReporter(TSingletonReporter Reporter);
// Raises EAssertionFailed with the registered class names, separated by ", ",
// when any class is registered.
void CheckSingletonRegistry();
