// The scene builder's reading of component fields: each JSON value becomes the setter that a
// plan step runs to write it. Reading writes nothing, so that a build from the file and a
// replay of its plan set every field through the same setters.
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/registry.h"
#include "platform/scene/json_values.h"
#include "platform/scene/scene_builder.h"
#include "platform/scene/suggest.h"
#include "platform/scene/template_library.h"

namespace platform {

using nlohmann::json;
using Setter = BuildPlan::Setter;

namespace {

// T must be the field's exact type, since the setter writes through a cast void pointer. The
// setter keeps its own copy of the value and copies it out at each run, so it can run many times.
template <class T>
Setter Assign(T value) {
  return [value = std::move(value)](void* f, const PlanRun&) { *static_cast<T*>(f) = value; };
}

// The message for a member an enumeration does not have, with the closest and every known one.
std::string UnknownMember(const EnumDef& def, const json& v) {
  std::string known;
  std::vector<std::string> names;
  for (const auto& [n, _] : def.members) {
    known += (known.empty() ? "" : ", ") + n;
    names.push_back(n);
  }
  const std::string close = v.is_string() ? ClosestName(v.get<std::string>(), names) : "";
  return "no " + def.name + " named " + v.dump() +
         (close.empty() ? "" : "; did you mean \"" + close + "\"?") + "; known: " + known;
}

// The pointer leads into the record's own list of fields; ReadRecord's setter holds on to it, so
// the definition must outlive the plan.
const FieldDef* FindRecordField(const RecordDef& record, const std::string& name) {
  for (const FieldDef& f : record.fields) {
    if (f.name == name) return &f;
  }
  return nullptr;
}

}  // namespace

// An empty setter means there is nothing to write: the value was a null reference or could not be
// read. Callers must test for it before the call, since calling an empty std::function throws.
// Records and lists come back here for their parts, with ptr extended to name the part.
Setter SceneBuilder::ReadValue(const TypeDesc& t, const json& v, const std::string& ptr) {
  switch (t.kind) {
    case FieldKind::Bool:
      if (!v.is_boolean()) return Wrong(t, v, ptr);
      return Assign(v.get<bool>());
    case FieldKind::String:
      if (!v.is_string()) return Wrong(t, v, ptr);
      return Assign(v.get<std::string>());
    case FieldKind::Int:
    case FieldKind::Float:
      return ReadNumber(t, v, ptr);
    case FieldKind::Vec3:
      return ReadVector(t, v, ptr);
    case FieldKind::ObjectRef:
    case FieldKind::ComponentRef:
      return ReadReference(t, v, ptr);
    case FieldKind::Template:
      return ReadTemplate(t, v, ptr);
    case FieldKind::Enum:
      return ReadEnum(t, v, ptr);
    case FieldKind::Record:
      return ReadRecord(t, v, ptr);
    case FieldKind::List:
      return ReadList(t, v, ptr);
    case FieldKind::Custom:
      return ReadCustom(t, v, ptr);
  }
  return {};
}

// Returns an empty setter so that a reader can report and give up in one return.
Setter SceneBuilder::Wrong(const TypeDesc& t, const json& v, const std::string& ptr) {
  Report(ptr, "expected " + t.name + ", got " + JsonTypeName(v));
  return {};
}

Setter SceneBuilder::ReadNumber(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (t.kind == FieldKind::Float) {
    if (!v.is_number()) return Wrong(t, v, ptr);
    if (BeyondFloat(v)) {
      Report(ptr, kBeyondFloat);
      return {};
    }
    return Assign(v.get<float>());
  }
  // A number written 3.0 is refused here, while a Float field takes a plain 3.
  if (!v.is_number_integer()) return Wrong(t, v, ptr);
  // Numbers past 2^63 are kept unsigned; read as signed they would wrap.
  const bool fits = v.is_number_unsigned()
                        ? v.get<uint64_t>() <= uint64_t{std::numeric_limits<int32_t>::max()}
                        : v.get<int64_t>() >= std::numeric_limits<int32_t>::min() &&
                              v.get<int64_t>() <= std::numeric_limits<int32_t>::max();
  // 2147483647 passes; 2147483648 and -2147483649 are reported.
  if (!fits) {
    Report(ptr, "the integer " + v.dump() + " does not fit in 32 bits");
    return {};
  }
  // The value must shrink to int32_t before Assign, which writes as many bytes as its type has.
  return Assign(static_cast<int32_t>(v.get<int64_t>()));
}

Setter SceneBuilder::ReadVector(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (BeyondFloat(v)) {
    Report(ptr, kBeyondFloat);
    return {};
  }
  glm::vec3 vec(0.0f);
  if (ReadVec3(v, vec)) return Assign(vec);
  // Called for its report only; the empty setter it returns is dropped.
  Wrong(t, v, ptr);
  // What it reads before the fault is still written, as in every build so far.
  return [v](void* f, const PlanRun&) { ReadVec3(v, *static_cast<glm::vec3*>(f)); };
}

Setter SceneBuilder::ReadReference(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (v.is_null()) return {};
  if (!v.is_string()) return Wrong(t, v, ptr);
  Object* o = Resolve(v.get<std::string>(), ptr);
  if (!o) return {};
  Component* c = nullptr;
  if (t.kind == FieldKind::ComponentRef && !(c = t.findOn(*o))) {
    const ClassDef* target = Registry::Global().FindByType(t.componentType);
    Report(ptr, "\"" + o->path() + "\" has no " + (target ? target->name : "such component"));
    return {};
  }
  // The setter holds an index rather than a pointer, because each replay makes new objects. With
  // index 2 in a run whose firstObject is 5, object(2) reads objects[7].
  const int i = IndexOf(o);
  if (i < 0) {
    // An object the plan did not make: the plan will not be replayed, so the setter may hold
    // the object itself.
    if (c) {
      return [&t, ref = Ref<Component>(c)](void* f, const PlanRun&) {
        if (ref) t.assignComponent(f, ref.get());
      };
    }
    return Assign(Ref<Object>(o));
  }
  if (c) {
    return [&t, i](void* f, const PlanRun& r) {
      // The component is looked up anew on this run's object; the one found while reading belongs
      // to the first build.
      if (Component* found = t.findOn(*r.object(i))) t.assignComponent(f, found);
    };
  }
  return [i](void* f, const PlanRun& r) { *static_cast<Ref<Object>*>(f) = r.object(i); };
}

Setter SceneBuilder::ReadTemplate(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (v.is_null()) return {};
  if (!v.is_string()) return Wrong(t, v, ptr);
  std::string why;
  const FileTemplate* tmpl = templates_.Get(v.get<std::string>(), problems_, why);
  if (!tmpl) {
    Report(ptr, why);
    return {};
  }
  // The setter holds the bare pointer, so the template must stay in place for as long as the plan
  // can run.
  return [tmpl](void* f, const PlanRun&) { static_cast<TemplateRef*>(f)->target = tmpl; };
}

Setter SceneBuilder::ReadEnum(const TypeDesc& t, const json& v, const std::string& ptr) {
  // Points either into the definition or at the local number below, so the setter has to copy what
  // it points to.
  const int32_t* value = nullptr;
  int32_t number = 0;
  if (v.is_string()) {
    value = t.enumDef->ValueOf(v.get<std::string>());
  } else if (v.is_number_integer()) {
    number = v.get<int32_t>();
    if (t.enumDef->NameOf(number)) value = &number;
  } else {
    return Wrong(t, v, ptr);
  }
  if (!value) {
    Report(ptr, UnknownMember(*t.enumDef, v));
    return {};
  }
  return [&t, e = *value](void* f, const PlanRun&) { t.setEnum(f, e); };
}

Setter SceneBuilder::ReadRecord(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (!v.is_object()) return Wrong(t, v, ptr);
  std::vector<std::pair<const FieldDef*, Setter>> fields;
  for (const auto& [key, value] : v.items()) {
    const std::string fptr = ptr + "/" + EscapePointer(key);
    const FieldDef* f = FindRecordField(*t.record, key);
    if (!f) {
      Report(fptr, "unknown field \"" + key + "\" of " + t.record->name +
                       Suggest(key, FieldNames(t.record->fields)));
      continue;
    }
    // Parts with an empty setter are dropped, so those fields keep what they had.
    if (Setter s = ReadValue(*f->type, value, fptr)) fields.emplace_back(f, std::move(s));
  }
  return [fields = std::move(fields)](void* d, const PlanRun& r) {
    // The record's address d is known only at the run, so each field's own address is worked out
    // from it here.
    for (const auto& [f, s] : fields) s(f->address(d), r);
  };
}

Setter SceneBuilder::ReadList(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (!v.is_array()) return Wrong(t, v, ptr);
  std::vector<Setter> elements;
  for (size_t i = 0; i < v.size(); ++i) {
    // Empty setters are kept here so that positions match: [1, "x", 3] read as integers gives
    // three entries, of which entry 1 is not written.
    elements.push_back(ReadValue(*t.element, v[i], ptr + "/" + std::to_string(i)));
  }
  // An entry that could not be read keeps the default of a new entry.
  return [&t, elements = std::move(elements)](void* d, const PlanRun& r) {
    // The list must have its entries before at() can give their addresses.
    t.resize(d, elements.size());
    for (size_t i = 0; i < elements.size(); ++i) {
      if (elements[i]) elements[i](t.at(d, i), r);
    }
  };
}

Setter SceneBuilder::ReadCustom(const TypeDesc& t, const json& v, const std::string& ptr) {
  if (!v.is_string() && !v.is_number_integer()) return Wrong(t, v, ptr);
  // An integer is turned into text, 7 into "7", so that check and parse deal with one form.
  const std::string text = v.is_string() ? v.get<std::string>() : std::to_string(v.get<int64_t>());
  std::string why;
  if (!t.check(text, why)) {
    Report(ptr, why);
    return {};
  }
  return [&t, text](void* f, const PlanRun&) {
    // The text passed check when it was read, so the message parse may give is dropped.
    std::string unused;
    t.parse(f, text, unused);
  };
}

}  // namespace platform
