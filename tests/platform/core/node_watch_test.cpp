/*
 * Puts two nodes under watch, lets one action change, move or remove them, and compares the names
 * of the nodes handed out by the next take. A take both reports and forgets, so each row first
 * empties the watch and at the end takes once more to see that nothing is left. One watched node
 * is a root and the other has two unwatched ancestors, which lets rows change it from above.
 */
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/node_watch.h"
#include "platform/core/world.h"

namespace platform {
namespace {

// What a watch reports after each way a watched node can change, or leave, between two takes.
TEST(NodeWatch, ReportsEachChangedNodeOnceAndNoneThatLeft) {
  // What a row does between two takes, and the names expected from the second one, in the order
  // reported.
  struct Case {
    const char* what;
    std::function<void(World&, Object& a, Object& b, NodeWatch&)> act;
    std::vector<const char*> changed;
  };
  const Case cases[] = {
      {"nothing", [](World&, Object&, Object&, NodeWatch&) {}, {}},
      {"moved twice, then the other",
       [](World&, Object& a, Object& b, NodeWatch&) {
         // The second node changes first and is reported first, although it was added to the watch
         // last: the order is that of the changes. Its two moves still give one entry.
         b.node().SetLocalPosition({1, 0, 0});
         b.node().SetLocalPosition({2, 0, 0});
         a.node().SetLocalEulerAngles({0, 90, 0});
       },
       {"b", "a"}},
      {"its parent moved",
       [](World&, Object&, Object& b, NodeWatch&) {
         // The parent itself is not watched, so its own change is not listed, just the watched
         // node below it.
         b.node().parent()->SetLocalScale({2, 2, 2});
       },
       {"b"}},
      {"moved, then let go",
       [](World&, Object& a, Object& b, NodeWatch& w) {
         a.node().SetLocalPosition({1, 0, 0});
         b.node().SetLocalPosition({1, 0, 0});
         // Letting a node go also withdraws the change it already had waiting.
         w.Remove(a.node());
       },
       {"b"}},
      {"moved, then destroyed",
       [](World& world, Object& a, Object&, NodeWatch&) {
         a.node().SetLocalPosition({1, 0, 0});
         // The loop below follows each reported pointer to its object, so a node destroyed with a
         // change waiting has to be gone from the list.
         world.Destroy(a);
       },
       {}},
      {"its grandparent moved while its parent was still unread",
       [](World&, Object&, Object& b, NodeWatch& w) {
         // The take hands the node out, but nobody reads its position afterwards, so neither it
         // nor its parent is brought up to date. The grandparent's move must still be reported,
         // even though everything below it was already out of date.
         b.node().parent()->SetLocalPosition({1, 0, 0});
         (void)w.TakeChanged();
         b.node().parent()->parent()->SetLocalPosition({0, 1, 0});
       },
       {"b"}},
      {"moved under another, which then moved",
       [](World& world, Object&, Object& b, NodeWatch& w) {
         Object& other = *world.FindByPath("unwatched");
         // The take uses up the change made by the new parent. What is left to report is the move
         // of that parent, which has to reach the node through its new place in the tree.
         b.node().SetParent(&other.node());
         (void)w.TakeChanged();
         other.node().SetLocalPosition({0, 0, 1});
       },
       {"b"}},
      {"let go and watched again, then its grandparent moved",
       [](World&, Object&, Object& b, NodeWatch& w) {
         // A node added again has to hear of moves two levels up, just as it did the first time.
         w.Remove(b.node());
         w.Add(b.node());
         b.node().parent()->parent()->SetLocalPosition({1, 0, 0});
       },
       {"b"}},
      {"watched twice, let go once",
       [](World&, Object&, Object& b, NodeWatch& w) {
         // The setup already added this node, so it is now watched twice. One removal leaves one
         // watch, and the move is still reported.
         w.Add(b.node());
         w.Remove(b.node());
         b.node().SetLocalPosition({1, 0, 0});
       },
       {"b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NodeWatch watch;  // before the world: its nodes go first
    World world;
    Object& a = world.CreateObject("a");
    Object& grandparent = world.CreateObject("grandparent");
    Object& parent = world.CreateObject("parent", &grandparent);
    Object& b = world.CreateObject("b", &parent);
    Object& unwatched = world.CreateObject("unwatched");
    watch.Add(a.node());
    watch.Add(b.node());
    // As a system does when it reads where they are.
    (void)a.node().position();
    (void)b.node().position();
    (void)watch.TakeChanged();
    // Happens in every row and is expected in none: a node outside the watch must not turn up in
    // the list.
    unwatched.node().SetLocalPosition({5, 0, 0});
    c.act(world, a, b, watch);
    std::vector<std::string> names;
    // Copies the names into strings, so that the comparison is by text and not by pointer.
    for (Node* n : watch.TakeChanged()) names.push_back(n->object().name());
    EXPECT_EQ(names, std::vector<std::string>(c.changed.begin(), c.changed.end()));
    EXPECT_TRUE(watch.TakeChanged().empty()) << "a take forgets what it reported";
  }
}

}  // namespace
}  // namespace platform
