#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "app/autoplay.h"
#include "platform/core/registry.h"
#include "platform/media/input.h"
#include "platform/media/sound_clip.h"
#include "tests/common/game_fixture.h"

namespace courier::testing {
namespace {

using nlohmann::json;

std::filesystem::path ContentFolder() {
  return std::filesystem::path(COURIER_SOURCE_DIR) / "content";
}

json Vec(glm::vec3 v) {
  return {v.x, v.y, v.z};
}

json Value(const platform::TypeDesc& t, const void* field) {
  using platform::FieldKind;
  switch (t.kind) {
    case FieldKind::Bool:
      return *static_cast<const bool*>(field);
    case FieldKind::Int:
      return *static_cast<const int32_t*>(field);
    case FieldKind::Float:
      return *static_cast<const float*>(field);
    case FieldKind::String:
      return *static_cast<const std::string*>(field);
    case FieldKind::Vec3:
      return Vec(*static_cast<const glm::vec3*>(field));
    case FieldKind::ObjectRef: {
      const platform::Object* o = static_cast<const platform::Ref<platform::Object>*>(field)->get();
      return o ? json(o->path()) : json();
    }
    case FieldKind::ComponentRef: {
      const platform::Component* c = t.getComponent(field);
      if (!c) return {};
      const platform::ClassDef* cls = platform::Registry::Global().ClassOf(*c);
      return c->object().path() + ":" + (cls ? cls->name : "?");
    }
    case FieldKind::Template: {
      const auto* target = static_cast<const platform::TemplateRef*>(field)->target;
      return target ? json(target->name()) : json();
    }
    case FieldKind::Enum:
      return t.getEnum(field);
    case FieldKind::Record: {
      json out = json::object();
      for (const platform::FieldDef& f : t.record->fields) {
        out[f.name] = Value(*f.type, f.address(const_cast<void*>(field)));
      }
      return out;
    }
    case FieldKind::List: {
      json out = json::array();
      void* list = const_cast<void*>(field);
      for (size_t i = 0; i < t.size(field); ++i) out.push_back(Value(*t.element, t.at(list, i)));
      return out;
    }
    case FieldKind::Custom:
      if (&t == platform::TypeOf<platform::SoundClip>()) {
        return static_cast<const platform::SoundClip*>(field)->name;
      }
      if (&t == platform::TypeOf<platform::Key>()) {
        return platform::KeyName(*static_cast<const platform::Key*>(field));
      }
      ADD_FAILURE() << "no reading of a " << t.name;
      return {};
  }
  return {};
}

// Every object in creation order with its node and every field of every component: what a
// build sets, so that two builds of a scene can be compared whole.
json Dump(const platform::World& world) {
  json objects = json::array();
  for (const auto& o : world.objects()) {
    if (!o) continue;
    json components = json::array();
    for (const auto& c : o->components()) {
      const platform::ClassDef* cls = platform::Registry::Global().ClassOf(*c);
      json fields = json::object();
      if (cls) {
        void* self = cls->self(*c);
        for (const platform::FieldDef& f : cls->fields)
          fields[f.name] = Value(*f.type, f.address(self));
      }
      components.push_back(
          {{"class", cls ? cls->name : "?"}, {"enabled", c->enabled()}, {"fields", fields}});
    }
    const platform::Node& n = o->node();
    const glm::quat r = n.localRotation();
    objects.push_back(
        {{"path", o->path()},
         {"tag", o->tag()},
         {"active", o->activeSelf()},
         {"inHierarchy", o->activeInHierarchy()},
         {"local", {Vec(n.localPosition()), {r.x, r.y, r.z, r.w}, Vec(n.localScale())}},
         {"world", Vec(n.position())},
         {"components", components}});
  }
  return objects;
}

// Empty when equal, else the first object that differs in each.
std::string FirstDifference(const json& a, const json& b) {
  for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
    if (i >= a.size() || i >= b.size() || a[i] != b[i]) {
      return "object " + std::to_string(i) + ":\n" + (i < a.size() ? a[i].dump() : "none") + "\n" +
             (i < b.size() ? b[i].dump() : "none");
    }
  }
  return "";
}

// One game on the shipped content: scene `index` loaded `loads` times in a row, then played
// for a while by the autoplay; the dumps after the last load and after the play.
struct Built {
  json loaded;
  json played;
};

Built Build(int index, bool replay, int loads) {
  GameFixture game;
  game.UseContent(ContentFolder());
  game.runtime().content()->SetReplay(replay);
  Autoplay driver(game.world());
  const platform::Hook driving =
      game.world().AddSystem(platform::Stage::Input, [&](platform::World&) { driver.Decide(); });
  for (int i = 0; i < loads; ++i) {
    game.world().random().Seed(7);
    game.Load(index);
  }
  Built b;
  b.loaded = Dump(game.world());
  game.Step(240);
  b.played = Dump(game.world());
  return b;
}

int NumberedScenes() {
  std::ifstream in(ContentFolder() / "scenes.json");
  return static_cast<int>(json::parse(in).at("scenes").size());
}

// The content check builds each scene from its file and keeps what it did; loading the scene
// then, and every retry, replays that instead of reading the file. Both must give the same
// objects, fields and play.
class ScenePlans : public ::testing::TestWithParam<int> {};

TEST_P(ScenePlans, AShippedSceneReplaysExactlyAsItBuildsFromItsFile) {
  const int index = GetParam();
  const Built fromFile = Build(index, false, 1);
  const Built replayed = Build(index, true, 1);
  const Built retried = Build(index, true, 2);
  ASSERT_GT(fromFile.loaded.size(), 0u);
  EXPECT_EQ(FirstDifference(fromFile.loaded, replayed.loaded), "");
  EXPECT_EQ(FirstDifference(fromFile.played, replayed.played), "");
  EXPECT_EQ(FirstDifference(replayed.loaded, retried.loaded), "");
  EXPECT_EQ(FirstDifference(replayed.played, retried.played), "");
}

INSTANTIATE_TEST_SUITE_P(Shipped, ScenePlans, ::testing::Range(0, NumberedScenes()));

}  // namespace
}  // namespace courier::testing
