/*
 * Answers name, value and type lookups by walking short lists in order, so the first match wins
 * and a miss gives null. Add uses Find to turn away a name already present, and ClassOf goes
 * through FindByType to get from a live component to its declaration.
 */
#include "platform/core/registry.h"

#include <cassert>

namespace platform {

const std::string* EnumDef::NameOf(int32_t value) const {
  for (const auto& [n, v] : members) {
    if (v == value) return &n;
  }
  return nullptr;
}

const int32_t* EnumDef::ValueOf(std::string_view member) const {
  for (const auto& [n, v] : members) {
    if (n == member) return &v;
  }
  return nullptr;
}

const FieldDef* ClassDef::FindField(std::string_view n) const {
  for (const auto& f : fields) {
    if (f.name == n) return &f;
  }
  return nullptr;
}

const OpDef* ClassDef::FindOp(std::string_view n) const {
  for (const auto& o : ops) {
    if (o.name == n) return &o;
  }
  return nullptr;
}

Registry& Registry::Global() {
  static Registry r;
  return r;
}

bool Registry::Add(ClassDef def) {
  if (const ClassDef* known = Find(def.name)) {
    // Registering a module twice (each test fixture registers what it uses) is harmless; two
    // classes under one scene name is a programming error.
    assert(known->type == def.type && "two classes declared under one scene name");
    (void)known;
    return false;
  }
  // Each declaration has its own allocation, so pointers already handed out, including the OpDef
  // pointers kept by delayed calls, stay valid when the vector grows.
  classes_.push_back(std::make_unique<ClassDef>(std::move(def)));
  return true;
}

const ClassDef* Registry::Find(std::string_view name) const {
  for (const auto& c : classes_) {
    if (c->name == name) return c.get();
  }
  return nullptr;
}

const ClassDef* Registry::FindByType(std::type_index type) const {
  for (const auto& c : classes_) {
    if (c->type == type) return c.get();
  }
  return nullptr;
}

const ClassDef* Registry::ClassOf(const Component& c) const {
  // Matches the exact dynamic type: an unregistered subclass of a registered class gives null.
  return FindByType(typeid(c));
}

}  // namespace platform
