/*
 * Checks that the cashAdd collector keeps three copies of the wallet in step: its currentcash, the
 * "Cash" key of the store and the label. Start may store a wallet, then loads the scene, sets the
 * authored amount and runs the first frame, where a stored wallet wins over the authored one.
 * MoveTo puts the collector on notes or the overtake zone and steps once so that the contact is
 * handled. The reward operations are called by name and need no contact.
 */
#include "game/economy/cash_add.h"

#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "platform/media/recording_audio.h"
#include "platform/media/text_label.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

// The collector starts alone; NoteA lies at x 10 (NoteB beside it, both reached from z 0.25,
// only NoteA from z -0.6), the overtake zone at x 20 and an untagged post at x 21, both
// reached from x 20.5.
class CashPickupTest : public ::testing::Test {
 protected:
  void SetUp() override { game.UseScenes({"economy/cash.json"}); }
  void Start(std::optional<int32_t> storedCash, int32_t authoredCash = 0) {
    if (storedCash) game.store().SetInt("Cash", *storedCash);
    game.Load(0);
    // Has to come between Load and Step: the component exists only once the scene is loaded, and
    // its first frame already uses the amount.
    game.Get<cashAdd>("Collector").currentcash = authoredCash;
    game.Step();
  }
  void MoveTo(glm::vec3 position) {
    game.At("Collector").node().SetPosition(position);
    game.Step();
  }
  // The default of -1 keeps a missing key apart from a stored zero.
  int32_t Cash() { return game.store().GetInt("Cash", -1); }
  std::string Label() { return game.Get<platform::TextLabel>("Canvas/CashLabel").text(); }
  // Uses FindByPath because At would fail the test for an object that is rightly gone.
  bool Exists(const char* path) { return game.world().FindByPath(path) != nullptr; }
  bool NoticeShown() { return game.At("Canvas/Overtake").activeSelf(); }
  GameFixture game;
};

TEST_F(CashPickupTest, FreshStoreShowsZeroAndAPickupStoresFive) {
  Start(std::nullopt);
  EXPECT_EQ(Label(), ": 0");
  // Showing the starting amount writes nothing; the key appears with the first pickup.
  EXPECT_FALSE(game.store().HasKey("Cash"));
  MoveTo({10, 0, -0.6f});
  EXPECT_EQ(Cash(), 5);
  EXPECT_EQ(Label(), ": 5");
  EXPECT_EQ(game.audio().CountOf("cash"), 1);
  EXPECT_FALSE(Exists("NoteA"));
  EXPECT_TRUE(Exists("NoteB"));
}

TEST_F(CashPickupTest, StoredWalletGrowsByPickupAndOvertake) {
  Start(40);
  EXPECT_EQ(Label(), ": 40");
  MoveTo({10, 0, -0.6f});
  EXPECT_EQ(Cash(), 45);
  MoveTo({20, 0, 0});
  EXPECT_EQ(Cash(), 50);
  EXPECT_EQ(Label(), ": 50");
  EXPECT_TRUE(NoticeShown());
  // Unlike a note, the zone stays after paying its five and plays no cash sound: the count of 1
  // below comes from NoteA.
  EXPECT_TRUE(Exists("Zone"));
  EXPECT_EQ(game.audio().CountOf("cash"), 1);
  EXPECT_EQ(game.Get<cashAdd>("Collector").currentcash, 50);
}

TEST_F(CashPickupTest, AuthoredStartCountsWhileNoWalletIsStored) {
  Start(std::nullopt, 10);
  EXPECT_EQ(Label(), ": 10");
  MoveTo({10, 0, -0.6f});
  EXPECT_EQ(Cash(), 15);
}

TEST_F(CashPickupTest, AStoredWalletReplacesTheAuthoredStart) {
  Start(3, 10);
  EXPECT_EQ(Label(), ": 3");
  MoveTo({10, 0, -0.6f});
  // 3 + 5: the authored 10 is dropped, not added.
  EXPECT_EQ(Cash(), 8);
}

TEST_F(CashPickupTest, TwoPickupsInOneFrameEachAddFive) {
  Start(std::nullopt);
  MoveTo({10, 0, 0.25f});
  // The second pickup has to build on the first, 0 + 5 + 5. If both started from the same old
  // amount, the result would be 5.
  EXPECT_EQ(Cash(), 10);
  EXPECT_EQ(Label(), ": 10");
  EXPECT_EQ(game.audio().CountOf("cash"), 2);
  EXPECT_FALSE(Exists("NoteA"));
  EXPECT_FALSE(Exists("NoteB"));
}

TEST_F(CashPickupTest, AnyContactEndHidesTheOvertakeNotice) {
  Start(std::nullopt);
  MoveTo({20.5f, 0, 0});  // the zone and the post at once
  ASSERT_TRUE(NoticeShown());
  // The collector still touches the zone at x 20 and loses only the post at x 21, yet that is
  // enough to hide the notice.
  MoveTo({19.8f, 0, 0});  // leaves only the post
  EXPECT_FALSE(NoticeShown());
  // Staying in the zone does not pay again.
  EXPECT_EQ(Cash(), 5);
}

// The operation's name also serves as the test's name, so it must be unique and hold only
// characters that GoogleTest allows there.
struct RewardCase {
  const char* op;
  int32_t amount;
};

class CashReward : public CashPickupTest, public ::testing::WithParamInterface<RewardCase> {};

TEST_P(CashReward, AddsToTheStoredWalletAndThePickupsFollow) {
  Start(40);
  // The operation takes effect within the call, so store and label are checked without a Step.
  game.world().CallOperation(game.At("Collector"), GetParam().op, platform::OpArg{});
  EXPECT_EQ(Cash(), 40 + GetParam().amount);
  EXPECT_EQ(Label(), ": " + std::to_string(40 + GetParam().amount));
  MoveTo({10, 0, -0.6f});
  // Shows that the reward also reached currentcash: with rewadedcoin 40 becomes 65 and the note
  // makes it 70, where a stale amount would give 45.
  EXPECT_EQ(Cash(), 45 + GetParam().amount);
  EXPECT_EQ(Label(), ": " + std::to_string(45 + GetParam().amount));
}

INSTANTIATE_TEST_SUITE_P(cashAdd, CashReward,
                         ::testing::Values(RewardCase{"rewadedcoin", 25},
                                           RewardCase{"rewardadd", 50}),
                         [](const auto& info) { return std::string(info.param.op); });

// A reward reads the wallet afresh, so cash written elsewhere since the scene began counts.
TEST_F(CashPickupTest, ARewardTakesUpWhatOthersStored) {
  Start(40);
  game.store().SetInt("Cash", 100);
  game.world().CallOperation(game.At("Collector"), "rewardadd", platform::OpArg{});
  // 100 + 50; counting from the 40 known at the start would give 90 and lose the cash stored in
  // between.
  EXPECT_EQ(Cash(), 150);
  EXPECT_EQ(game.Get<cashAdd>("Collector").currentcash, 150);
}

}  // namespace
}  // namespace game
