#include "game/flow/level_rules.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "game/control/game_manager.h"
#include "game/flow/in_game_ui.h"
#include "game/flow/sound_manager.h"
#include "game/run/vehicle.h"
#include "platform/physics/volume.h"
#include "platform/scene/named_pointer.h"
#include "platform/scene/suggest.h"
#include "platform/scene/template_library.h"

namespace game {
namespace {

using nlohmann::json;
using platform::Object;
using platform::Problems;

// The highest N in a "CheckPointN" tag. RuleTags and CheckDeliveries both count up to it, so a tag
// such as "CheckPoint11" is treated as one that no rule reads.
constexpr int kDeliveryPoints = 10;

// The tags the game's rules compare with, exactly and case-sensitively.
std::vector<std::string> RuleTags() {
  std::vector<std::string> tags = {"Box",    "CheckPoint", "Car",  "Step",
                                   "Ground", "Obstacle",   "cash", "overtake"};
  for (int i = 1; i <= kDeliveryPoints; ++i) tags.push_back("CheckPoint" + std::to_string(i));
  return tags;
}

// One scene under check: where its objects are in the file, and what is reported.
struct Check {
  // All four are references to what the rule was called with, so a Check must not outlive that
  // call.
  platform::World& world;
  const std::string& file;
  const json& document;
  Problems& problems;

  void Report(const std::string& pointer, std::string message, bool warning = false) {
    problems.push_back(
        {file, pointer, std::move(message), warning, platform::NamedPointer(document, pointer)});
  }
  std::string At(const Object& o) const { return platform::ObjectPointer(document, o); }
  std::string At(const platform::Component& c, std::string_view type) const {
    return platform::ComponentPointer(document, At(c.object()), type);
  }
  // Where the file sets `field` of the component, or where the component is.
  std::string AtField(const platform::Component& c, std::string_view type,
                      const std::string& field) const {
    // A field left at its default, or set by a template, may not appear in this file. The
    // component's own pointer is then the closest place to send the reader.
    const std::string component = At(c, type);
    return platform::HasPointer(document, component + "/" + field) ? component + "/" + field
                                                                   : component;
  }
};

// For a tag no rule reads: the rule's tag it differs from only in case, or a close one, or
// nothing. Either is a warning: any tag is allowed, but these look like a misspelt rule's tag.
struct TagVerdict {
  std::string fix;
  bool caseOnly = false;
};

// Expects a tag that matches no rule exactly; CheckTags has filtered those out. Case is tried
// against the whole list before any near name, so "box" gives "Box" as an error, not as a mere
// suggestion.
TagVerdict Judge(const std::string& tag, const std::vector<std::string>& tags) {
  for (const std::string& t : tags) {
    if (platform::EqualIgnoringCase(t, tag)) return {t, true};
  }
  return {platform::ClosestName(tag, tags), false};
}

void CheckTags(Check& check) {
  const std::vector<std::string> tags = RuleTags();
  std::map<std::string, TagVerdict> verdicts;  // a scene has many objects but few tags
  for (const auto& o : check.world.objects()) {
    if (!o || o->tag().empty() || std::find(tags.begin(), tags.end(), o->tag()) != tags.end()) {
      continue;
    }
    const std::string tag = o->tag();
    auto it = verdicts.find(tag);
    if (it == verdicts.end()) it = verdicts.emplace(tag, Judge(tag, tags)).first;
    const TagVerdict& verdict = it->second;
    if (verdict.fix.empty()) continue;
    // The tag where the file sets it, else the nearest entry (a template's object).
    bool own = false;
    const std::string entry = platform::ObjectPointer(check.document, *o, &own);
    const std::string where =
        own && platform::HasPointer(check.document, entry + "/tag") ? entry + "/tag" : entry;
    if (verdict.caseOnly) {
      check.Report(where,
                   "\"" + o->path() + "\" is tagged \"" + tag + "\", not \"" + verdict.fix +
                       "\": the game compares tags exactly, so its rule never runs",
                   true);
    } else {
      check.Report(where,
                   "\"" + o->path() + "\" is tagged \"" + tag +
                       "\", which no rule reads; did you mean \"" + verdict.fix + "\"?",
                   true);
    }
  }
}

// Allowed (a rule that reads one volume takes the first), but the others are easily forgotten.
void CheckVolumes(Check& check) {
  for (const auto& o : check.world.objects()) {
    if (!o) continue;
    const auto volumes = std::count_if(
        o->components().begin(), o->components().end(),
        [](const auto& c) { return dynamic_cast<platform::Volume*>(c.get()) != nullptr; });
    if (volumes < 2) continue;
    check.Report(check.At(*o),
                 "\"" + o->path() + "\" has " + std::to_string(volumes) +
                     " Volumes: each reports its own contacts and a rigid body "
                     "follows only the first; put the others on child objects",
                 true);
  }
}

// The game moves a SoundManager to the root before keeping it across scene loads, so it plays
// anywhere; what it was placed under stays behind.
void CheckSoundManagers(Check& check) {
  for (const auto& o : check.world.objects()) {
    const platform::Node* parent = o && o->Get<SoundManager>() ? o->node().parent() : nullptr;
    if (!parent) continue;
    check.Report(check.At(*o),
                 "\"" + o->path() + "\": a SoundManager under \"" + parent->object().path() +
                     "\" is moved to the root on its first frame and kept across "
                     "scene loads without it",
                 true);
  }
}

// Delivery point N uses entry N - 1 of each of these lists of the vehicle.
template <class List>
void CheckDeliveryList(Check& check, const Vehicle& v, const char* field, const List& list,
                       int highest, const Object& point) {
  const std::string where = check.AtField(v, "Vehicle", field);
  // A short list gets a single report and no look at its entries, which also keeps the loop below
  // within bounds.
  if (static_cast<int>(list.size()) < highest) {
    check.Report(where, std::string(field) + " has " + std::to_string(list.size()) +
                            " entries, but \"" + point.path() + "\" is tagged \"CheckPoint" +
                            std::to_string(highest) + "\": delivery point N uses entry N-1, so " +
                            "it needs " + std::to_string(highest) + " entries");
    return;
  }
  // Entries past the highest delivery point may stay unset, since no point uses them. An unset
  // index 2 is reported as delivery point 3.
  for (int i = 0; i < highest; ++i) {
    if (!list[static_cast<size_t>(i)]) {
      check.Report(where + "/" + std::to_string(i),
                   "not set, but delivery point " + std::to_string(i + 1) + " uses it");
    }
  }
}

void CheckDeliveries(Check& check, const Vehicle& v) {
  int highest = 0;
  const Object* point = nullptr;
  for (const auto& o : check.world.objects()) {
    if (!o) continue;
    // Tries only numbers above the best so far, and a match ends the loop because highest then
    // equals n. With "CheckPoint3" and then "CheckPoint7" the result is 7, and every list needs
    // seven entries even if the points between are absent.
    for (int n = kDeliveryPoints; n > highest; --n) {
      if (o->tag() == "CheckPoint" + std::to_string(n)) {
        highest = n;
        point = o.get();
      }
    }
  }
  // A level without numbered delivery points asks nothing of the lists.
  if (!point) return;
  CheckDeliveryList(check, v, "papers", v.papers, highest, *point);
  CheckDeliveryList(check, v, "target", v.target, highest, *point);
  CheckDeliveryList(check, v, "particlesystem", v.particlesystem, highest, *point);
  CheckDeliveryList(check, v, "receiverAnmtr", v.receiverAnmtr, highest, *point);
}

void CheckMoney(Check& check, const Vehicle& v) {
  const std::string where = check.AtField(v, "Vehicle", "moneyPoint");
  for (size_t i = 0; i < v.moneyPoint.size(); ++i) {
    // Only templates loaded from a file can be inspected here; an unset target or another kind
    // gives null and is passed over.
    const auto* t = dynamic_cast<const platform::FileTemplate*>(v.moneyPoint[i].target);
    if (!t) continue;
    // Both types are tested separately, so a template lacking the two gets two reports.
    for (const char* type : {"Stock", "Volume"}) {
      if (platform::ListsComponent(t->root(), type)) continue;
      check.Report(where + "/" + std::to_string(i),
                   "the template \"" + t->name() + "\" (" + t->file() + ") has no " + type +
                       " on its root: its blocks never land on the stairs and the level never "
                       "ends");
    }
  }
}

// Each money block lands on a step of its own; more blocks than steps leave a stack that never
// empties.
void CheckStairs(Check& check) {
  int parcels = 0, steps = 0;
  for (const auto& o : check.world.objects()) {
    parcels += o && o->tag() == "Box";
    steps += o && o->tag() == "Step";
  }
  // One parcel more than there are steps is still accepted: with 4 steps, 5 parcels pass and 6
  // give the warning.
  if (parcels <= steps + 1) return;
  // An empty pointer stands for the whole document, as the fault lies in the scene and not in one
  // object.
  check.Report("",
               std::to_string(parcels) + " parcels but " + std::to_string(steps) +
                   " stair steps: once every step holds a block the rest of the money stack "
                   "slides on and the level may never end",
               true);
}

template <class T>
const T* FindFirst(platform::World& world) {
  // Object slots may be null and are skipped. If several objects carry the component, only the
  // first is checked.
  for (const auto& o : world.objects()) {
    if (const T* c = o ? o->Get<T>() : nullptr) return c;
  }
  return nullptr;
}

void CheckLevel(Check& check) {
  const Vehicle* vehicle = FindFirst<Vehicle>(check.world);
  const GameManager* manager = FindFirst<GameManager>(check.world);
  if (!vehicle && !manager) return;  // not a level: a loader or a menu
  if (!FindFirst<InGameUI>(check.world)) {
    check.Report("",
                 "a level needs an InGameUI (place the \"hud\" template): without it the "
                 "level never ends, and neither result panel nor retry shows");
  }
  if (!manager) {
    check.Report("", "a level needs a GameManager: without it holding the pointer never drives");
  }
  if (!vehicle) {
    check.Report("", "a level needs a Vehicle: without it nothing on the route reacts");
    // The remaining checks read the vehicle's lists, so they cannot run without one. A missing
    // InGameUI or GameManager does not stop them.
    return;
  }
  CheckDeliveries(check, *vehicle);
  CheckMoney(check, *vehicle);
  CheckStairs(check);
}

}  // namespace

void AddLevelRules(platform::Content& content) {
  content.AddRule([](platform::World& world, const std::string& file, const json& document,
                     Problems& problems) {
    Check check{world, file, document, problems};
    CheckTags(check);
    CheckVolumes(check);
    CheckSoundManagers(check);
    CheckLevel(check);
  });
}

}  // namespace game
