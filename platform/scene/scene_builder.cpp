/*
 * Turns scene JSON into live objects and records the same steps for a replay. BuildObject walks an
 * entry and its children, making objects and components at once, but only queues each component's
 * fields in pending_; Finish reads them once the trees stand, so a reference can name an object
 * that comes later in the file. Steps name objects and components by index, since a replay makes
 * different ones. Call BuildObject for the roots first and Finish after them, and keep the JSON
 * alive and unchanged until Finish returns.
 */
#include "platform/scene/scene_builder.h"

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/scene/json_values.h"
#include "platform/scene/named_pointer.h"
#include "platform/scene/suggest.h"
#include "platform/scene/template_library.h"

namespace platform {

using nlohmann::json;

namespace {

const char* const kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                   "scale", "components", "children", "template"};

bool IsObjectKey(const std::string& key) {
  for (const char* k : SceneObjectKeys()) {
    if (key == k) return true;
  }
  return false;
}

// Null gives 0, a root 1, its child 2; a new object under `o` lands one level deeper.
int DepthOf(const Object* o) {
  int depth = 0;
  for (const Node* n = o ? &o->node() : nullptr; n; n = n->parent()) ++depth;
  return depth;
}

std::vector<std::string> TypeNames() {
  std::vector<std::string> names;
  for (const auto& c : Registry::Global().classes()) names.push_back(c->name);
  return names;
}

void CollectByName(Object& o, const std::string& name, std::vector<Object*>& found) {
  if (o.name() == name) found.push_back(&o);
  for (Node* c : o.node().children()) CollectByName(c->object(), name, found);
}

}  // namespace

std::span<const char* const> SceneObjectKeys() {
  return kObjectKeys;
}

// Integers are tested first because is_number is true of them as well.
std::string JsonTypeName(const json& v) {
  if (v.is_number_integer()) return "an integer";
  if (v.is_number()) return "a number";
  if (v.is_string()) return "a string";
  if (v.is_boolean()) return "a bool";
  if (v.is_array()) return "a list";
  if (v.is_object()) return "an object";
  return "null";
}

SceneBuilder::SceneBuilder(World& world, TemplateLibrary& templates, std::string file,
                           Problems& problems, const json* document)
    : world_(world),
      templates_(templates),
      file_(std::move(file)),
      problems_(problems),
      document_(document) {}

void SceneBuilder::Report(const std::string& pointer, std::string message, bool warning) {
  problems_.push_back({file_, pointer, std::move(message), warning,
                       document_ ? NamedPointer(*document_, pointer) : std::string()});
}

// The set is filled from the children or roots present at the first call; later names get in only
// through the inserts of CheckSiblingName and Placeholder. `o` is left out because it may already
// hang under `parent` and would count as its own duplicate.
std::unordered_set<std::string>& SceneBuilder::SiblingNames(const Object* parent, const Object* o) {
  auto [it, made] = siblingNames_.try_emplace(parent);
  if (made) {
    if (parent) {
      for (const Node* c : parent->node().children()) {
        if (&c->object() != o) it->second.insert(c->object().name());
      }
    } else {
      for (const Object* r : roots_) {
        if (r != o) it->second.insert(r->name());
      }
    }
  }
  return it->second;
}

void SceneBuilder::CheckSiblingName(const Object& o, const Object* parent,
                                    const JsonPath& pointer) {
  // insert() tests and records the name in one go: a second "Wheel" under the same parent fails to
  // insert and is reported.
  if (SiblingNames(parent, &o).insert(o.name()).second) return;
  Report(pointer,
         "another object " +
             (parent ? "under \"" + parent->name() + "\"" : std::string("at the top")) +
             " is named \"" + o.name() + "\"; a path or \"@" + o.name() +
             "\" reaches only the first",
         true);
}

void SceneBuilder::Do(BuildPlan::Step step) {
  // Run first, then moved: `step` must not be called after the move. Callers need the effect at
  // once, as Create does when it returns made_.back().
  step(live_);
  plan_.Add(std::move(step));
}

int SceneBuilder::IndexOf(const Object* o) {
  if (!o) return -1;
  // Catches up with the objects made since the last call, a template's included: with 3 indexed
  // and 5 made, entries 3 and 4 are added.
  for (; indexed_ < made_.size(); ++indexed_) index_.emplace(made_[indexed_], indexed_);
  const auto it = index_.find(o);
  if (it != index_.end()) return it->second;
  plan_.SetNotReplayable();
  return -1;
}

Object& SceneBuilder::Create(std::string name, Object* parent) {
  const int p = IndexOf(parent);
  // live_ shares made_, so this push_back supplies the object returned below. An index of -1 means
  // no parent.
  Do([name = Name(name), p](PlanRun& r) {
    r.objects.push_back(&r.world.CreateObject(name, p < 0 ? nullptr : r.object(p)));
  });
  return *made_.back();
}

// The template comes first and the entry's own keys are applied on top of its root. A wrong value
// is reported and skipped while the rest is still read, so one build can list several faults.
Object& SceneBuilder::BuildObject(const json& j, const JsonPath& ptr, Object* parent) {
  if (!j.is_object()) {
    Report(ptr, "expected an object, got " + JsonTypeName(j));
    return Placeholder("(invalid)", parent);
  }
  // Objects are built, destroyed and dumped by recursion, so nesting is bounded.
  if (DepthOf(parent) >= kMaxDepth) {
    // The object would be at level 65 or deeper. Returning before its children are read also stops
    // the recursion.
    Report(ptr, "objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
    return Placeholder("(too deep)", parent);
  }
  for (const auto& [key, _] : j.items()) {
    if (!IsObjectKey(key)) {
      Report(ptr + "/" + EscapePointer(key),
             "unknown key \"" + key + "\"" +
                 Suggest(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}));
    }
  }
  const auto t = j.find("template");
  // Named creates a plain object when it gets null, so an entry whose template is refused still
  // has its other keys read.
  Object& o = Named(j, ptr, t == j.end() ? nullptr : FromTemplate(*t, ptr, parent), parent);
  const int self = IndexOf(&o);
  CheckSiblingName(o, parent, ptr);
  if (!parent) roots_.push_back(&o);
  if (auto v = j.find("tag"); v != j.end()) {
    if (v->is_string()) {
      Do([self, tag = Name(v->get<std::string>())](PlanRun& r) { r.object(self)->SetTag(tag); });
    } else {
      Report(ptr + "/tag", "expected a string, got " + JsonTypeName(*v));
    }
  }
  Place(j, ptr, self);
  if (auto v = j.find("components"); v != j.end()) AddComponents(o, *v, {ptr, "components"});
  if (auto v = j.find("children"); v != j.end()) {
    if (!v->is_array()) {
      Report(ptr + "/children", "expected a list of objects, got " + JsonTypeName(*v));
    } else {
      // The temporary paths last until the recursive call returns, which they must, since each
      // JsonPath points at its parent.
      for (size_t i = 0; i < v->size(); ++i) BuildObject((*v)[i], {{ptr, "children"}, i}, &o);
    }
  }
  // Active last, so that a hidden object's children are built under an active parent and
  // hidden together.
  if (auto v = j.find("active"); v != j.end()) {
    if (v->is_boolean()) {
      Do([self, on = v->get<bool>()](PlanRun& r) { r.object(self)->SetActive(on); });
    } else {
      Report(ptr + "/active", "expected a bool, got " + JsonTypeName(*v));
    }
  }
  return o;
}

Object& SceneBuilder::Placeholder(std::string name, Object* parent) {
  Object& o = Create(std::move(name), parent);
  SiblingNames(parent, &o).insert(o.name());
  if (!parent) roots_.push_back(&o);
  return o;
}

const FileTemplate* SceneBuilder::UsableTemplate(const json& t, const Object* parent,
                                                 std::string& why) {
  if (!t.is_string()) {
    why = "expected a template name, got " + JsonTypeName(t);
    return nullptr;
  }
  const FileTemplate* tmpl = templates_.Get(t.get<std::string>(), problems_, why);
  if (tmpl && tmpl->building()) {
    // Building it here would start the same template again from within itself, without end.
    why = "the template \"" + tmpl->name() + "\" is used inside itself";
    return nullptr;
  }
  // Depth and height add up: under a parent at level 60 a template 4 levels high reaches 64 and
  // fits, one of 5 is refused.
  if (tmpl && DepthOf(parent) + tmpl->height() > kMaxDepth) {
    why = "the template \"" + tmpl->name() + "\" is " + std::to_string(tmpl->height()) +
          " levels deep: here its objects would nest more than " + std::to_string(kMaxDepth) +
          " levels deep";
    return nullptr;
  }
  return tmpl;
}

Object* SceneBuilder::FromTemplate(const json& t, const JsonPath& ptr, Object* parent) {
  std::string why;
  const FileTemplate* tmpl = UsableTemplate(t, parent, why);
  if (!tmpl) {
    Report(ptr + "/template", why);
    return nullptr;
  }
  const int p = IndexOf(parent);
  // Build adds the template's objects to made_ through live_, root first, so the count before the
  // step is the root's index after it.
  const size_t first = made_.size();
  // The step keeps the bare pointer, so the template must still exist whenever the plan is
  // replayed.
  Do([tmpl, p](PlanRun& r) {
    Problems reportedOnce;  // the template's own faults were listed when it was first named
    Object& root = tmpl->Build(r, reportedOnce);
    if (p >= 0) root.node().SetParent(&r.object(p)->node(), false);
  });
  return made_[first];
}

// The entry's "name" wins over the template root's name, and "Object" is used when there is
// neither. A name with '/' is reported because Resolve splits references there.
Object& SceneBuilder::Named(const json& j, const JsonPath& ptr, Object* made, Object* parent) {
  std::string name = made ? made->name() : "Object";
  if (auto n = j.find("name"); n != j.end()) {
    if (!n->is_string()) {
      Report(ptr + "/name", "expected a string, got " + JsonTypeName(*n));
      name = "Object";
    } else {
      name = n->get<std::string>();
      if (name.empty() || name.find('/') != std::string::npos) {
        Report(ptr + "/name", "a name must be non-empty and must not contain '/'");
      }
    }
  }
  if (!made) return Create(name, parent);
  if (made->name() != name) {
    Do([i = IndexOf(made), name = Name(name)](PlanRun& r) { r.object(i)->SetName(name); });
  }
  return *made;
}

void SceneBuilder::Place(const json& j, const JsonPath& ptr, int self) {
  // Shared by the three keys. A failed ReadVec3 may leave part of a vector here, so steps copy it
  // only after a success.
  glm::vec3 vec;
  if (auto v = j.find("position"); v != j.end()) {
    if (ReadVec3(*v, vec)) {
      Do([self, vec](PlanRun& r) { r.object(self)->node().SetLocalPosition(vec); });
    } else {
      Report(ptr + "/position", BeyondFloat(*v) ? kBeyondFloat : "expected a vector [x, y, z]");
    }
  }
  if (auto v = j.find("rotation"); v != j.end()) {
    if (ReadVec3(*v, vec)) {
      Do([self, vec](PlanRun& r) { r.object(self)->node().SetLocalEulerAngles(vec); });
    } else {
      Report(ptr + "/rotation",
             BeyondFloat(*v) ? kBeyondFloat : "expected Euler angles in degrees [x, y, z]");
    }
  }
  if (auto v = j.find("scale"); v != j.end()) {
    const bool uniform = v->is_number() && !BeyondFloat(*v);
    // One number scales the three axes alike: 2 becomes (2, 2, 2). A number beyond a float is not
    // converted, and ReadVec3 then refuses it.
    if (uniform) vec = glm::vec3(v->get<float>());
    if (uniform || ReadVec3(*v, vec)) {
      Do([self, vec](PlanRun& r) { r.object(self)->node().SetLocalScale(vec); });
    } else {
      Report(ptr + "/scale",
             BeyondFloat(*v) ? kBeyondFloat : "expected a vector [x, y, z] or a number");
    }
  }
}

void SceneBuilder::AddComponents(Object& o, const json& list, const JsonPath& ptr) {
  if (!list.is_array()) {
    Report(ptr, "expected a list of components, got " + JsonTypeName(list));
    return;
  }
  const int self = IndexOf(&o);
  for (size_t i = 0; i < list.size(); ++i) {
    const json& c = list[i];
    const JsonPath cptr(ptr, i);
    if (!c.is_object()) {
      Report(cptr, "expected a component object, got " + JsonTypeName(c));
      continue;
    }
    auto type = c.find("type");
    if (type == c.end() || !type->is_string()) {
      Report(cptr, "a component needs a \"type\" naming its class");
      continue;
    }
    const ClassDef* cls = Registry::Global().Find(type->get<std::string>());
    if (!cls) {
      Report(cptr + "/type", "unknown type \"" + type->get<std::string>() + "\"" +
                                 Suggest(type->get<std::string>(), TypeNames()));
      continue;
    }
    Do([self, cls](PlanRun& r) {
      r.components.emplace_back(&r.object(self)->AddComponent(cls->create()));
    });
    // The index counts components made, not entries of `list`: if entry 0 is skipped and nothing
    // was added before, entry 1 gets index 0. `&c` points into the caller's JSON.
    pending_.push_back({live_.components.back(), static_cast<int>(live_.components.size() - 1), cls,
                        &c, cptr.str()});
  }
}

// Walks the live tree from this builder's roots, taking the first match at each level:
// "@Car/Door/Handle" starts at the root "Car", then `rest` goes from "Door/Handle" to "Handle" to
// empty.
Object* SceneBuilder::Resolve(const std::string& ref, const std::string& ptr) {
  if (ref.size() < 2 || ref[0] != '@') {
    Report(ptr, "expected a reference \"@Path/To/Object\", got \"" + ref + "\"");
    return nullptr;
  }
  const std::string path = ref.substr(1);
  const size_t slash = path.find('/');
  const std::string head = path.substr(0, slash);
  Object* current = nullptr;
  for (Object* r : roots_) {
    if (r->name() == head) {
      current = r;
      break;
    }
  }
  if (slash == std::string::npos && !current) {
    // "@Name": any object of that name, when only one has it.
    std::vector<Object*> found;
    // Reached only when no root has the name, so a root wins over deeper objects named alike.
    for (Object* r : roots_) CollectByName(*r, head, found);
    if (found.size() == 1) return found[0];
    Report(ptr, found.empty() ? "no object named \"" + head + "\""
                              : "\"" + head + "\" names " + std::to_string(found.size()) +
                                    " objects; give its path");
    return nullptr;
  }
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  std::string walked = head;
  while (current && !rest.empty()) {
    const size_t s = rest.find('/');
    const std::string name = rest.substr(0, s);
    Object* next = nullptr;
    for (Node* c : current->node().children()) {
      if (c->object().name() == name) {
        next = &c->object();
        break;
      }
    }
    if (!next) {
      Report(ptr, "\"" + walked + "\" has no child named \"" + name + "\"");
      return nullptr;
    }
    walked += "/" + name;
    current = next;
    rest = s == std::string::npos ? "" : rest.substr(s + 1);
  }
  if (!current) Report(ptr, "no object at \"" + path + "\"");
  return current;
}

// The order matters: the fields of all queued components are set before the first OnFieldsSet, and
// the checks come last, so both can look at other components' fields. Setting and OnFieldsSet are
// plan steps and recur in a replay; the checks run only here.
void SceneBuilder::Finish() {
  for (const Pending& p : pending_) SetFields(p);
  Do([](PlanRun& r) {
    for (size_t i = r.firstComponent; i < r.components.size(); ++i) {
      if (Component* c = r.components[i].get()) c->OnFieldsSet();
    }
  });
  for (const Pending& p : pending_) ReportChecks(p);
  pending_.clear();
}

// Keys come in the JSON library's sorted order, not the file's: "color", "enabled" and "speed"
// give three steps, which set color, call SetEnabled and set speed. Faults are reported while
// reading, before the step that writes.
void SceneBuilder::SetFields(const Pending& p) {
  if (!p.component) return;
  // The fields between two "enabled" keys are set by one step.
  std::vector<std::pair<const FieldDef*, BuildPlan::Setter>> fields;
  // clear() puts the moved-from vector back into a known state, ready for the fields after
  // "enabled".
  const auto setRead = [&] {
    if (fields.empty()) return;
    Do([i = p.index, cls = p.cls, fields = std::move(fields)](PlanRun& r) {
      Component* c = r.component(i);
      if (!c) return;
      void* self = cls->self(*c);
      for (const auto& [f, set] : fields) set(f->address(self), r);
    });
    fields.clear();
  };
  for (const auto& [key, value] : p.j->items()) {
    if (key == "type") continue;
    const std::string fptr = p.pointer + "/" + EscapePointer(key);
    if (key == "enabled") {
      setRead();
      if (!value.is_boolean()) {
        Report(fptr, "expected a bool, got " + JsonTypeName(value));
        continue;
      }
      Do([i = p.index, on = value.get<bool>()](PlanRun& r) {
        if (Component* c = r.component(i)) c->SetEnabled(on);
      });
      continue;
    }
    const FieldDef* f = p.cls->FindField(key);
    if (!f) {
      std::vector<std::string> known = FieldNames(p.cls->fields);
      known.push_back("enabled");
      Report(fptr, "unknown field \"" + key + "\" of " + p.cls->name + Suggest(key, known));
      continue;
    }
    // Without a setter, after a fault or for a null reference, the field keeps its present value.
    if (BuildPlan::Setter set = ReadValue(*f->type, value, fptr)) {
      fields.emplace_back(f, std::move(set));
    }
  }
  setRead();
}

// A text from Validate may begin with a field: "speed: must be positive" is reported at the
// component's pointer plus "/speed", as "must be positive". The first ": " splits it, wherever it
// stands.
void SceneBuilder::ReportChecks(const Pending& p) {
  Component* c = p.component.get();
  if (!c) return;
  std::vector<std::string> found;
  c->Validate(found);
  for (const std::string& f : found) {
    const size_t colon = f.find(": ");
    if (colon == std::string::npos) {
      Report(p.pointer, f);
    } else {
      Report(p.pointer + "/" + f.substr(0, colon), f.substr(colon + 2));
    }
  }
}

}  // namespace platform
