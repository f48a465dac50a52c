/*
 * Tests the transform tree: world and local positions, parenting, child order, rotation, change
 * stamps and the active state passed down to children. The fixture starts each test with two
 * unrelated nodes, which the tests link and move before comparing world positions within a small
 * tolerance.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace platform {
namespace {

void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

class Nodes : public ::testing::Test {
 protected:
  // Must stay the first member: the two nodes below are made from it, and members are built in
  // declaration order.
  World world;
  Node& parent = world.CreateObject("parent").node();
  Node& child = world.CreateObject("child").node();
};

TEST_F(Nodes, ParentKeepingWorldPositionLeavesTheChildWhereItWas) {
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  child.SetPosition({1, 2, 3});
  child.SetParent(&parent, true);
  ExpectNear(child.position(), {1, 2, 3});
  parent.SetPosition({20, 0, 0});
  // The parent moved by 10 along world x, and so does the child; the parent's turn does not bend
  // the shift.
  ExpectNear(child.position(), {11, 2, 3});
}

TEST_F(Nodes, ParentKeepingLocalValuesMovesTheChildWithTheParentsFrame) {
  parent.SetPosition({10, 0, 0});
  child.SetLocalPosition({1, 0, 0});
  child.SetParent(&parent, false);
  // The local (1, 0, 0) is kept and now counts from the parent's 10, which gives 11.
  ExpectNear(child.position(), {11, 0, 0});
}

TEST_F(Nodes, ChildrenKeepTheirOrderAndDetachingRemovesOne) {
  Node& second = world.CreateObject("second").node();
  child.SetParent(&parent);
  second.SetParent(&parent);
  ASSERT_EQ(parent.childCount(), 2);
  EXPECT_EQ(parent.child(0), &child);
  EXPECT_EQ(parent.child(1), &second);
  child.SetParent(nullptr);
  ASSERT_EQ(parent.childCount(), 1);
  EXPECT_EQ(parent.child(0), &second);
}

TEST_F(Nodes, TranslateMovesAlongOwnAxes) {
  child.SetEulerAngles({0, 90, 0});  // own -z now points along world -x
  child.Translate({0, 0, -2});
  ExpectNear(child.position(), {-2, 0, 0});
}

TEST_F(Nodes, EulerAnglesInDegreesRoundTrip) {
  child.SetEulerAngles({0, 90, 0});
  ExpectNear(child.rotation() * glm::vec3(1, 0, 0), {0, 0, -1});
  // The angles stay well away from 90 degrees, where several sets of Euler angles describe one
  // rotation and a round trip need not return the same numbers.
  ExpectNear(EulerDegreesFromQuat(QuatFromEulerDegrees({10, 20, 30})), {10, 20, 30});
}

TEST_F(Nodes, ChangeStampMovesWhenAnAncestorMoves) {
  child.SetParent(&parent);
  (void)child.position();
  const uint64_t before = child.changeStamp();
  parent.SetPosition({0, 1, 0});
  // Only the parent's move lies between the two readings; the stamps are compared for difference,
  // not for order.
  EXPECT_NE(child.changeStamp(), before);
}

TEST_F(Nodes, DeactivatingAParentHidesTheSubtree) {
  child.SetParent(&parent);
  parent.object().SetActive(false);
  // The child's own flag is untouched, which is why detaching it is enough to make it active
  // again.
  EXPECT_TRUE(child.object().activeSelf());
  EXPECT_FALSE(child.object().activeInHierarchy());
  child.SetParent(nullptr);
  EXPECT_TRUE(child.object().activeInHierarchy());
}

}  // namespace
}  // namespace platform
