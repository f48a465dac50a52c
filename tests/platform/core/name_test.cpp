#include "platform/core/name.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace platform {
namespace {

// Names made from equal texts are one, whatever texts were kept after them; an object holds
// only the pointer, so the texts must stay where they are while the table grows.
TEST(Name, EqualTextsAreOneNameAndKeepTheirText) {
  const Name wheel("Wheel");
  const std::string* kept = &wheel.str();
  std::vector<Name> many;
  for (int i = 0; i < 5000; ++i) many.emplace_back("Spoke" + std::to_string(i));
  EXPECT_EQ(&wheel.str(), kept);
  EXPECT_EQ(wheel.str(), "Wheel");
  EXPECT_TRUE(Name(std::string("Whe") + "el") == wheel);
  EXPECT_FALSE(Name("wheel") == wheel);
  EXPECT_EQ(many[1234].str(), "Spoke1234");
  EXPECT_TRUE(Name() == Name(""));
  EXPECT_EQ(Name().str(), "");
}

}  // namespace
}  // namespace platform
