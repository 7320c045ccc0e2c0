// The run-time layer's System share: the root class, bound methods, GUIDs,
// reference-counted interfaces and the interface smart pointer.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "VXRtlExport.h"

// Every class of the system derives from TObject and names itself with
// VX_CLASS(TName), which gives both the virtual ClassName() and the
// class-level StaticClassName().
#define VX_CLASS(Name)                                                        \
 public:                                                                      \
  static const char* StaticClassName() { return #Name; }                      \
  const char* ClassName() const override { return #Name; }

// Module-wide state that a module's start-up and shut-down touch (names,
// caches, message tables): made before the module's ordinary static objects,
// its start-up object among them, and destroyed after them, whatever the link
// order of the units. Only the singleton registry comes earlier and goes
// later.
#define VX_MODULE_STATE __attribute__((init_priority(1100)))

class VXRTL_API TObject {
 public:
  TObject() = default;
  virtual ~TObject();
  TObject(const TObject&) = delete;
  TObject& operator=(const TObject&) = delete;
  static const char* StaticClassName() { return "TObject"; }
  virtual const char* ClassName() const { return "TObject"; }
};

// Frees an object and clears the reference (the host language's FreeAndNil).
template <typename T>
void FreeAndNil(T*& Obj) {
  T* Tmp = Obj;
  Obj = nullptr;
  delete Tmp;
}

// A bound method: an object plus a function to call on it. Two bound methods
// are equal when both the object and the function are equal; Code alone
// identifies the function (one trampoline per member function).
template <typename Sig>
struct TMethod;

template <typename R, typename... A>
struct TMethod<R(A...)> {
  using TCode = R (*)(void*, A...);
  void* Data = nullptr;
  TCode Code = nullptr;

  TMethod() = default;
  TMethod(void* D, TCode C) : Data(D), Code(C) {}

  bool Assigned() const { return Code != nullptr; }
  explicit operator bool() const { return Assigned(); }
  R operator()(A... Args) const { return Code(Data, std::forward<A>(Args)...); }
  bool operator==(const TMethod& O) const { return Data == O.Data && Code == O.Code; }
  bool operator!=(const TMethod& O) const { return !(*this == O); }
};

namespace vx_detail {
template <auto Fn, typename C, typename R, typename... A>
struct MethodThunk {
  static R Invoke(void* Self, A... Args) {
    return (static_cast<C*>(Self)->*Fn)(std::forward<A>(Args)...);
  }
};
template <typename F>
struct MemberTraits;
template <typename C, typename R, typename... A>
struct MemberTraits<R (C::*)(A...)> {
  using Class = C;
  using Sig = R(A...);
  template <auto Fn>
  static TMethod<R(A...)> Make(C* Obj) {
    return TMethod<R(A...)>(static_cast<void*>(Obj), &MethodThunk<Fn, C, R, A...>::Invoke);
  }
};
}  // namespace vx_detail

// MakeMethod<&TClass::Member>(obj): the bound method of obj's Member.
template <auto Fn>
auto MakeMethod(typename vx_detail::MemberTraits<decltype(Fn)>::Class* Obj) {
  return vx_detail::MemberTraits<decltype(Fn)>::template Make<Fn>(Obj);
}

// Interface identifier.
struct TGUID {
  uint32_t D1;
  uint16_t D2;
  uint16_t D3;
  uint8_t D4[8];
  bool operator==(const TGUID& O) const { return std::memcmp(this, &O, sizeof(TGUID)) == 0; }
  bool operator!=(const TGUID& O) const { return !(*this == O); }
};
static_assert(sizeof(TGUID) == 16, "TGUID is 16 bytes");

// Parses "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"; EConvertError otherwise.
VXRTL_API TGUID StringToGUID(const std::string& Text);
VXRTL_API std::string GUIDToString(const TGUID& G);

using HRESULT_T = int32_t;
constexpr HRESULT_T VX_S_OK = 0;
constexpr HRESULT_T VX_E_NOINTERFACE = static_cast<HRESULT_T>(0x80004002u);

// The basic reference-counted interface.
class VXRTL_API IInterface {
 public:
  virtual HRESULT_T QueryInterface(const TGUID& IID, void** Obj) = 0;
  virtual int32_t _AddRef() = 0;
  virtual int32_t _Release() = 0;

 protected:
  ~IInterface() = default;
};

// An interface variable: holds one reference and releases it on every way out.
template <typename T>
class TIntf {
 public:
  TIntf() = default;
  TIntf(std::nullptr_t) {}
  // Takes a new reference of P.
  explicit TIntf(T* P) : P_(P) {
    if (P_) P_->_AddRef();
  }
  TIntf(const TIntf& O) : P_(O.P_) {
    if (P_) P_->_AddRef();
  }
  TIntf(TIntf&& O) noexcept : P_(O.P_) { O.P_ = nullptr; }
  ~TIntf() { Reset(); }
  TIntf& operator=(const TIntf& O) {
    if (O.P_) O.P_->_AddRef();
    Reset();
    P_ = O.P_;
    return *this;
  }
  TIntf& operator=(TIntf&& O) noexcept {
    if (this != &O) {
      Reset();
      P_ = O.P_;
      O.P_ = nullptr;
    }
    return *this;
  }
  TIntf& operator=(std::nullptr_t) {
    Reset();
    return *this;
  }
  // Adopts a reference that the caller already owns (as QueryInterface hands out).
  static TIntf Adopt(T* P) {
    TIntf R;
    R.P_ = P;
    return R;
  }
  void Reset() {
    T* Old = P_;
    P_ = nullptr;
    if (Old) Old->_Release();
  }
  T* Get() const { return P_; }
  T* operator->() const { return P_; }
  explicit operator bool() const { return P_ != nullptr; }
  bool operator==(const TIntf& O) const { return P_ == O.P_; }
  bool operator!=(const TIntf& O) const { return P_ != O.P_; }

 private:
  T* P_ = nullptr;
};

// Queries Obj for the interface IID; an empty result when Obj is null or lacks it.
template <typename T>
TIntf<T> QueryIntf(IInterface* Obj, const TGUID& IID) {
  void* Out = nullptr;
  if (Obj && Obj->QueryInterface(IID, &Out) == VX_S_OK && Out)
    return TIntf<T>::Adopt(static_cast<T*>(Out));
  return TIntf<T>();
}

// The "as" cast: null for a null Obj, EIntfCastError when Obj lacks IID.
VXRTL_API void RaiseIntfCastError();
template <typename T>
TIntf<T> CastIntf(IInterface* Obj, const TGUID& IID) {
  if (!Obj) return TIntf<T>();
  TIntf<T> R = QueryIntf<T>(Obj, IID);
  if (!R) RaiseIntfCastError();
  return R;
}

// How the process ends, for a module's shut-down code that must tell a
// failing end from a normal one, or from an unload while the process goes on.
// WatchProcessEnd makes the process's exit status known from then on to the
// shut-down of every static object made before the call: the C library hands
// the status to an on_exit handler, and exit handlers run in the reverse order
// of their registration. ProcessEndingWithError is true once exit() is under
// way with a non-zero status. On Windows the exit code cannot be known there:
// a library shuts down before the process's exit code is set (it still reads
// STILL_ACTIVE), and the C run-time keeps it to itself; the answer is always
// false.
VXRTL_API void WatchProcessEnd();
VXRTL_API bool ProcessEndingWithError();

// Failed checks raise EAssertionFailed with the check's own text, in every
// build type.
VXRTL_API void Assert(bool Condition, const char* Message = "Assertion failure");
