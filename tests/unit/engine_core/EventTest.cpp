/*
 * Checks the ordering and timing rules of Event: handlers run in the order they were added, are
 * removed by the owner pointer given to Add, and a change made during a raise counts only once
 * that raise is over. The int locals used as owners matter only for their distinct addresses.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Event.h"

namespace tt {
namespace {

TEST(EventTest, HandlersRunInSubscriptionOrderAndRemoveByOwner) {
  Event<int> e;
  std::vector<int> seen;
  int a = 0, b = 0;
  e.Add(&a, [&](int v) { seen.push_back(v * 10 + 1); });
  e.Add(&b, [&](int v) { seen.push_back(v * 10 + 2); });
  e.Raise(3);
  EXPECT_EQ(seen, (std::vector<int>{31, 32}));
  e.Remove(&a);
  seen.clear();
  e.Raise(4);
  EXPECT_EQ(seen, (std::vector<int>{42}));
}

TEST(EventTest, ChangesDuringRaiseTakeEffectAfterIt) {
  Event<> e;
  std::vector<char> seen;
  int a = 0, b = 0, c = 0;
  e.Add(&a, [&] {
    seen.push_back('a');
    e.Remove(&b);                             // b still runs in this raise
    e.Add(&c, [&] { seen.push_back('c'); });  // c waits for the next one
  });
  e.Add(&b, [&] { seen.push_back('b'); });
  e.Raise();
  EXPECT_EQ(seen, (std::vector<char>{'a', 'b'}));
  seen.clear();
  e.Remove(&a);
  e.Raise();
  EXPECT_EQ(seen, (std::vector<char>{'c'}));
}

TEST(EventTest, HandlerRemovingItselfDuringNestedRaiseIsSafe) {
  Event<> e;
  int depth = 0, calls = 0, owner = 0;
  e.Add(&owner, [&] {
    ++calls;
    // The counter lets only the outermost call raise again, so the handler runs twice and both
    // calls then remove the same owner.
    if (depth++ == 0) e.Raise();
    e.Remove(&owner);
  });
  e.Raise();
  EXPECT_EQ(calls, 2);
  EXPECT_FALSE(e.HasHandlers());
  e.Raise();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace tt
