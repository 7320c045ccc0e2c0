#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "VXLists.h"

namespace {
// Records every notification.
class TRecordingList : public TList {
  VX_CLASS(TRecordingList)
 public:
  struct TEvent {
    void* Item;
    TListNotification Action;
    bool operator==(const TEvent& O) const { return Item == O.Item && Action == O.Action; }
  };
  std::vector<TEvent> Events;
  ~TRecordingList() override { Clear(); }

 protected:
  void Notify(void* Ptr, TListNotification Action) override { Events.push_back({Ptr, Action}); }
};

int Items[20];
void* P(int I) { return &Items[I]; }

void ExpectListError(const std::function<void()>& Fn, const std::string& Message) {
  try {
    Fn();
    ADD_FAILURE() << "no error, expected " << Message;
  } catch (const EListError& E) {
    EXPECT_EQ(E.Message(), Message);
  }
}

TEST(TList, GrowthRule) {
  TList L;
  EXPECT_EQ(L.Capacity(), 0);
  // Capacity after adding the n-th item, where it changes.
  const std::pair<int, int> Steps[] = {{1, 4},   {5, 8},   {9, 12},  {13, 28}, {29, 44},
                                       {45, 60}, {61, 76}, {77, 95}, {96, 118}};
  int N = 0;
  for (const auto& S : Steps) {
    while (N < S.first) {
      EXPECT_EQ(L.Add(nullptr), N);
      ++N;
    }
    SCOPED_TRACE(S.first);
    EXPECT_EQ(L.Capacity(), S.second);
    EXPECT_EQ(L.Count(), S.first);
  }
}

TEST(TList, AddGetDeleteNotifyNonNullItems) {
  TRecordingList L;
  EXPECT_EQ(L.Add(P(0)), 0);
  EXPECT_EQ(L.Add(nullptr), 1);
  EXPECT_EQ(L.Add(P(2)), 2);
  EXPECT_EQ(L.Get(0), P(0));
  EXPECT_EQ(L.Get(1), nullptr);
  L.Delete(1);  // the null item: no notification
  EXPECT_EQ(L.Get(1), P(2)) << "items behind move up";
  L.Delete(0);
  EXPECT_EQ(L.Count(), 1);
  using E = TRecordingList::TEvent;
  EXPECT_EQ(L.Events, (std::vector<E>{{P(0), lnAdded}, {P(2), lnAdded}, {P(0), lnDeleted}}));
}

TEST(TList, BadIndexCountAndCapacity) {
  TRecordingList L;
  L.Add(P(0));
  L.Add(P(1));
  ExpectListError([&] { L.Get(-1); }, "List index out of bounds (-1)");
  ExpectListError([&] { L.Get(2); }, "List index out of bounds (2)");
  ExpectListError([&] { L.Delete(2); }, "List index out of bounds (2)");
  ExpectListError([&] { L.Delete(-5); }, "List index out of bounds (-5)");
  ExpectListError([&] { L.SetCapacity(1); }, "List capacity out of bounds (1)");
  ExpectListError([&] { L.SetCapacity(TList::MaxListSize + 1); },
                  "List capacity out of bounds (134217728)");
  ExpectListError([&] { L.SetCount(-1); }, "List count out of bounds (-1)");
  ExpectListError([&] { L.SetCount(TList::MaxListSize + 1); },
                  "List count out of bounds (134217728)");
  // Nothing changed.
  EXPECT_EQ(L.Count(), 2);
  EXPECT_EQ(L.Capacity(), 4);
  EXPECT_EQ(L.Get(1), P(1));
  EXPECT_EQ(L.Events.size(), 2u);
}

TEST(TList, ClearDeletesLastToFirstAndFreesTheArray) {
  TRecordingList L;
  for (int I = 0; I < 3; ++I) L.Add(P(I));
  L.Events.clear();
  L.Clear();
  using E = TRecordingList::TEvent;
  EXPECT_EQ(L.Events, (std::vector<E>{{P(2), lnDeleted}, {P(1), lnDeleted}, {P(0), lnDeleted}}));
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 0);
}

TEST(TList, ResetEmptiesWithoutNotificationsAndKeepsCapacity) {
  TRecordingList L;
  for (int I = 0; I < 5; ++I) L.Add(P(I));
  L.Events.clear();
  L.Reset();
  EXPECT_TRUE(L.Events.empty());
  EXPECT_EQ(L.Count(), 0);
  EXPECT_EQ(L.Capacity(), 8);
  L.SetCount(3);
  EXPECT_EQ(L.Get(2), nullptr) << "reset slots are null";
}

TEST(TList, SetCountAppendsNullsOrDeletesFromTheEnd) {
  TRecordingList L;
  L.Add(P(0));
  L.SetCount(10);
  EXPECT_EQ(L.Count(), 10);
  EXPECT_EQ(L.Capacity(), 10);
  for (int I = 1; I < 10; ++I) EXPECT_EQ(L.Get(I), nullptr);
  L.Add(P(1));
  L.Add(P(2));  // index 11
  L.Events.clear();
  L.SetCount(1);
  using E = TRecordingList::TEvent;
  EXPECT_EQ(L.Events, (std::vector<E>{{P(2), lnDeleted}, {P(1), lnDeleted}}));
  EXPECT_EQ(L.Count(), 1);
  EXPECT_EQ(L.Get(0), P(0));
  EXPECT_GE(L.Capacity(), 12) << "SetCount keeps the array";
}

TEST(TList, GrowsToLargeCountsAndDeletesInTheMiddle) {
  TList L;
  const int N = 100000;
  for (int I = 0; I < N; ++I) L.Add(reinterpret_cast<void*>(static_cast<intptr_t>(I + 1)));
  L.Delete(N / 2);
  EXPECT_EQ(L.Count(), N - 1);
  EXPECT_EQ(L.Get(N / 2), reinterpret_cast<void*>(static_cast<intptr_t>(N / 2 + 2)));
  EXPECT_EQ(L.Get(N - 2), reinterpret_cast<void*>(static_cast<intptr_t>(N)));
}
}  // namespace
