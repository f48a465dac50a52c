#pragma once
#include <filesystem>

#include <gtest/gtest.h>

#include "app/content_loading.h"
#include "bench/road/road_level.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {

// The benchmark's road level at `scale` as the content of `game`, written into `folder`.
inline void UseRoadContent(GameFixture& game, const std::filesystem::path& folder, int scale) {
  bench::WriteRoadContent(DefaultContentFolder(), folder, scale);
  platform::Problems problems;
  auto content = OpenGameContent(folder, problems);
  // The road's stairs take fewer blocks than its parcels make, which the check only warns of.
  for (const auto& p : problems) {
    if (!p.warning) ADD_FAILURE() << p.ToString();
  }
  ASSERT_NE(content, nullptr);
  game.runtime().UseContent(std::move(content));
}

}  // namespace courier::testing
