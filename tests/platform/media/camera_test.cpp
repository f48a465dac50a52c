#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/core/world.h"
#include "platform/media/camera.h"

namespace {

using platform::Camera;
using platform::Object;
using platform::World;

// Three objects made in turn, each with a camera; a step changes them; the camera found is the
// earliest made that is active and enabled.
struct Three {
  World world;
  Object* a = &world.CreateObject("a");
  Object* b = &world.CreateObject("b");
  Object* c = &world.CreateObject("c");
  Camera* ca = nullptr;
  Camera* cb = &b->Add<Camera>();
  Camera* cc = &c->Add<Camera>();
};

TEST(Camera, TheActiveOneIsTheEarliestMadeThatIsActiveAndEnabled) {
  struct Case {
    const char* what;
    std::function<void(Three&)> change;
    const char* expected;  // the found camera's object, or "" for none
  };
  const Case cases[] = {
      {"as made", [](Three&) {}, "b"},
      {"a camera added later to an earlier object", [](Three& t) { t.ca = &t.a->Add<Camera>(); },
       "a"},
      {"the first one's object inactive", [](Three& t) { t.b->SetActive(false); }, "c"},
      {"the first one disabled", [](Three& t) { t.cb->SetEnabled(false); }, "c"},
      {"its parent inactive",
       [](Three& t) {
         t.b->node().SetParent(&t.a->node());
         t.a->SetActive(false);
       },
       "c"},
      {"the first one destroyed", [](Three& t) { t.world.Destroy(*t.b); }, "c"},
      {"every one off",
       [](Three& t) {
         t.cb->SetEnabled(false);
         t.c->SetActive(false);
       },
       ""},
  };
  for (const Case& k : cases) {
    Three t;
    World other;
    other.CreateObject("elsewhere").Add<Camera>();  // another world's camera is never found
    k.change(t);
    const Camera* found = platform::FindActiveCamera(t.world);
    EXPECT_EQ(found ? found->object().name() : std::string(), k.expected) << k.what;
  }
}

}  // namespace
