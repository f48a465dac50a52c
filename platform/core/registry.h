#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include <glm/vec3.hpp>

#include "platform/core/component.h"
#include "platform/core/lifetime.h"
#include "platform/core/object.h"
#include "platform/core/template.h"

namespace platform {

// The class registry: one declaration per class of its scene name, its fields and its named
// operations. Scene files set fields through it; delayed calls, buttons and animation events
// reach operations through it; a name it does not know is an error at load.

enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vec3,
  ObjectRef,
  ComponentRef,
  Template,
  Enum,
  Record,
  List,
  Custom
};

struct ClassDef;
struct FieldDef;

struct EnumDef {
  std::string name;
  std::vector<std::pair<std::string, int32_t>> members;
  [[nodiscard]] const std::string* NameOf(int32_t value) const;
  [[nodiscard]] const int32_t* ValueOf(std::string_view member) const;
};

struct RecordDef {
  std::string name;
  std::vector<FieldDef> fields;
};

struct TypeDesc {
  FieldKind kind = FieldKind::Bool;
  std::string name;                              // for messages: "int", "list of float", ...
  std::type_index componentType = typeid(void);  // ComponentRef: the class referred to
  const EnumDef* enumDef = nullptr;
  const RecordDef* record = nullptr;
  const TypeDesc* element = nullptr;  // List
  // List access.
  std::function<void(void*, size_t)> resize;
  std::function<void*(void*, size_t)> at;
  std::function<size_t(const void*)> size;
  // ComponentRef: the component of the referred class on an object, or null.
  std::function<Component*(Object&)> findOn;
  std::function<void(void*, Component*)> assignComponent;
  std::function<Component*(const void*)> getComponent;
  // Enum: store and read a member value.
  std::function<void(void*, int32_t)> setEnum;
  std::function<int32_t(const void*)> getEnum;
  // Custom: parse a text into the field; false with a reason when the text is not valid.
  std::function<bool(void*, std::string_view, std::string&)> parse;
  // Custom: whether a text is valid, with the reason when not, writing no field.
  std::function<bool(std::string_view, std::string&)> check;
};

// A class's or field's one line of meaning for `courier describe`, written as a literal where it
// is declared. The browser build, which has no describe command, carries none of these texts
// (COURIER_WITHOUT_MEANINGS, cmake/web.cmake): the constructor runs at compile time, so a build
// that drops the text keeps no copy of it.
class Meaning {
 public:
  consteval Meaning(const char* text)  // NOLINT(google-explicit-constructor): a literal stands in
#ifndef COURIER_WITHOUT_MEANINGS
      : text_(text)
#endif
  {
    (void)text;
  }
  [[nodiscard]] const char* text() const {
    return text_;
  }

 private:
  const char* text_ = "";
};

struct FieldDef {
  std::string name;
  const TypeDesc* type;
  std::function<void*(void*)> address;  // from the owner (class or record) to the field
  std::string meaning;  // one line on what the field does in play, for `courier describe`
};

// An argument that a button or an input script passes to an operation.
struct OpArg {
  bool present = false;
  int32_t i = 0;
  float f = 0;
  std::string s;
};

struct OpDef {
  std::string name;
  int arity = 0;  // 0, or 1 for an operation that takes the caller's argument
  std::function<void(Component&, const OpArg&)> invoke;
};

struct ClassDef {
  std::string name;
  std::string meaning;  // one line on what the class is for, for `courier describe`
  std::type_index type = typeid(void);
  bool isBehaviour = false;
  std::function<std::unique_ptr<Component>()> create;
  std::function<void*(Component&)> self;  // the component as a pointer to its own class
  std::vector<FieldDef> fields;
  std::vector<OpDef> ops;
  [[nodiscard]] const FieldDef* FindField(std::string_view n) const;
  [[nodiscard]] const OpDef* FindOp(std::string_view n) const;
};

class Registry {
 public:
  static Registry& Global();
  // Adds a class; false when its name is already registered (for the same class: registering a
  // module twice is harmless).
  bool Add(ClassDef def);
  [[nodiscard]] const ClassDef* Find(std::string_view name) const;
  [[nodiscard]] const ClassDef* FindByType(std::type_index type) const;
  // The class of a component's dynamic type.
  [[nodiscard]] const ClassDef* ClassOf(const Component& c) const;
  [[nodiscard]] const std::vector<std::unique_ptr<ClassDef>>& classes() const { return classes_; }

 private:
  std::vector<std::unique_ptr<ClassDef>> classes_;
};

// ---- Field types. Specialise EnumTraits, RecordTraits or CustomFieldTraits for your own. ----

template <class T>
struct EnumTraits;  // static const EnumDef& Def();
template <class T>
struct RecordTraits;  // static const RecordDef& Def();
template <class T>
struct CustomFieldTraits;  // static const char* Name(); static bool Parse(T&, string_view, string&
                           // why);

template <class T>
const TypeDesc* TypeOf();

namespace detail {
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};
template <class T, class = void>
struct HasEnumTraits : std::false_type {};
template <class T>
struct HasEnumTraits<T, std::void_t<decltype(EnumTraits<T>::Def())>> : std::true_type {};
template <class T, class = void>
struct HasRecordTraits : std::false_type {};
template <class T>
struct HasRecordTraits<T, std::void_t<decltype(RecordTraits<T>::Def())>> : std::true_type {};

inline TypeDesc Basic(FieldKind kind, std::string name) {
  TypeDesc d;
  d.kind = kind;
  d.name = std::move(name);
  return d;
}

template <class C>
TypeDesc ComponentRefDesc() {
  static_assert(std::is_base_of_v<Component, C>, "Ref fields point to objects or components");
  TypeDesc d = Basic(FieldKind::ComponentRef, "component reference \"@Path\"");
  d.componentType = typeid(C);
  d.findOn = [](Object& o) -> Component* { return o.Get<C>(); };
  d.assignComponent = [](void* f, Component* c) {
    *static_cast<Ref<C>*>(f) = Ref<C>(dynamic_cast<C*>(c));
  };
  d.getComponent = [](const void* f) -> Component* { return static_cast<const Ref<C>*>(f)->get(); };
  return d;
}

template <class T>
TypeDesc ListDesc() {
  using E = typename IsVector<T>::Element;
  const TypeDesc* e = TypeOf<E>();
  TypeDesc d = Basic(FieldKind::List, "list of " + e->name);
  d.element = e;
  d.resize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
  d.at = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
  d.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
  return d;
}

template <class T>
TypeDesc CustomDesc() {
  TypeDesc d = Basic(FieldKind::Custom, CustomFieldTraits<T>::Name());
  d.parse = [](void* f, std::string_view text, std::string& why) {
    return CustomFieldTraits<T>::Parse(*static_cast<T*>(f), text, why);
  };
  d.check = [](std::string_view text, std::string& why) {
    T scratch{};
    return CustomFieldTraits<T>::Parse(scratch, text, why);
  };
  return d;
}

template <class T>
TypeDesc MakeTypeDesc() {
  if constexpr (std::is_same_v<T, bool>) {
    return Basic(FieldKind::Bool, "bool");
  } else if constexpr (std::is_same_v<T, int32_t>) {
    return Basic(FieldKind::Int, "integer");
  } else if constexpr (std::is_same_v<T, float>) {
    return Basic(FieldKind::Float, "number");
  } else if constexpr (std::is_same_v<T, std::string>) {
    return Basic(FieldKind::String, "string");
  } else if constexpr (std::is_same_v<T, glm::vec3>) {
    return Basic(FieldKind::Vec3, "vector [x, y, z]");
  } else if constexpr (std::is_same_v<T, TemplateRef>) {
    return Basic(FieldKind::Template, "template name");
  } else if constexpr (std::is_same_v<T, Ref<Object>>) {
    return Basic(FieldKind::ObjectRef, "object reference \"@Path\"");
  } else if constexpr (IsRef<T>::value) {
    return ComponentRefDesc<typename IsRef<T>::Target>();
  } else if constexpr (IsVector<T>::value) {
    return ListDesc<T>();
  } else if constexpr (HasEnumTraits<T>::value) {
    const EnumDef& def = EnumTraits<T>::Def();
    TypeDesc d = Basic(FieldKind::Enum, def.name);
    d.enumDef = &def;
    d.setEnum = [](void* f, int32_t v) { *static_cast<T*>(f) = static_cast<T>(v); };
    d.getEnum = [](const void* f) { return static_cast<int32_t>(*static_cast<const T*>(f)); };
    return d;
  } else if constexpr (HasRecordTraits<T>::value) {
    const RecordDef& def = RecordTraits<T>::Def();
    TypeDesc d = Basic(FieldKind::Record, def.name);
    d.record = &def;
    return d;
  } else {
    return CustomDesc<T>();
  }
}

template <class Arg>
Arg ReadArg(const OpArg& a) {
  if constexpr (std::is_same_v<Arg, int32_t>)
    return a.i;
  else if constexpr (std::is_same_v<Arg, float>)
    return a.f;
  else if constexpr (std::is_same_v<Arg, bool>)
    return a.i != 0;
  else
    return a.s;
}
}  // namespace detail

template <class T>
const TypeDesc* TypeOf() {
  static const TypeDesc desc = detail::MakeTypeDesc<T>();
  return &desc;
}

// Builds a record's field list, each field with its one line of meaning:
// RecordBuilder<PlayerBlueScript>("PlayerBlueScript").Field("price", &PlayerBlueScript::price,
// "Price in \"Cash\"; 0: owned from the start.").
template <class R>
class RecordBuilder {
 public:
  explicit RecordBuilder(std::string name) { def_.name = std::move(name); }
  template <class F>
  [[gnu::noinline]] RecordBuilder& Field(std::string_view name, F R::*member, Meaning meaning) {
    def_.fields.push_back({std::string(name), TypeOf<F>(),
                           [member](void* o) -> void* { return &(static_cast<R*>(o)->*member); },
                           meaning.text()});
    return *this;
  }
  operator RecordDef() { return std::move(def_); }

 private:
  RecordDef def_;
};

// Builds a class declaration, the class and each field with its one line of meaning (each step
// out of line: a declaration runs once, at start, and need not be copied into every class's):
// Describe<PathFollower>("PathFollower", "Carries its node along ...")
//     .Field("speed", &PathFollower::speed, "Metres per second along the route.").Op(...).
template <class C>
class ClassBuilder {
 public:
  ClassBuilder(std::string name, Meaning meaning) {
    def_.name = std::move(name);
    def_.meaning = meaning.text();
    def_.type = typeid(C);
    def_.isBehaviour = std::is_base_of_v<Behaviour, C>;
    def_.create = [] { return std::unique_ptr<Component>(std::make_unique<C>()); };
    def_.self = [](Component& c) -> void* { return static_cast<C*>(&c); };
  }
  template <class F, class Owner>
  [[gnu::noinline]] ClassBuilder& Field(std::string_view name, F Owner::*member, Meaning meaning) {
    static_assert(std::is_base_of_v<Owner, C>);
    def_.fields.push_back({std::string(name), TypeOf<F>(),
                           [member](void* o) -> void* { return &(static_cast<C*>(o)->*member); },
                           meaning.text()});
    return *this;
  }
  template <class R, class Owner>
  [[gnu::noinline]] ClassBuilder& Op(std::string_view name, R (Owner::*fn)()) {
    def_.ops.push_back(
        {std::string(name), 0, [fn](Component& c, const OpArg&) { (static_cast<C&>(c).*fn)(); }});
    return *this;
  }
  template <class R, class Owner, class Arg>
  [[gnu::noinline]] ClassBuilder& Op(std::string_view name, R (Owner::*fn)(Arg)) {
    using A = std::remove_cvref_t<Arg>;
    def_.ops.push_back({std::string(name), 1, [fn](Component& c, const OpArg& a) {
                          (static_cast<C&>(c).*fn)(detail::ReadArg<A>(a));
                        }});
    return *this;
  }
  operator ClassDef() { return std::move(def_); }

 private:
  ClassDef def_;
};

template <class C>
ClassBuilder<C> Describe(std::string name, Meaning meaning) {
  return ClassBuilder<C>(std::move(name), meaning);
}

}  // namespace platform
