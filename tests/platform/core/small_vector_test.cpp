#include "platform/core/small_vector.h"

#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

std::vector<int> Values(const SmallVector<std::unique_ptr<int>, 2>& list) {
  std::vector<int> out;
  for (const auto& p : list) out.push_back(*p);
  return out;
}

// Past the entries held inside, the list moves to the heap with its entries in order; erasing
// closes the gap, and what leaves the list is destroyed (the sanitizer builds see any leak).
TEST(SmallVector, KeepsOrderWhenItOutgrowsItsInsideAndWhenEntriesLeave) {
  SmallVector<std::unique_ptr<int>, 2> list;
  for (int i = 0; i < 7; ++i) {
    list.push_back(std::make_unique<int>(i));
    ASSERT_EQ(list.size(), static_cast<size_t>(i + 1));
    ASSERT_EQ(*list.back(), i);
  }
  EXPECT_EQ(Values(list), (std::vector<int>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(**list.erase(list.begin() + 2), 3);
  list.erase(list.begin());
  list.erase(list.end() - 1);
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4, 5}));
  list.pop_back();
  EXPECT_EQ(Values(list), (std::vector<int>{1, 3, 4}));
  SmallVector<std::unique_ptr<int>, 2> small;
  small.push_back(std::make_unique<int>(9));
  small.erase(small.begin());
  EXPECT_TRUE(small.empty());
}

}  // namespace
}  // namespace platform
