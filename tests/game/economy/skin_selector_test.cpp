/*
 * Runs the same skin selector tests against two scenes, one for each registered class name, so
 * that both names must behave alike. Opening a scene picks the first skin from "SelectCar";
 * stepping through the skins activates one model and stores its index under "SelectedBus". A
 * purchase takes the price from "Cash" and stores 1 under the skin's own key, and leaving for a
 * level copies an owned choice to "SelectedDog". Purchases take effect at once, but buttons and
 * labels follow on the next frame, so tests step between acting and reading them.
 */
#include "game/economy/for_player_selecter.h"
#include "game/economy/shopmanager.h"

#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/registry.h"
#include "platform/media/button.h"
#include "platform/media/text_label.h"
#include "tests/common/game_fixture.h"

namespace game {
namespace {

using courier::testing::GameFixture;

const char* const kScenes[] = {"economy/skins.json", "economy/skins_second_name.json"};

// Names the test cases after the class instead of the scene path, because gtest allows no slashes
// or dots in them. Building a std::string makes the comparison one of characters, not of pointers.
std::string ClassOf(const char* scene) {
  return scene == std::string(kScenes[0]) ? "shopmanager" : "ForPlayerSelecter";
}

// Three skins priced 0, 100 and 250 under "SkinRed", "SkinBlue" and "SkinGold"; every case runs
// once with each of the selector's two scene names. Scenes 1 and 2 are where play leads.
class SkinSelectorTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    game.UseScenes({GetParam(), "economy/level_one.json", "economy/level_two.json"});
  }
  // Without an argument the "Cash" key is left untouched, so a fresh store stays fresh and a
  // second call keeps what earlier steps stored.
  void Open(std::optional<int32_t> cash = std::nullopt) {
    if (cash) game.store().SetInt("Cash", *cash);
    game.Load(0);
    game.Step();
  }
  // Goes through the button and expects the click to be accepted, so it fails on a button that is
  // not interactable. Call reaches the operation directly, whatever state the button is in.
  void Press(const char* button) {
    EXPECT_TRUE(game.Get<platform::Button>(std::string("Canvas/") + button).Click()) << button;
    game.Step();
  }
  void Call(const char* op) {
    EXPECT_TRUE(game.world().CallOperation(game.At("Selector"), op, platform::OpArg{})) << op;
    game.Step();
  }
  // Used for both scenes, so the component created under the second name must also be found as a
  // shopmanager.
  shopmanager& Selector() { return *game.At("Selector").Get<shopmanager>(); }
  std::vector<bool> ModelsShown() {
    std::vector<bool> shown;
    for (const char* m : {"Models/Skin0", "Models/Skin1", "Models/Skin2"}) {
      shown.push_back(game.At(m).activeSelf());
    }
    return shown;
  }
  bool Shown(const char* path) { return game.At(std::string("Canvas/") + path).activeSelf(); }
  std::string Label(const char* path) {
    return game.Get<platform::TextLabel>(std::string("Canvas/") + path).text();
  }
  bool BuyInteractable() { return game.Get<platform::Button>("Canvas/Buy").interactable(); }
  int32_t Stored(const char* key) { return game.store().GetInt(key, -1); }
  GameFixture game;
};

TEST_P(SkinSelectorTest, FreshStoreShowsTheFreeSkinAsOwned) {
  Open();
  EXPECT_EQ(ModelsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(Stored("SelectedCar"), 0);
  EXPECT_EQ(Selector().currentskateIndex, 0);
  EXPECT_TRUE(Selector().skates[0].isUnlocked);
  EXPECT_FALSE(Selector().skates[1].isUnlocked);
  EXPECT_FALSE(Selector().skates[2].isUnlocked);
  EXPECT_EQ(Label("CashLabel"), ": 0");
  EXPECT_FALSE(Shown("Buy"));
  EXPECT_TRUE(Shown("Play"));
  EXPECT_FALSE(Shown("Play2"));
  // The free skin is owned because its price is 0; showing it writes no ownership key.
  EXPECT_FALSE(game.store().HasKey("SkinRed"));
}

TEST_P(SkinSelectorTest, AnUnownedSkinShowsItsPriceAndHidesPlay) {
  Open();
  Press("Next");
  EXPECT_EQ(ModelsShown(), (std::vector<bool>{false, true, false}));
  EXPECT_TRUE(Shown("Buy"));
  EXPECT_EQ(Label("Buy/Price"), "100");
  EXPECT_FALSE(BuyInteractable());
  EXPECT_FALSE(Shown("Play"));
  EXPECT_FALSE(Shown("Play2"));
  EXPECT_EQ(Stored("SelectedBus"), 1);
  EXPECT_EQ(Label("CashLabel"), ": 0");  // kept while an unowned skin is shown
}

// Three skins, starting at 0: three steps forward go 1, 2, 0; one step back gives 2 and two give
// 1.
struct WrapCase {
  const char* what;
  std::vector<const char*> presses;
  int32_t shown;
};

// Stands apart from SkinSelectorTest because its parameter is a tuple of scene and case, not a
// scene alone, so it has to build its own GameFixture.
class SkinSelectorWrap : public ::testing::TestWithParam<std::tuple<const char*, WrapCase>> {};

TEST_P(SkinSelectorWrap, StepsRoundInBothDirections) {
  const auto& [scene, c] = GetParam();
  GameFixture game;
  game.UseScenes({scene, "economy/level_one.json", "economy/level_two.json"});
  game.Load(0);
  game.Step();
  for (const char* op : c.presses) {
    // No frame runs between the operations, so each one must start from the index the previous one
    // left, not from a state refreshed per frame.
    game.world().CallOperation(game.At("Selector"), op, platform::OpArg{});
  }
  game.Step();
  std::vector<bool> expected(3, false);
  expected[static_cast<size_t>(c.shown)] = true;
  std::vector<bool> shown;
  for (const char* m : {"Models/Skin0", "Models/Skin1", "Models/Skin2"}) {
    shown.push_back(game.At(m).activeSelf());
  }
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(game.store().GetInt("SelectedBus", -1), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    SkinSelector, SkinSelectorWrap,
    ::testing::Combine(::testing::ValuesIn(kScenes),
                       ::testing::Values(
                           WrapCase{
                               "nextFromTheLast", {"ChangeNext", "ChangeNext", "ChangeNext"}, 0},
                           WrapCase{"previousFromTheFirst", {"ChangePrevious"}, 2},
                           WrapCase{"previousTwice", {"ChangePrevious", "ChangePrevious"}, 1},
                           WrapCase{"nextThenPrevious", {"ChangeNext", "ChangePrevious"}, 0})),
    [](const auto& info) {
      return ClassOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).what;
    });

// The buy button is interactable only while the price is below the stored cash.
TEST_P(SkinSelectorTest, BuyIsInteractableOnlyBelowTheStoredCash) {
  // The skin shown costs 100. Cash of exactly 100 is not enough, 101 is, and the closing 0 shows
  // that the button is switched off again after having been on.
  const std::pair<int32_t, bool> cases[] = {{99, false}, {100, false}, {101, true}, {0, false}};
  Open();
  Press("Next");
  for (const auto& [cash, interactable] : cases) {
    game.store().SetInt("Cash", cash);
    game.Step();
    EXPECT_EQ(BuyInteractable(), interactable) << "cash " << cash;
  }
  game.store().SetInt("Cash", 100);
  game.Step();
  // A click on a button that is not interactable is refused, and the cash stays whole.
  EXPECT_FALSE(game.Get<platform::Button>("Canvas/Buy").Click());
  EXPECT_EQ(Stored("Cash"), 100);
}

TEST_P(SkinSelectorTest, APurchaseOwnsTheSkinAndShowsTheNoticeForOneSecond) {
  Open(150);
  Press("Next");
  // Clicked without Press, which would step a frame: the key, the cash (150 - 100 = 50) and the
  // notice must already be right within the same frame. The buttons and the cash label are checked
  // only after the step below.
  EXPECT_TRUE(game.Get<platform::Button>("Canvas/Buy").Click());
  EXPECT_EQ(Stored("SkinBlue"), 1);
  EXPECT_EQ(Stored("Cash"), 50);
  EXPECT_EQ(Stored("SelectedBus"), 1);
  EXPECT_TRUE(Shown("Unlocked"));
  game.Step();
  EXPECT_FALSE(Shown("Buy"));
  EXPECT_TRUE(Shown("Play"));
  EXPECT_EQ(Label("CashLabel"), ": 50");
  // The two waits bracket the one second: 0.9 falls short of it and a further 0.15 passes it.
  game.StepSeconds(0.9);
  EXPECT_TRUE(Shown("Unlocked"));
  game.StepSeconds(0.15);
  EXPECT_FALSE(Shown("Unlocked"));
}

TEST_P(SkinSelectorTest, TwoPurchasesWithinASecondHideTheNoticeAfterTheFirst) {
  Open(1000);
  Press("Next");
  Press("Buy");
  game.StepSeconds(0.5);
  Press("Next");
  Press("Buy");
  // 1000 - 100 - 250 = 650, so both purchases went through.
  EXPECT_EQ(Stored("Cash"), 650);
  // About a second has now passed since the first purchase but only half of one since the second.
  // The first purchase's timer hides the notice, and the second does not extend it.
  game.StepSeconds(0.5);
  EXPECT_FALSE(Shown("Unlocked"));
}

// Buying again an owned skin, or one the wallet cannot pay, through anything but the refreshed
// button (a second press in the frame of the purchase, a call by name) changes nothing.
TEST_P(SkinSelectorTest, UnlockBusChargesOnlyForAnUnownedAffordableSkin) {
  Open(150);
  Press("Next");
  EXPECT_TRUE(game.Get<platform::Button>("Canvas/Buy").Click());
  // The frame has not advanced, so the buy button is not refreshed yet. The operation itself must
  // see that the skin is owned, or the price would be taken twice.
  game.world().CallOperation(game.At("Selector"), "UnlockBus", platform::OpArg{});
  EXPECT_EQ(Stored("Cash"), 50);
  Press("Next");
  // The third skin costs 250 and only 50 is left, so nothing may be charged or stored.
  Call("UnlockBus");
  EXPECT_EQ(Stored("Cash"), 50);
  EXPECT_FALSE(game.store().HasKey("SkinGold"));
  // Wraps round from the third skin to the free first one, which is owned already and so cannot be
  // bought.
  Call("ChangeNext");
  Call("UnlockBus");
  EXPECT_EQ(Stored("Cash"), 50);
}

TEST_P(SkinSelectorTest, AfterARestartABoughtSkinIsOwnedButTheFirstIsShown) {
  game.store().SetInt("SkinGold", 1);
  game.store().SetInt("SkinRed", 0);  // priced 0: owned whatever is stored
  // This key records the skin last shown but does not choose the one shown on opening, so the 2
  // must have no effect.
  game.store().SetInt("SelectedBus", 2);
  Open();
  EXPECT_EQ(ModelsShown(), (std::vector<bool>{true, false, false}));
  EXPECT_TRUE(Selector().skates[0].isUnlocked);
  EXPECT_TRUE(Selector().skates[2].isUnlocked);
  // One step back from the first skin wraps to the third, whose stored 1 makes it owned.
  Press("Previous");
  EXPECT_FALSE(Shown("Buy"));
  EXPECT_TRUE(Shown("Play"));
}

TEST_P(SkinSelectorTest, StartsOnTheSkinStoredUnderSelectCar) {
  // 3 is one past the last skin and -1 lies before the first; both fall back to skin 0 instead of
  // indexing outside the list.
  const std::pair<int32_t, std::vector<bool>> cases[] = {{1, {false, true, false}},
                                                         {2, {false, false, true}},
                                                         {3, {true, false, false}},
                                                         {-1, {true, false, false}}};
  for (const auto& [stored, shown] : cases) {
    game.store().SetInt("SelectCar", stored);
    Open();
    EXPECT_EQ(ModelsShown(), shown) << "SelectCar " << stored;
  }
}

// `selectedDog` is the index the level must find; when empty, the key must not have been written
// at all.
struct PlayCase {
  const char* what;
  std::vector<const char*> before;  // operations run first
  const char* play;
  int scene;
  std::optional<int32_t> selectedDog;
};

class SkinSelectorPlay : public ::testing::TestWithParam<std::tuple<const char*, PlayCase>> {};

// The levels show the car under "SelectedDog", so leaving with an owned skin carries it there.
TEST_P(SkinSelectorPlay, LeavingWithAnOwnedSkinChoosesItForTheLevels) {
  const auto& [scene, c] = GetParam();
  GameFixture game;
  game.UseScenes({scene, "economy/level_one.json", "economy/level_two.json"});
  game.store().SetInt("Cash", 1000);
  // Makes the third skin owned from the start, one ChangePrevious away, while the cash lets the
  // "justBought" case pay for the second.
  game.store().SetInt("SkinGold", 1);
  game.Load(0);
  game.Step();
  for (const char* op : c.before) {
    game.world().CallOperation(game.At("Selector"), op, platform::OpArg{});
    game.Step();
  }
  game.world().CallOperation(game.At("Selector"), c.play, platform::OpArg{});
  game.Step();
  EXPECT_EQ(game.world().activeSceneIndex(), c.scene);
  if (c.selectedDog) {
    EXPECT_EQ(game.store().GetInt("SelectedDog", -1), *c.selectedDog);
  } else {
    EXPECT_FALSE(game.store().HasKey("SelectedDog"));
  }
}

// "playGame" and "Play" lead to scene 1 and "playGame2" to scene 2. An unowned skin does not stop
// the player from leaving; the level opens, but the choice is not carried over.
INSTANTIATE_TEST_SUITE_P(
    SkinSelector, SkinSelectorPlay,
    ::testing::Combine(
        ::testing::ValuesIn(kScenes),
        ::testing::Values(PlayCase{"freeSkin", {}, "playGame", 1, 0},
                          PlayCase{"ownedFromBefore", {"ChangePrevious"}, "Play", 1, 2},
                          PlayCase{"justBought", {"ChangeNext", "UnlockBus"}, "playGame2", 2, 1},
                          PlayCase{"unowned", {"ChangeNext"}, "Play", 1, std::nullopt},
                          PlayCase{
                              "unownedSecondPlay", {"ChangeNext"}, "playGame2", 2, std::nullopt})),
    [](const auto& info) {
      return ClassOf(std::get<0>(info.param)) + "_" + std::get<1>(info.param).what;
    });

INSTANTIATE_TEST_SUITE_P(SkinSelector, SkinSelectorTest, ::testing::ValuesIn(kScenes),
                         [](const auto& info) { return ClassOf(info.param); });

// The lists are compared in order, so both names must declare the same members in the same
// sequence. Only names are compared, not types, and the prefixes keep a field from matching an
// operation of the same name.
TEST(SkinSelector, BothNamesDeclareTheSameFieldsAndOperations) {
  const platform::ClassDef* first = platform::Registry::Global().Find("shopmanager");
  const platform::ClassDef* second = platform::Registry::Global().Find("ForPlayerSelecter");
  // Has to be an ASSERT: both pointers are dereferenced below, and an unregistered name gives
  // null.
  ASSERT_TRUE(first && second);
  auto names = [](const platform::ClassDef& c) {
    std::vector<std::string> n;
    for (const auto& f : c.fields) n.push_back("field " + f.name);
    for (const auto& o : c.ops) n.push_back("op " + o.name);
    return n;
  };
  EXPECT_EQ(names(*first), names(*second));
}

}  // namespace
}  // namespace game
