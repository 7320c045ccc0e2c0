#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "LeftBehind.h"
#include "VXPatterns.h"

#if defined(_WIN32)
#include "WinApi.h"
#else
#include <dlfcn.h>

#include <filesystem>
#endif

namespace {
// ---- Observer subject ----------------------------------------------------------

struct TCall {
  std::string Observer;
  uint8_t Code;
  TObject* Sender;
  bool operator==(const TCall& O) const {
    return Observer == O.Observer && Code == O.Code && Sender == O.Sender;
  }
};

std::ostream& operator<<(std::ostream& S, const TCall& C) {
  return S << C.Observer << "(" << int(C.Code) << ", " << C.Sender << ")";
}

// An observer that logs its calls, answers Answer and runs an optional action.
class TObserver : public TObject {
  VX_CLASS(TObserver)
 public:
  TObserver(std::string Name, std::vector<TCall>& Log) : Name_(std::move(Name)), Log_(Log) {}
  bool OnEvent(uint8_t Code, TObject* Sender) {
    Log_.push_back({Name_, Code, Sender});
    if (Action) Action(Code);
    return Answer;
  }
  bool OtherEvent(uint8_t Code, TObject* Sender) { return OnEvent(Code, Sender); }
  TObserverCallback Callback() { return MakeMethod<&TObserver::OnEvent>(this); }

  bool Answer = true;
  std::function<void(uint8_t)> Action;

 private:
  std::string Name_;
  std::vector<TCall>& Log_;
};

class ObserverSubject : public ::testing::Test {
 protected:
  std::vector<TCall> Log;
  TObserver A{"A", Log}, B{"B", Log}, C{"C", Log};
  TObject Sender1, Sender2;
};

TEST_F(ObserverSubject, AttachCallsBackWithCodeZeroAndReturnsTheAnswer) {
  TVXObserverSubject S;
  EXPECT_TRUE(S.Attach(&Sender1, A.Callback()));
  B.Answer = false;
  EXPECT_FALSE(S.Attach(nullptr, B.Callback())) << "the callback's answer";
  EXPECT_EQ(Log, (std::vector<TCall>{{"A", 0, &Sender1}, {"B", 0, nullptr}}));
}

TEST_F(ObserverSubject, SameEntryTwiceIsAddedOnce) {
  TVXObserverSubject S;
  S.Attach(&Sender1, A.Callback());
  Log.clear();
  EXPECT_FALSE(S.Attach(&Sender1, A.Callback()));
  EXPECT_TRUE(Log.empty()) << "no call for a duplicate";
  S.Notify(1);
  EXPECT_EQ(Log, (std::vector<TCall>{{"A", 1, &Sender1}}));
}

TEST_F(ObserverSubject, EntriesDifferBySenderObjectAndFunction) {
  TVXObserverSubject S;
  EXPECT_TRUE(S.Attach(&Sender1, A.Callback()));
  EXPECT_TRUE(S.Attach(&Sender2, A.Callback()));
  EXPECT_TRUE(S.Attach(&Sender1, MakeMethod<&TObserver::OtherEvent>(&A)));
  EXPECT_TRUE(S.Attach(&Sender1, B.Callback()));
  Log.clear();
  S.Notify(3);
  EXPECT_EQ(Log, (std::vector<TCall>{
                     {"A", 3, &Sender1}, {"A", 3, &Sender2}, {"A", 3, &Sender1}, {"B", 3, &Sender1}}));
}

TEST_F(ObserverSubject, DetachCallsBackWithCodeTwoOnlyWhenAttached) {
  TVXObserverSubject S;
  EXPECT_FALSE(S.Detach(&Sender1, A.Callback()));
  EXPECT_TRUE(Log.empty());
  S.Attach(&Sender1, A.Callback());
  S.Attach(&Sender2, B.Callback());
  EXPECT_FALSE(S.Detach(&Sender2, A.Callback())) << "another sender is another entry";
  Log.clear();
  A.Answer = false;
  EXPECT_FALSE(S.Detach(&Sender1, A.Callback()));
  B.Answer = true;
  EXPECT_TRUE(S.Detach(&Sender2, B.Callback()));
  EXPECT_EQ(Log, (std::vector<TCall>{{"A", 2, &Sender1}, {"B", 2, &Sender2}}));
  Log.clear();
  S.Notify(1);
  EXPECT_TRUE(Log.empty());
}

TEST_F(ObserverSubject, NotifyCallsInAttachmentOrder) {
  TVXObserverSubject S;
  S.Notify(1);
  EXPECT_TRUE(Log.empty());
  S.Attach(nullptr, B.Callback());
  S.Attach(nullptr, C.Callback());
  S.Attach(nullptr, A.Callback());
  Log.clear();
  S.Notify(7);
  EXPECT_EQ(Log, (std::vector<TCall>{{"B", 7, nullptr}, {"C", 7, nullptr}, {"A", 7, nullptr}}));
}

TEST_F(ObserverSubject, DestructionDetachesLastAttachedFirst) {
  {
    TVXObserverSubject S;
    S.Attach(&Sender1, A.Callback());
    S.Attach(&Sender1, B.Callback());
    S.Attach(&Sender2, C.Callback());
    Log.clear();
  }
  EXPECT_EQ(Log, (std::vector<TCall>{{"C", 2, &Sender2}, {"B", 2, &Sender1}, {"A", 2, &Sender1}}));
}

TEST_F(ObserverSubject, DestructionGoesOnPastAThrowingObserver) {
  {
    TVXObserverSubject S;
    S.Attach(nullptr, A.Callback());
    S.Attach(nullptr, B.Callback());
    B.Action = [](uint8_t Code) {
      if (Code == 2) throw Exception("refused");
    };
    Log.clear();
  }
  EXPECT_EQ(Log, (std::vector<TCall>{{"B", 2, nullptr}, {"A", 2, nullptr}}));
}

TEST_F(ObserverSubject, CallbacksMayAttachAndDetachDuringNotify) {
  TObserver D("D", Log);  // outlives the subject, which detaches it at the end
  TVXObserverSubject S;
  S.Attach(nullptr, A.Callback());
  S.Attach(nullptr, B.Callback());
  S.Attach(nullptr, C.Callback());
  A.Action = [&](uint8_t Code) {
    if (Code != 5) return;
    S.Detach(nullptr, A.Callback());  // itself
    S.Detach(nullptr, B.Callback());  // one still to come
    S.Attach(nullptr, D.Callback());  // a new one
  };
  Log.clear();
  S.Notify(5);
  EXPECT_EQ(Log, (std::vector<TCall>{
                     {"A", 5, nullptr}, {"A", 2, nullptr}, {"B", 2, nullptr}, {"D", 0, nullptr},
                     {"C", 5, nullptr}}))
      << "B, detached, is not called; D, attached, waits for the next Notify";
  Log.clear();
  S.Notify(6);
  EXPECT_EQ(Log, (std::vector<TCall>{{"C", 6, nullptr}, {"D", 6, nullptr}}));
}

TEST_F(ObserverSubject, ClearingEveryObserverFromInsideNotify) {
  TVXObserverSubject S;
  S.Attach(nullptr, A.Callback());
  S.Attach(nullptr, B.Callback());
  A.Action = [&](uint8_t Code) {
    if (Code == 1) {
      S.Detach(nullptr, B.Callback());
      S.Detach(nullptr, A.Callback());
    }
  };
  Log.clear();
  S.Notify(1);
  EXPECT_EQ(Log, (std::vector<TCall>{{"A", 1, nullptr}, {"B", 2, nullptr}, {"A", 2, nullptr}}));
}

// True when another thread can take the subject's lock (it attaches and
// detaches an observer) within a generous time.
bool LockIsFree(TVXObserverSubject& S, TObserver& Probe) {
  auto F = std::async(std::launch::async, [&] {
    S.Attach(nullptr, Probe.Callback());
    S.Detach(nullptr, Probe.Callback());
  });
  return F.wait_for(std::chrono::seconds(30)) == std::future_status::ready;
}

TEST_F(ObserverSubject, ErrorFromACallbackPassesOnWithTheLockReleased) {
  TVXObserverSubject S;
  A.Action = [](uint8_t Code) { throw Exception("callback failed " + std::to_string(Code)); };
  EXPECT_THROW(S.Attach(nullptr, A.Callback()), Exception);
  EXPECT_TRUE(LockIsFree(S, C));
  EXPECT_FALSE(S.Attach(nullptr, A.Callback())) << "the entry stays added";
  EXPECT_THROW(S.Notify(1), Exception);
  EXPECT_TRUE(LockIsFree(S, C));
  EXPECT_THROW(S.Detach(nullptr, A.Callback()), Exception);
  EXPECT_TRUE(LockIsFree(S, C));
  A.Action = nullptr;
  EXPECT_FALSE(S.Detach(nullptr, A.Callback())) << "the entry stays removed";
}

// ---- Singleton ---------------------------------------------------------------------

class TCounted : public TVXSingleton {
  VX_CLASS(TCounted)
 public:
  static int Alive, Initialised, Finalised;
  int Value = 0;

 protected:
  TCounted() { ++Alive; }
  ~TCounted() override { --Alive; }
  void Create(int V) {
    if (IsSingleReference()) {
      Value = V;
      ++Initialised;
    }
  }
  void Destroy() override {
    if (IsSingleReference()) ++Finalised;
    TVXSingleton::Destroy();
  }
};
int TCounted::Alive = 0, TCounted::Initialised = 0, TCounted::Finalised = 0;

class TSubCounted : public TCounted {
  VX_CLASS(TSubCounted)
 protected:
  TSubCounted() = default;
};

// Fails its Create while Fail is set.
class TFailing : public TVXSingleton {
  VX_CLASS(TFailing)
 public:
  static bool Fail;
  static int Alive;

 protected:
  TFailing() { ++Alive; }
  ~TFailing() override { --Alive; }
  void Create() {
    if (Fail) throw EConvertError("cannot initialise");
  }
};
bool TFailing::Fail = false;
int TFailing::Alive = 0;

std::string RegisteredNames() {
  try {
    CheckSingletonRegistry();
    return "";
  } catch (const EAssertionFailed& E) {
    return E.Message();
  }
}

class Singleton : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(RegisteredNames(), "");
    TCounted::Alive = TCounted::Initialised = TCounted::Finalised = 0;
  }
  void TearDown() override { EXPECT_EQ(RegisteredNames(), ""); }
};

TEST_F(Singleton, HoldersShareOneInstanceUntilTheLastFree) {
  TCounted* First = TVXSingleton::Construct<TCounted>(1);
  EXPECT_TRUE(First->IsSingleReference());
  TCounted* Second = TVXSingleton::Construct<TCounted>(2);
  EXPECT_EQ(Second, First);
  EXPECT_FALSE(First->IsSingleReference());
  EXPECT_EQ(First->RefCount(), 2);
  EXPECT_EQ(First->Value, 1) << "only the first construction initialises";
  EXPECT_EQ(TCounted::Initialised, 1);

  Second->Free();
  EXPECT_EQ(RegisteredNames(), "TCounted") << "still registered";
  EXPECT_EQ(TCounted::Alive, 1);
  EXPECT_EQ(First->RefCount(), 1);
  EXPECT_TRUE(First->IsSingleReference());
  EXPECT_EQ(First->Value, 1) << "usable";
  EXPECT_EQ(TCounted::Finalised, 0);

  First->Free();
  EXPECT_EQ(TCounted::Finalised, 1) << "the last destruction finalises";
  EXPECT_EQ(TCounted::Alive, 0) << "and frees";
  EXPECT_EQ(RegisteredNames(), "");

  TCounted* Third = TVXSingleton::Construct<TCounted>(3);
  EXPECT_EQ(Third->RefCount(), 1);
  EXPECT_EQ(Third->Value, 3) << "a new instance, initialised again";
  EXPECT_EQ(TCounted::Initialised, 2);
  Third->Free();
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST_F(Singleton, SubclassHasItsOwnInstance) {
  TCounted* Base = TVXSingleton::Construct<TCounted>(1);
  TSubCounted* Sub = TVXSingleton::Construct<TSubCounted>(2);
  EXPECT_NE(static_cast<TCounted*>(Sub), Base);
  EXPECT_STREQ(Sub->ClassName(), "TSubCounted");
  EXPECT_EQ(Base->Value, 1);
  EXPECT_EQ(Sub->Value, 2);
  EXPECT_TRUE(Base->IsSingleReference());
  EXPECT_TRUE(Sub->IsSingleReference());
  EXPECT_EQ(RegisteredNames(), "TCounted, TSubCounted") << "in registration order";
  Base->Free();
  EXPECT_EQ(RegisteredNames(), "TSubCounted");
  Sub->Free();
  EXPECT_EQ(TCounted::Alive, 0);
}

TEST_F(Singleton, FailedCreateUndoesItsHolder) {
  TFailing::Fail = true;
  EXPECT_THROW(TVXSingleton::Construct<TFailing>(), EConvertError);
  EXPECT_EQ(TFailing::Alive, 0) << "the only holder: freed";
  EXPECT_EQ(RegisteredNames(), "");

  TFailing::Fail = false;
  TFailing* Held = TVXSingleton::Construct<TFailing>();
  TFailing::Fail = true;
  EXPECT_THROW(TVXSingleton::Construct<TFailing>(), EConvertError);
  EXPECT_EQ(Held->RefCount(), 1) << "the first holder keeps it";
  EXPECT_EQ(TFailing::Alive, 1);
  Held->Free();
  EXPECT_EQ(TFailing::Alive, 0);
  TFailing::Fail = false;
}

// The default report at the end of a program that leaves a singleton behind.
TEST(SingletonRegistry, ReportsLeftoversAtExitOnStderr) {
  EXPECT_EXIT(
      {
        {
          TLeftBehind Deliberately;
          TVXSingleton::Construct<TCounted>(1);
          TVXSingleton::Construct<TSubCounted>(1);
        }
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "Unreleased singletons: TCounted, TSubCounted");
}

#if !defined(_WIN32)
// A process that ends with a failure is not told of its leftovers as well.
// (A Windows library cannot know the exit code while it shuts down.)
TEST(SingletonRegistry, AFailingEndReportsNothing) {
  EXPECT_EXIT(
      {
        {
          TLeftBehind Deliberately;
          TVXSingleton::Construct<TCounted>(1);
        }
        std::exit(3);
      },
      ::testing::ExitedWithCode(3), "^$");
}
#endif

// A module of its own leaves two singletons registered and is unloaded: its
// registry reports them through the reporter it was given, and the process
// goes on.
std::vector<std::string> Reports;
void Record(const std::string& Names) { Reports.push_back(Names); }

TEST(SingletonRegistry, UnloadingAModuleReportsItsOwnLeftovers) {
  using TLeave = void (*)(TSingletonReporter);
  Reports.clear();
#if defined(_WIN32)
  HMODULE M = LoadLibraryA("test_singleton_module.dll");
  ASSERT_NE(M, nullptr);
  auto Leave = reinterpret_cast<TLeave>(reinterpret_cast<void*>(GetProcAddress(M, "LeaveSingletons")));
  ASSERT_NE(Leave, nullptr);
  Leave(&Record);
  EXPECT_TRUE(Reports.empty());
  FreeLibrary(M);
#else
  // Beside the program (the full path: a sanitizer's dlopen would not search
  // the program's run path).
  const std::string Path =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "test_singleton_module.so")
          .string();
  void* M = dlopen(Path.c_str(), RTLD_NOW | RTLD_LOCAL);
  ASSERT_NE(M, nullptr) << dlerror();
  auto Leave = reinterpret_cast<TLeave>(dlsym(M, "LeaveSingletons"));
  ASSERT_NE(Leave, nullptr);
  {
    TLeftBehind Deliberately;
    Leave(&Record);
  }
  EXPECT_TRUE(Reports.empty());
  dlclose(M);
#endif
  EXPECT_EQ(Reports, std::vector<std::string>{"TLeftOver, TAlsoLeftOver"});
  EXPECT_EQ(RegisteredNames(), "") << "this module's registry is another one";
}
}  // namespace
