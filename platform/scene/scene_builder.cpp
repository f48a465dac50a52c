/*
 * Builds the objects of a scene document in two passes and records how, so that the build can be
 * replayed without the JSON. BuildObject creates objects depth first with their transforms and
 * bare components, and queues each component in pending_. Finish then reads the component fields,
 * once the objects that "@" references name exist. Changes to the world run on live_ and go into
 * plan_ as steps that name objects and components by index, because a replay makes new ones at
 * other addresses. Faults are reported and the build goes on with what could be read.
 */
#include "platform/scene/scene_builder.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/scene/named_pointer.h"
#include "platform/scene/suggest.h"
#include "platform/scene/template_library.h"

namespace platform {

using nlohmann::json;

namespace {

// Both the check for unknown keys and its suggestions read this list; a new key needs an entry
// here as well as code in BuildObject that reads it.
const char* const kObjectKeys[] = {"name",  "tag",        "active",   "position", "rotation",
                                   "scale", "components", "children", "template"};

bool IsObjectKey(const std::string& key) {
  for (const char* k : SceneObjectKeys()) {
    if (key == k) return true;
  }
  return false;
}

const char* const kBeyondFloat = "a number beyond the range of a float (about 3.4e38)";

// A number too large for a float, or a list holding one: converting it would be undefined.
bool BeyondFloat(const json& v) {
  auto beyond = [](const json& n) {
    // Integers need no test: the largest the parser keeps as one, about 1.8e19, is far inside a
    // float's range.
    return n.is_number_float() && std::abs(n.get<double>()) > std::numeric_limits<float>::max();
  };
  return v.is_array() ? std::any_of(v.begin(), v.end(), beyond) : beyond(v);
}

// Writes `out` element by element, so a failure can leave it partly set: [1, 2, "x"] stores 1 and
// 2 and then returns false. A wrong length or a number beyond a float stores nothing.
bool ReadVec3(const json& v, glm::vec3& out) {
  if (!v.is_array() || v.size() != 3 || BeyondFloat(v)) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v[static_cast<size_t>(i)].is_number()) return false;
    out[i] = v[static_cast<size_t>(i)].get<float>();
  }
  return true;
}

// Makes a key from the file fit for a pointer: "a/b" becomes "a~1b", which would otherwise read as
// two steps.
std::string EscapePointer(const std::string& key) {
  std::string out;
  for (char c : key) {
    if (c == '~') {
      out += "~0";
    } else if (c == '/') {
      out += "~1";
    } else {
      out += c;
    }
  }
  return out;
}

// Counts the object itself and its ancestors: 0 for null, 1 for a top-level object.
int DepthOf(const Object* o) {
  int depth = 0;
  for (const Node* n = o ? &o->node() : nullptr; n; n = n->parent()) ++depth;
  return depth;
}

std::vector<std::string> FieldNames(const std::vector<FieldDef>& fields) {
  std::vector<std::string> names;
  for (const FieldDef& f : fields) names.push_back(f.name);
  return names;
}

std::vector<std::string> TypeNames() {
  std::vector<std::string> names;
  for (const auto& c : Registry::Global().classes()) names.push_back(c->name);
  return names;
}

// Searches the whole subtree, parents before children, including objects that templates made.
void CollectByName(Object& o, const std::string& name, std::vector<Object*>& found) {
  if (o.name() == name) found.push_back(&o);
  for (Node* c : o.node().children()) CollectByName(c->object(), name, found);
}

}  // namespace

std::span<const char* const> SceneObjectKeys() {
  return kObjectKeys;
}

std::string JsonTypeName(const json& v) {
  // Integers are tested first because is_number() is true for them too.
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
  // Without a document the named pointer stays empty, and the problem's text falls back to the
  // plain one.
  problems_.push_back({file_, pointer, std::move(message), warning,
                       document_ ? NamedPointer(*document_, pointer) : std::string()});
}

// The names in use under `parent`, with null standing for the top level. The set is made on the
// first request and filled from the objects already there, such as children that came with a
// template. `o` is left out, since it is already in place and would clash with itself.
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
  // The insert fails when the name is taken; the object is kept and only a warning results.
  if (SiblingNames(parent, &o).insert(o.name()).second) return;
  Report(pointer,
         "another object " +
             (parent ? "under \"" + parent->name() + "\"" : std::string("at the top")) +
             " is named \"" + o.name() + "\"; a path or \"@" + o.name() +
             "\" reaches only the first",
         true);
}

// Runs a step now and keeps it for replay. A step may hold indexes, values and pointers that
// outlive the plan, but no pointer to an object of this build. It runs before the move, which
// would leave it empty.
void SceneBuilder::Do(BuildPlan::Step step) {
  step(live_);
  plan_.Add(std::move(step));
}

int SceneBuilder::IndexOf(const Object* o) {
  if (!o) return -1;
  // The index catches up here with objects made since the last call; one template step can add
  // many at once.
  for (; indexed_ < made_.size(); ++indexed_) index_.emplace(made_[indexed_], indexed_);
  const auto it = index_.find(o);
  if (it != index_.end()) return it->second;
  // An object from outside this build has no index that a step could use, so the whole plan is
  // given up for replay.
  plan_.SetNotReplayable();
  return -1;
}

Object& SceneBuilder::Create(std::string name, Object* parent) {
  // Taken as an index before the step is made; -1 puts the object at the top level.
  const int p = IndexOf(parent);
  Do([name = std::move(name), p](PlanRun& r) {
    r.objects.push_back(&r.world.CreateObject(name, p < 0 ? nullptr : r.objects[p]));
  });
  return *made_.back();
}

// Builds one entry and its subtree and returns an object even for a broken entry, so that the
// caller can go on. The order matters: the object and its final name come first, since later steps
// use its index and the sibling check its name; then tag, transform, components and children.
// Component fields wait for Finish.
Object& SceneBuilder::BuildObject(const json& j, const JsonPath& ptr, Object* parent) {
  if (!j.is_object()) {
    Report(ptr, "expected an object, got " + JsonTypeName(j));
    Object& o = Create("(invalid)", parent);
    // Entered without CheckSiblingName, so two placeholders side by side raise no warning about
    // their names.
    SiblingNames(parent, &o).insert(o.name());
    if (!parent) roots_.push_back(&o);
    return o;
  }
  // Objects are built, destroyed and dumped by recursion, so nesting is bounded.
  if (DepthOf(parent) >= kMaxDepth) {
    Report(ptr, "objects nest more than " + std::to_string(kMaxDepth) + " levels deep");
    // The placeholder stands in for the entry, whose children are not read, so the recursion ends
    // here.
    Object& o = Create("(too deep)", parent);
    SiblingNames(parent, &o).insert(o.name());
    return o;
  }
  for (const auto& [key, _] : j.items()) {
    if (!IsObjectKey(key)) {
      Report(ptr + "/" + EscapePointer(key),
             "unknown key \"" + key + "\"" +
                 Suggest(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}));
    }
  }

  Object* made = nullptr;
  if (auto t = j.find("template"); t != j.end()) {
    std::string why;
    const FileTemplate* tmpl =
        t->is_string() ? templates_.Get(t->get<std::string>(), problems_, why) : nullptr;
    if (!t->is_string()) why = "expected a template name, got " + JsonTypeName(*t);
    // A template met while it is itself being built would recurse without end.
    if (tmpl && tmpl->building()) {
      why = "the template \"" + tmpl->name() + "\" is used inside itself";
      tmpl = nullptr;
    } else if (tmpl && DepthOf(parent) + tmpl->height() > kMaxDepth) {
      // The template's levels add to the parent's depth: under a parent at depth 2, a template 3
      // levels high reaches depth 5, and that sum must not pass kMaxDepth.
      why = "the template \"" + tmpl->name() + "\" is " + std::to_string(tmpl->height()) +
            " levels deep: here its objects would nest more than " + std::to_string(kMaxDepth) +
            " levels deep";
      tmpl = nullptr;
    }
    if (tmpl) {
      const int p = IndexOf(parent);
      // The step appends the template's objects to the list; the first one added, at this index,
      // is taken as the template's root.
      const size_t first = made_.size();
      Do([tmpl, p](PlanRun& r) {
        Problems reportedOnce;  // the template's own faults were listed when it was first named
        Object& root = tmpl->Build(r.world, reportedOnce, r.objects);
        // Build is given no parent, so the root is attached afterwards; at the top level it stays
        // where it is.
        if (p >= 0) root.node().SetParent(&r.objects[p]->node(), false);
      });
      made = made_[first];
    } else {
      // `made` stays null, and a plain object is created below, so the entry's other keys are
      // still read and checked.
      Report(ptr + "/template", why);
    }
  }
  // The entry's own name comes first, then the name of the template's root, then "Object". A '/'
  // is refused because references split their paths there.
  std::string name = "Object";
  if (auto n = j.find("name"); n != j.end()) {
    if (n->is_string()) {
      name = n->get<std::string>();
      if (name.empty() || name.find('/') != std::string::npos) {
        Report(ptr + "/name", "a name must be non-empty and must not contain '/'");
      }
    } else {
      Report(ptr + "/name", "expected a string, got " + JsonTypeName(*n));
    }
  } else if (made) {
    name = made->name();
  }
  if (!made) {
    made = &Create(name, parent);
  } else if (made->name() != name) {
    // The template's root already has a name, so a rename step is recorded only where the entry
    // gives another.
    Do([i = IndexOf(made), name](PlanRun& r) { r.objects[i]->SetName(name); });
  }
  Object& o = *made;
  // The later steps for this object capture this index instead of the reference.
  const int self = IndexOf(&o);
  CheckSiblingName(o, parent, ptr);
  if (!parent) roots_.push_back(&o);

  if (auto v = j.find("tag"); v != j.end()) {
    if (v->is_string()) {
      Do([self, tag = v->get<std::string>()](PlanRun& r) { r.objects[self]->SetTag(tag); });
    } else {
      Report(ptr + "/tag", "expected a string, got " + JsonTypeName(*v));
    }
  }
  glm::vec3 vec;
  if (auto v = j.find("position"); v != j.end()) {
    if (ReadVec3(*v, vec)) {
      Do([self, vec](PlanRun& r) { r.objects[self]->node().SetLocalPosition(vec); });
    } else {
      Report(ptr + "/position", BeyondFloat(*v) ? kBeyondFloat : "expected a vector [x, y, z]");
    }
  }
  if (auto v = j.find("rotation"); v != j.end()) {
    if (ReadVec3(*v, vec)) {
      Do([self, vec](PlanRun& r) { r.objects[self]->node().SetLocalEulerAngles(vec); });
    } else {
      Report(ptr + "/rotation",
             BeyondFloat(*v) ? kBeyondFloat : "expected Euler angles in degrees [x, y, z]");
    }
  }
  if (auto v = j.find("scale"); v != j.end()) {
    // A single number scales all three axes: 2 gives (2, 2, 2). A number beyond a float is not
    // uniform and fails ReadVec3 too, so it ends in the report.
    const bool uniform = v->is_number() && !BeyondFloat(*v);
    if (uniform) vec = glm::vec3(v->get<float>());
    if (uniform || ReadVec3(*v, vec)) {
      Do([self, vec](PlanRun& r) { r.objects[self]->node().SetLocalScale(vec); });
    } else {
      Report(ptr + "/scale",
             BeyondFloat(*v) ? kBeyondFloat : "expected a vector [x, y, z] or a number");
    }
  }
  if (auto v = j.find("components"); v != j.end()) AddComponents(o, *v, {ptr, "components"});
  if (auto v = j.find("children"); v != j.end()) {
    if (!v->is_array()) {
      Report(ptr + "/children", "expected a list of objects, got " + JsonTypeName(*v));
    } else {
      for (size_t i = 0; i < v->size(); ++i) {
        // The temporary path segments live until the call returns, which the child's JsonPath
        // relies on as it points to its parents.
        BuildObject((*v)[i], {{ptr, "children"}, i}, &o);
      }
    }
  }
  // Active last, so that a hidden object's children are built under an active parent and
  // hidden together.
  if (auto v = j.find("active"); v != j.end()) {
    if (v->is_boolean()) {
      Do([self, on = v->get<bool>()](PlanRun& r) { r.objects[self]->SetActive(on); });
    } else {
      Report(ptr + "/active", "expected a bool, got " + JsonTypeName(*v));
    }
  }
  return o;
}

// Creates the listed components with their fields still unset. An entry with a fault is reported
// and skipped, and the rest of the list is still read.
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
      r.components.emplace_back(&r.objects[self]->AddComponent(cls->create()));
    });
    // Finish needs the component's index for the plan and its JSON entry for the fields, so the
    // document must stay alive until then. The pointer is written out as text because `cptr` ends
    // with this round of the loop.
    pending_.push_back({live_.components.back(), static_cast<int>(live_.components.size() - 1), cls,
                        &c, cptr.str()});
  }
}

// Finds the object that a reference names, or reports why not and returns null. "@Car/Wheel" takes
// the first top-level "Car" and then its first child "Wheel". "@Wheel" takes a top-level object of
// that name, or else the single object so named at any depth.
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
    for (Object* r : roots_) CollectByName(*r, head, found);
    // A name without a path must be unique here; picking one of several would depend on the build
    // order.
    if (found.size() == 1) return found[0];
    Report(ptr, found.empty() ? "no object named \"" + head + "\""
                              : "\"" + head + "\" names " + std::to_string(found.size()) +
                                    " objects; give its path");
    return nullptr;
  }
  std::string rest = slash == std::string::npos ? "" : path.substr(slash + 1);
  std::string walked = head;
  // Each round takes one name off `rest`: from "Wheel/Hub" it steps to "Wheel" and leaves "Hub".
  // `walked` holds the part already found, for the message.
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
  // Null here means that a path with a '/' began with a name no top-level object has.
  if (!current) Report(ptr, "no object at \"" + path + "\"");
  return current;
}

// Checks `v` against the type, writes it to `dst` and returns a setter that repeats the write on
// replay. An empty setter means there is nothing to replay: the value was faulty, or a reference
// was null and the field keeps what it had. Records, lists and custom values write as they are
// read, so their setters are returned without being run.
BuildPlan::Setter SceneBuilder::ReadValue(const TypeDesc& t, const json& v, void* dst,
                                          const std::string& ptr) {
  using Setter = BuildPlan::Setter;
  auto wrong = [&] {
    Report(ptr, "expected " + t.name + ", got " + JsonTypeName(v));
    return Setter();
  };
  // Writes the field now through the setter the plan keeps.
  auto apply = [&](Setter s) {
    s(dst, live_);
    return s;
  };
  switch (t.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return wrong();
      return apply([b = v.get<bool>()](void* f, const PlanRun&) { *static_cast<bool*>(f) = b; });
    case FieldKind::Int: {
      // 3.0 is not an integer to the parser and is refused here; 2147483648 passes and then fails
      // the range test, being one above the largest 32-bit value.
      if (!v.is_number_integer()) return wrong();
      // Numbers past 2^63 are kept unsigned; read as signed they would wrap.
      const bool fits = v.is_number_unsigned()
                            ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                            : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                                  v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
      if (!fits) {
        Report(ptr, "the integer " + v.dump() + " does not fit in 32 bits");
        return {};
      }
      return apply([i = static_cast<int32_t>(v.get<int64_t>())](void* f, const PlanRun&) {
        *static_cast<int32_t*>(f) = i;
      });
    }
    case FieldKind::Float:
      // Integers are accepted as well, so a float field may be written 2 or 2.0.
      if (!v.is_number()) return wrong();
      if (BeyondFloat(v)) {
        Report(ptr, kBeyondFloat);
        return {};
      }
      return apply([x = v.get<float>()](void* f, const PlanRun&) { *static_cast<float*>(f) = x; });
    case FieldKind::String:
      if (!v.is_string()) return wrong();
      return apply([text = v.get<std::string>()](void* f, const PlanRun&) {
        *static_cast<std::string*>(f) = text;
      });
    case FieldKind::Vec3: {
      if (BeyondFloat(v)) {
        Report(ptr, kBeyondFloat);
        return {};
      }
      glm::vec3 vec(0.0f);
      if (!ReadVec3(v, vec)) {
        ReadVec3(v, *static_cast<glm::vec3*>(dst));  // what it read before the fault stays
        return wrong();
      }
      return apply([vec](void* f, const PlanRun&) { *static_cast<glm::vec3*>(f) = vec; });
    }
    case FieldKind::ObjectRef: {
      if (v.is_null()) return {};
      if (!v.is_string()) return wrong();
      Object* o = Resolve(v.get<std::string>(), ptr);
      if (!o) return {};
      const int i = IndexOf(o);
      // The object is not part of this build, so the field is written directly; IndexOf has
      // already marked the plan as not replayable.
      if (i < 0) {
        *static_cast<Ref<Object>*>(dst) = o;
        return {};
      }
      // By index, so that on replay the field refers to the object made by that run.
      return apply(
          [i](void* f, const PlanRun& r) { *static_cast<Ref<Object>*>(f) = r.objects[i]; });
    }
    case FieldKind::ComponentRef: {
      if (v.is_null()) return {};
      if (!v.is_string()) return wrong();
      Object* o = Resolve(v.get<std::string>(), ptr);
      if (!o) return {};
      Component* c = t.findOn(*o);
      if (!c) {
        // The class is looked up for the message alone, and a type that is not registered falls
        // back to a general wording.
        const ClassDef* target = Registry::Global().FindByType(t.componentType);
        Report(ptr, "\"" + o->path() + "\" has no " + (target ? target->name : "such component"));
        return {};
      }
      const int i = IndexOf(o);
      if (i < 0) {
        t.assignComponent(dst, c);
        return {};
      }
      // A replay has new components, so the component is looked up again on the object at this
      // index.
      return apply([&t, i](void* f, const PlanRun& r) {
        if (Component* found = t.findOn(*r.objects[i])) t.assignComponent(f, found);
      });
    }
    case FieldKind::Template: {
      if (v.is_null()) return {};
      if (!v.is_string()) return wrong();
      std::string why;
      const FileTemplate* tmpl = templates_.Get(v.get<std::string>(), problems_, why);
      if (!tmpl) {
        Report(ptr, why);
        return {};
      }
      // The setter keeps the template's address, so the template must live as long as the plan.
      return apply(
          [tmpl](void* f, const PlanRun&) { static_cast<TemplateRef*>(f)->target = tmpl; });
    }
    case FieldKind::Enum: {
      const int32_t* value = nullptr;
      int32_t number = 0;
      if (v.is_string()) {
        value = t.enumDef->ValueOf(v.get<std::string>());
      } else if (v.is_number_integer()) {
        number = v.get<int32_t>();
        // A number counts only if it belongs to a member. `value` then points at the local
        // variable, which is why the setter below copies the number and not the pointer.
        if (t.enumDef->NameOf(number)) value = &number;
      } else {
        return wrong();
      }
      if (!value) {
        std::string known;
        std::vector<std::string> names;
        for (const auto& [n, _] : t.enumDef->members) {
          known += (known.empty() ? "" : ", ") + n;
          names.push_back(n);
        }
        const std::string close = v.is_string() ? ClosestName(v.get<std::string>(), names) : "";
        Report(ptr, "no " + t.enumDef->name + " named " + v.dump() +
                        (close.empty() ? "" : "; did you mean \"" + close + "\"?") +
                        "; known: " + known);
        return {};
      }
      return apply([&t, e = *value](void* f, const PlanRun&) { t.setEnum(f, e); });
    }
    case FieldKind::Record: {
      if (!v.is_object()) return wrong();
      // Holds the fields that were read without fault; the others keep what the record already
      // has, both now and on replay.
      std::vector<std::pair<const FieldDef*, Setter>> fields;
      for (const auto& [key, value] : v.items()) {
        const FieldDef* f = nullptr;
        for (const auto& candidate : t.record->fields) {
          if (candidate.name == key) f = &candidate;
        }
        if (!f) {
          Report(ptr + "/" + EscapePointer(key), "unknown field \"" + key + "\" of " +
                                                     t.record->name +
                                                     Suggest(key, FieldNames(t.record->fields)));
          continue;
        }
        if (Setter s =
                ReadValue(*f->type, value, f->address(dst), ptr + "/" + EscapePointer(key))) {
          fields.emplace_back(f, std::move(s));
        }
      }
      // The nested calls have already written to `dst`, so this is for replay only. Addresses are
      // worked out from the record passed in, which lies elsewhere by then.
      return [fields = std::move(fields)](void* d, const PlanRun& r) {
        for (const auto& [f, s] : fields) s(f->address(d), r);
      };
    }
    case FieldKind::List: {
      if (!v.is_array()) return wrong();
      // Sized before the elements are read, since each one is written in place at its final
      // address.
      t.resize(dst, v.size());
      std::vector<Setter> elements;
      for (size_t i = 0; i < v.size(); ++i) {
        // A faulty element still adds an empty setter, to keep positions in step: [1, "x", 3] as
        // integers gives setters at 0 and 2, and a replay leaves element 1 as the resize made it.
        elements.push_back(
            ReadValue(*t.element, v[i], t.at(dst, i), ptr + "/" + std::to_string(i)));
      }
      return [&t, elements = std::move(elements)](void* d, const PlanRun& r) {
        t.resize(d, elements.size());
        for (size_t i = 0; i < elements.size(); ++i) {
          if (elements[i]) elements[i](t.at(d, i), r);
        }
      };
    }
    case FieldKind::Custom: {
      if (!v.is_string() && !v.is_number_integer()) return wrong();
      std::string why;
      // The type's parser takes text, so the integer 5 is passed as "5".
      const std::string text =
          v.is_string() ? v.get<std::string>() : std::to_string(v.get<int64_t>());
      if (!t.parse(dst, text, why)) {
        Report(ptr, why);
        return {};
      }
      // The text has parsed once already, so the reason that the parser may give is dropped on
      // replay.
      return [&t, text](void* f, const PlanRun&) {
        std::string unused;
        t.parse(f, text, unused);
      };
    }
  }
  return {};
}

// Completes the build after the objects are made, in three rounds over the components: set fields,
// call OnFieldsSet, then validate. Keeping the rounds apart means that OnFieldsSet runs when the
// fields of the other components are in place too.
void SceneBuilder::Finish() {
  using Fields = std::vector<std::pair<const FieldDef*, BuildPlan::Setter>>;
  for (Pending& p : pending_) {
    Component* c = p.component.get();
    // The component may have been destroyed since it was queued; its entry is then passed over.
    if (!c) continue;
    void* self = p.cls->self(*c);
    // The fields between two "enabled" keys replay as one step, already in place.
    Fields fields;
    // Puts the fields gathered so far into the plan as one step. It uses Add and not Do because
    // ReadValue has already written them to the live component.
    const auto keep = [&] {
      if (fields.empty()) return;
      plan_.Add([i = p.index, cls = p.cls, fields = std::move(fields)](PlanRun& r) {
        Component* c = r.components[i].get();
        if (!c) return;
        void* self = cls->self(*c);
        for (const auto& [f, set] : fields) set(f->address(self), r);
      });
      // The move leaves the vector in an unspecified state; clearing it makes it ready for the
      // next group.
      fields.clear();
    };
    // Keys come sorted by name, not in file order: "color", "enabled" and "speed" give a step for
    // color, one for enabled and one for speed.
    for (const auto& [key, value] : p.j->items()) {
      if (key == "type") continue;
      const std::string fptr = p.pointer + "/" + EscapePointer(key);
      if (key == "enabled") {
        if (value.is_boolean()) {
          // Closes the group first, so that a replay sets the earlier fields before it switches
          // the component on or off, as this build did.
          keep();
          Do([i = p.index, on = value.get<bool>()](PlanRun& r) {
            if (Component* c = r.components[i].get()) c->SetEnabled(on);
          });
        } else {
          Report(fptr, "expected a bool, got " + JsonTypeName(value));
        }
        continue;
      }
      const FieldDef* f = p.cls->FindField(key);
      if (!f) {
        std::vector<std::string> known = FieldNames(p.cls->fields);
        // "enabled" is handled apart from the class's fields, so it is added by hand to be offered
        // as a suggestion.
        known.push_back("enabled");
        Report(fptr, "unknown field \"" + key + "\" of " + p.cls->name + Suggest(key, known));
        continue;
      }
      if (BuildPlan::Setter set = ReadValue(*f->type, value, f->address(self), fptr)) {
        fields.emplace_back(f, std::move(set));
      }
    }
    keep();
  }
  // Recorded as a step, so a replay calls it too, after the field steps added above.
  Do([](PlanRun& r) {
    for (const Ref<Component>& ref : r.components) {
      if (Component* c = ref.get()) c->OnFieldsSet();
    }
  });
  // Validation runs on this build alone and is not recorded in the plan.
  for (Pending& p : pending_) {
    Component* c = p.component.get();
    if (!c) continue;
    std::vector<std::string> found;
    c->Validate(found);
    for (const std::string& f : found) {
      // Text before the first ": " is taken as the field: "speed: must be positive" is reported at
      // the component's pointer plus "/speed", with "must be positive" as the message. Text
      // without it is reported at the component itself.
      const size_t colon = f.find(": ");
      if (colon == std::string::npos) {
        Report(p.pointer, f);
      } else {
        Report(p.pointer + "/" + f.substr(0, colon), f.substr(colon + 2));
      }
    }
  }
  // Drops the pointers into the JSON document, which this builder's queue no longer needs.
  pending_.clear();
}

}  // namespace platform
