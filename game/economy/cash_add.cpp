/*
 * Pays cash for contacts and rewards, keeping the stored "Cash" balance, its running copy and the
 * label in step. Contacts go through Earn, which builds on currentcash and writes the result to
 * the store. Rewards go through Reward, which builds on the stored balance and copies it back.
 * Both end by showing what the store holds.
 */
#include "game/economy/cash_add.h"

#include <algorithm>
#include <limits>

#include "platform/core/world.h"
#include "platform/physics/volume.h"
#include "platform/store/store.h"

namespace game {

namespace {
int32_t Plus(int32_t a, int32_t b);
}  // namespace

platform::ClassDef cashAdd::Describe() {
  return platform::Describe<cashAdd>("cashAdd",
                                     "Five cash for each \"cash\" note and \"overtake\" zone the "
                                     "vehicle touches; pays the level rewards.")
      .Field("cashAmount", &cashAdd::cashAmount, "Shows \": \" and the \"Cash\" balance.")
      .Field("currentcash", &cashAdd::currentcash,
             "Running copy of \"Cash\"; its first frame reads the stored balance, if there is one.")
      .Field("cash", &cashAdd::cash, "Audio source played at each \"cash\" note picked up.")
      .Field("overtake", &cashAdd::overtake,
             "Notice shown on touching an \"overtake\" zone; hidden when any contact ends.")
      .Op("rewadedcoin", &cashAdd::rewadedcoin)
      .Op("rewardadd", &cashAdd::rewardadd);
}

// The start and contact handlers use these references without testing them, so all three must be
// set.
void cashAdd::Validate(std::vector<std::string>& problems) const {
  if (!cashAmount) problems.push_back("cashAmount: needs the cash label");
  if (!cash) problems.push_back("cash: needs the pickup sound's audio source");
  if (!overtake) problems.push_back("overtake: needs the overtake notice");
}

void cashAdd::OnStart() {
  platform::Store& store = world().Get<platform::Store>();
  // Without a stored balance, the value set in the scene stays and is shown.
  if (store.HasKey("Cash")) currentcash = store.GetInt("Cash", 0);
  cashAmount->SetText(": " + std::to_string(currentcash));
}

void cashAdd::OnContactBegin(platform::Volume& other) {
  platform::Object& touched = other.object();
  if (touched.CompareTag("cash")) {
    cash->Play();
    // Removal waits for the end of the frame, so `touched` can still be asked for its tag below.
    world().DestroyAtEndOfFrame(touched);
    Earn(5);
  }
  if (touched.CompareTag("overtake")) {
    overtake->SetActive(true);
    Earn(5);
  }
}

void cashAdd::OnContactEnd(platform::Volume& /*other*/) {
  overtake->SetActive(false);
}

void cashAdd::rewadedcoin() {
  Reward(kRewadedcoin);
}

void cashAdd::rewardadd() {
  Reward(kRewardadd);
}

void cashAdd::Earn(int32_t amount) {
  currentcash = Plus(currentcash, amount);
  world().Get<platform::Store>().SetInt("Cash", currentcash);
  ShowStored();
}

void cashAdd::Reward(int32_t amount) {
  platform::Store& store = world().Get<platform::Store>();
  store.SetInt("Cash", Plus(store.GetInt("Cash", 0), amount));
  // The next Earn continues from this copy: 40 stored plus 25 gives 65, and a pickup then writes
  // 70.
  currentcash = store.GetInt("Cash", 0);
  ShowStored();
}

void cashAdd::ShowStored() {
  cashAmount->SetText(": " + std::to_string(world().Get<platform::Store>().GetInt("Cash", 0)));
}

namespace {

// departure: wallet-cap
// Nothing caps the wallet; at the top of the integer range it stays there instead of wrapping
// to a negative balance.
int32_t Plus(int32_t a, int32_t b) {
  // Added in 64 bits, so 2147483640 + 25 is held exactly before it is cut to 2147483647. A lower
  // bound is not needed for the amounts passed here, 5, 25 and 50.
  const int64_t sum = int64_t{a} + b;
  return static_cast<int32_t>(std::min<int64_t>(sum, std::numeric_limits<int32_t>::max()));
}

}  // namespace

}  // namespace game
