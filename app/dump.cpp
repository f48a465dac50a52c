/*
 * Writes a run's state as one JSON document. DumpState first brings the poses up to date, then
 * gathers the scene, the time scale, the store and the objects. DumpObject walks down from each
 * root and appends to one flat array, parents before children, so only the path shows the tree.
 */
#include "app/dump.h"

#include <nlohmann/json.hpp>

#include "platform/core/file_write.h"
#include "platform/core/registry.h"
#include "platform/motion/animator_culling.h"

namespace courier {
namespace {

void DumpObject(const platform::Object& o, nlohmann::json& out) {
  const glm::vec3 p = o.node().position();
  nlohmann::json components = nlohmann::json::array();
  for (const auto& c : o.components()) {
    const platform::ClassDef* cls = platform::Registry::Global().ClassOf(*c);
    // A component without a registered class still gets an entry, so the list matches the
    // components one for one.
    components.push_back(cls ? cls->name : "?");
  }
  out.push_back({{"path", o.path()},
                 {"tag", o.tag()},
                 {"active", o.activeSelf()},
                 {"activeInHierarchy", o.activeInHierarchy()},
                 {"position", {p.x, p.y, p.z}},
                 {"components", components}});
  for (const platform::Node* c : o.node().children()) DumpObject(c->object(), out);
}

}  // namespace

std::string DumpState(platform::World& world, platform::Store& store) {
  platform::BringPosesUpToDate(world);  // off-screen bones too, as if posed every frame
  nlohmann::json doc;
  doc["scene"] = {{"index", world.activeSceneIndex()}, {"name", world.activeSceneName()}};
  doc["timeScale"] = world.timeScale();
  // Made an object up front, so an empty store is written as {} and not null.
  nlohmann::json keys = nlohmann::json::object();
  for (const auto& [k, v] : store.All()) keys[k] = v;
  doc["store"] = keys;
  nlohmann::json objects = nlohmann::json::array();
  for (const platform::Object* root : world.roots()) DumpObject(*root, objects);
  doc["objects"] = objects;
  return doc.dump(1);
}

bool WriteDump(const std::filesystem::path& file, platform::World& world, platform::Store& store,
               std::string& error) {
  // An empty string from the write means success, and error is then left as it was.
  if (std::string why = platform::WriteFileWhole(file, DumpState(world, store) + '\n');
      !why.empty()) {
    error = file.string() + ": cannot write the dump: " + why;
    return false;
  }
  return true;
}

}  // namespace courier
