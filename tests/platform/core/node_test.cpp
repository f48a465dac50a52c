/*
 * Builds small trees of nodes in a real world, changes one of them and compares the resulting
 * world poses with values worked out by hand. Two-node cases share the fixture; table cases build
 * a fresh world for each row, so no row inherits another's tree. The tables pay most attention to
 * values kept between calls: a row reads or sets a pose first, changes something above the node,
 * then asks again. A result that was kept too long would show up as the old position.
 */
#include <gtest/gtest.h>

#include "platform/core/world.h"

namespace platform {
namespace {

// Compares each component on its own, so a failure tells which axis is off. The 1e-4 leaves room
// for float rounding in turns by 90 degrees. A failure is reported at these lines and not at the
// caller's, which is why the table tests add a trace with the row's name.
void ExpectNear(glm::vec3 a, glm::vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

// Both nodes start as roots; a test that wants them related calls SetParent itself. The world is
// declared first because members are initialised in order and the two references come from objects
// it creates.
class Nodes : public ::testing::Test {
 protected:
  World world;
  Node& parent = world.CreateObject("parent").node();
  Node& child = world.CreateObject("child").node();
};

TEST_F(Nodes, ParentKeepingWorldPositionLeavesTheChildWhereItWas) {
  parent.SetPosition({10, 0, 0});
  parent.SetEulerAngles({0, 90, 0});
  child.SetPosition({1, 2, 3});
  // With true the child's local values are worked out anew against the moved and turned parent, so
  // its world position stays (1, 2, 3). From then on it follows: the parent goes 10 along x, and
  // so does the child, from 1 to 11, whatever the parent's turn.
  child.SetParent(&parent, true);
  ExpectNear(child.position(), {1, 2, 3});
  parent.SetPosition({20, 0, 0});
  ExpectNear(child.position(), {11, 2, 3});
}

TEST_F(Nodes, ParentKeepingLocalValuesMovesTheChildWithTheParentsFrame) {
  parent.SetPosition({10, 0, 0});
  child.SetLocalPosition({1, 0, 0});
  // With false the local position (1, 0, 0) is kept and read in the parent's frame: 10 + 1 = 11
  // along x.
  child.SetParent(&parent, false);
  ExpectNear(child.position(), {11, 0, 0});
}

TEST_F(Nodes, ChildrenKeepTheirOrderAndDetachingRemovesOne) {
  Node& second = world.CreateObject("second").node();
  // Children are listed in the order they were attached. Taking out index 0 moves the second child
  // down to its place.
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
  // Three different angles, so that a mix-up of axes or of their order cannot give the same result
  // by chance.
  ExpectNear(EulerDegreesFromQuat(QuatFromEulerDegrees({10, 20, 30})), {10, 20, 30});
}

// A move reaches a node's descendants through their stamps and world values, however often it
// comes, whether anything read them between, and by whichever way it came; a move elsewhere
// leaves them alone.
TEST(NodeChanges, EveryChangeAboveANodeMovesItsStampAndWorldValues) {
  // The actions are plain function pointers, so their lambdas capture nothing and get the four
  // nodes of the row's own world as arguments.
  struct Case {
    const char* what;
    void (*act)(Node& grand, Node& parent, Node& child, Node& other);
    glm::vec3 expected;  // the child's world position after
    bool stampMoves;
  };
  // Every row starts with the grandparent at the origin, the parent at local (2, 0, 0) and the
  // child at local (1, 2, 1), which puts the child at (3, 2, 1) in the world.
  const Case cases[] = {
      {"nothing", [](Node&, Node&, Node&, Node&) {}, {3, 2, 1}, false},
      {"another node moves",
       [](Node&, Node&, Node&, Node& o) {
         o.SetPosition({9, 9, 9});
       },
       {3, 2, 1},
       false},
      {"its grandparent moves",
       [](Node& g, Node&, Node&, Node&) {
         g.SetPosition({2, 0, 0});
       },
       {5, 2, 1},
       true},
      {"its parent moves twice",
       [](Node&, Node& p, Node&, Node&) {
         // The second move replaces the first: (0, 0, 5) + (1, 2, 1) = (1, 2, 6).
         p.SetLocalPosition({5, 0, 0});
         p.SetLocalPosition({0, 0, 5});
       },
       {1, 2, 6},
       true},
      {"its parent moves, is read, then its grandparent turns",
       [](Node& g, Node& p, Node&, Node&) {
         p.SetLocalPosition({0, 0, 5});
         (void)p.position();
         // The child sits at (1, 2, 6) in the grandparent's frame. A turn of 90 degrees about y
         // takes x to -z and z to x, which gives (6, 2, -1). The read just before must not keep
         // this later change from getting through.
         g.SetEulerAngles({0, 90, 0});
       },
       {6, 2, -1},
       true},
      {"its parent is set in one call",
       [](Node&, Node& p, Node&, Node&) {
         // Half a turn about y with the parent at the origin flips the child's x and z: (1, 2, 1)
         // becomes (-1, 2, -1).
         p.SetPositionAndRotation({0, 0, 0}, QuatFromEulerDegrees({0, 180, 0}));
       },
       {-1, 2, -1},
       true},
      {"it moves under another",
       [](Node&, Node&, Node& c, Node& o) { c.SetParent(&o, false); },
       {11, 2, 1},
       true},
      {"its parent moves under another",
       [](Node&, Node& p, Node&, Node& o) { p.SetParent(&o, false); },
       {13, 2, 1},
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Node& grand = world.CreateObject("grand").node();
    Node& parent = world.CreateObject("parent", &grand.object()).node();
    Node& child = world.CreateObject("child", &parent.object()).node();
    Node& other = world.CreateObject("other").node();
    parent.SetLocalPosition({2, 0, 0});
    child.SetLocalPosition({1, 2, 1});
    other.SetLocalPosition({10, 0, 0});
    ExpectNear(child.position(), {3, 2, 1});
    // Taken after the setup moves, so a difference later on comes from the row's action.
    const uint64_t before = child.changeStamp();
    c.act(grand, parent, child, other);
    // Asks just whether the stamp differs, not by how much; two moves in a row need not count as
    // two.
    EXPECT_EQ(child.changeStamp() != before, c.stampMoves);
    ExpectNear(child.position(), c.expected);
    // Column 3 of a glm matrix holds the translation, so this checks that the matrix and
    // position() agree.
    ExpectNear(glm::vec3(child.worldMatrix()[3]), c.expected);
  }
}

// One call sets exactly what the two calls would, under a moved, turned and scaled parent.
TEST_F(Nodes, PositionAndRotationAtOnceEqualTheTwoCalls) {
  Node& other = world.CreateObject("other").node();
  parent.SetPosition({3, -1, 2});
  parent.SetEulerAngles({10, 35, -5});
  // A different scale on each axis, so that a mistake in undoing the parent's scale changes the
  // local position.
  parent.SetLocalScale({2, 1, 0.5f});
  child.SetParent(&parent);
  other.SetParent(&parent);
  const glm::vec3 p{4, 5, -6};
  const glm::quat r = QuatFromEulerDegrees({0, 70, 0});
  child.SetPosition(p);
  child.SetRotation(r);
  other.SetPositionAndRotation(p, r);
  // Compared exactly, without a tolerance: both ways have to arrive at the same bits, not just
  // close by.
  EXPECT_EQ(other.localPosition(), child.localPosition());
  EXPECT_EQ(other.localRotation(), child.localRotation());
  EXPECT_EQ(other.worldMatrix(), child.worldMatrix());
}

// A world pose set under a parent lands where asked, whatever became of the parent since the
// last pose set under it (its inverse is kept between them).
TEST(NodePoses, AWorldPoseLandsWhereAskedAfterItsParentChanged) {
  using Change = Node& (*)(World&, Node & parent);  // the parent to set under next
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"nothing", [](World&, Node& p) -> Node& { return p; }},
      {"it moved",
       [](World&, Node& p) -> Node& {
         p.SetLocalPosition({-4, 1, 9});
         return p;
       }},
      {"it turned",
       [](World&, Node& p) -> Node& {
         p.SetEulerAngles({0, -60, 0});
         return p;
       }},
      {"its parent moved",
       [](World&, Node& p) -> Node& {
         // This moves the grandparent, so the parent's world pose changes although its local
         // values do not.
         p.parent()->SetLocalPosition({0, 0, -7});
         return p;
       }},
      {"another parent", [](World& w, Node&) -> Node& { return w.CreateObject("other").node(); }},
      {"destroyed, a new one made in its place",
       [](World& w, Node& p) -> Node& {
         // The parent's reference is dead after this, so the row hands back the new node. That one
         // is a root with no turn, and an inverse left from the destroyed parent would put the
         // next poses elsewhere.
         w.Destroy(p.object());
         return w.CreateObject("new").node();
       }},
  };
  const glm::quat turn = QuatFromEulerDegrees({0, 35, 0});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World world;
    Node& grand = world.CreateObject("grand").node();
    grand.SetPosition({1, 0, 1});
    Node& parent = world.CreateObject("parent", &grand.object()).node();
    parent.SetPosition({5, 0, 2});
    parent.SetEulerAngles({0, 90, 0});
    // Setting a world pose here makes the parent's inverse needed once before the change, so there
    // is an old one that could be wrongly used again.
    world.CreateObject("first", &parent.object()).node().SetPosition({3, 3, 3});
    Node& next = c.change(world, parent);
    Node& a = world.CreateObject("a", &next.object()).node();
    Node& b = world.CreateObject("b", &next.object()).node();
    // One pose goes through each of the two setters, both under the parent that the change
    // returned.
    a.SetPosition({1, 2, 3});
    b.SetPositionAndRotation({-2, 0, 6}, turn);
    ExpectNear(a.position(), {1, 2, 3});
    ExpectNear(b.position(), {-2, 0, 6});
    // Turns an axis by both rotations instead of comparing quaternions, since q and -q are the
    // same rotation.
    ExpectNear(b.rotation() * glm::vec3(0, 0, 1), turn * glm::vec3(0, 0, 1));
  }
}

TEST_F(Nodes, DeactivatingAParentHidesTheSubtree) {
  child.SetParent(&parent);
  parent.object().SetActive(false);
  // The child's own flag is untouched by its parent's; only the combined state turns false. That
  // is why detaching it is enough to make it active again.
  EXPECT_TRUE(child.object().activeSelf());
  EXPECT_FALSE(child.object().activeInHierarchy());
  child.SetParent(nullptr);
  EXPECT_TRUE(child.object().activeInHierarchy());
}

}  // namespace
}  // namespace platform
