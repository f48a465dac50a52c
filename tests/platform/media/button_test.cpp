/*
 * Drives a Button through Click and CheckButton. A click calls the operation named by onClick on
 * the target object, with or without an argument, and then runs the listeners. ClickProbe sits on
 * the receiving object and keeps counts that the tests read afterwards. Operations go by their
 * registered names, so each test calls UseClasses before it builds its world.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/media/button.h"
#include "platform/media/media_classes.h"

namespace platform {

// A behaviour that remembers the clicks it received.
class ClickProbe final : public Behaviour {
 public:
  void Take(int32_t value) {
    ++calls;
    last = value;
  }
  void Plain() { ++plainCalls; }
  int calls = 0;
  int plainCalls = 0;
  // Starts at -1 so that a call that passed 0 can be told from no call.
  int32_t last = -1;
  static ClassDef Describe() {
    // The qualifier is needed: inside the class, plain Describe would find this static member
    // instead of the namespace's function.
    return platform::Describe<ClickProbe>("MediaTestClickProbe", "Counts the calls.")
        .Op("Take", &ClickProbe::Take)
        .Op("Plain", &ClickProbe::Plain);
  }
};

namespace {

// The media classes (Button's own Click) and the probe, as a scene would have them.
void UseClasses() {
  RegisterMediaClasses(Registry::Global());
  Registry::Global().Add(ClickProbe::Describe());
}

// One row of the click table. expectArgument is read only when expectClick is true; the rows
// without a click leave it at 0.
struct ClickCase {
  const char* name;
  bool interactable;
  bool parentActive;
  bool hasArgument;
  bool expectClick;
  int32_t expectArgument;
};

class ButtonClick : public ::testing::TestWithParam<ClickCase> {};

TEST_P(ButtonClick, CallsTheTargetOnlyWhenInteractableAndActive) {
  UseClasses();
  const ClickCase& c = GetParam();
  World world;
  Object& receiver = world.CreateObject("Receiver");
  auto& probe = receiver.Add<ClickProbe>();
  Object& panel = world.CreateObject("Panel");
  Object& object = world.CreateObject("Retry", &panel);
  auto& button = object.Add<Button>();
  button.target = &receiver;
  button.onClick = "Take";
  button.argument = 7;
  button.hasArgument = c.hasArgument;
  button.SetInteractable(c.interactable);
  // Only the parent is switched off, which shows that the button heeds the state of its ancestors
  // and not just its own.
  panel.SetActive(c.parentActive);

  EXPECT_EQ(button.Click(), c.expectClick);
  EXPECT_EQ(probe.calls, c.expectClick ? 1 : 0);
  if (c.expectClick) {
    // The button's argument is 7 in every row, so a row with hasArgument false expects 0 and shows
    // that the stored 7 is not passed on.
    EXPECT_EQ(probe.last, c.expectArgument);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ButtonClick,
    ::testing::Values(ClickCase{"InteractableActiveWithArgument", true, true, true, true, 7},
                      ClickCase{"InteractableActiveWithoutArgument", true, true, false, true, 0},
                      ClickCase{"NotInteractable", false, true, true, false, 0},
                      ClickCase{"InactiveParent", true, false, true, false, 0},
                      ClickCase{"NeitherInteractableNorActive", false, false, false, false, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ButtonClick, EmptyTargetCallsItsOwnObject) {
  UseClasses();
  World world;
  Object& object = world.CreateObject("Play");
  auto& probe = object.Add<ClickProbe>();
  auto& button = object.Add<Button>();
  button.onClick = "Plain";
  EXPECT_TRUE(button.Click());
  EXPECT_EQ(probe.plainCalls, 1);
}

TEST(ButtonClick, ListenersRunAfterTheOperation) {
  UseClasses();
  World world;
  Object& object = world.CreateObject("Play");
  auto& probe = object.Add<ClickProbe>();
  auto& button = object.Add<Button>();
  button.onClick = "Plain";
  // Tells three outcomes apart: -1 if the listener never ran, 0 if it ran before Plain, 1 if it
  // ran after.
  int seenCalls = -1;
  button.AddListener([&] { seenCalls = probe.plainCalls; });
  button.Click();
  EXPECT_EQ(seenCalls, 1);
}

TEST(ButtonClick, SurvivesAnOperationThatDestroysTheButton) {
  UseClasses();
  World world;
  Object& object = world.CreateObject("Self");
  auto& button = object.Add<Button>();
  bool listened = false;
  button.AddListener([&] { listened = true; });
  Object& killer = world.CreateObject("Killer");
  button.target = &killer;
  button.onClick = "Click";  // a second button's Click destroys the first one's object
  auto& second = killer.Add<Button>();
  second.AddListener([&] { world.Destroy(object); });
  // The first button calls Click on the second, whose listener destroys the first one's object
  // while the first Click is still running. That call must still return true and skip the
  // destroyed button's listeners. After this line the reference named button must not be used.
  EXPECT_TRUE(button.Click());
  EXPECT_FALSE(listened);
}

TEST(CheckButton, ReportsAMissingOperationOrAMismatchedArgument) {
  UseClasses();
  World world;
  Object& canvas = world.CreateObject("Canvas");
  Object& panel = world.CreateObject("Panel", &canvas);
  panel.Add<ClickProbe>();
  auto& button = world.CreateObject("Retry", &canvas).Add<Button>();
  button.target = &panel;
  button.onClick = "Retry";
  const std::vector<std::string> problems = CheckButton(button);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0], "onClick: no operation \"Retry\" on @Canvas/Panel");

  struct Case {
    const char* op;
    bool hasArgument;
    const char* problem;  // empty: none
  };
  // Take has a parameter and Plain has none, so the four rows pair each with hasArgument set
  // rightly and wrongly.
  for (const Case& c : {Case{"Take", true, ""}, Case{"Plain", false, ""},
                        Case{"Take", false, "hasArgument: \"Take\" takes an argument; set it"},
                        Case{"Plain", true, "hasArgument: \"Plain\" takes no argument"}}) {
    button.onClick = c.op;
    button.hasArgument = c.hasArgument;
    const std::vector<std::string> found = CheckButton(button);
    if (*c.problem) {
      ASSERT_EQ(found.size(), 1u) << c.op;
      EXPECT_EQ(found[0], c.problem);
    } else {
      EXPECT_TRUE(found.empty()) << c.op << ": " << (found.empty() ? "" : found[0]);
    }
  }
}

}  // namespace
}  // namespace platform
