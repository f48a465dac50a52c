#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "platform/core/lifetime.h"
#include "platform/core/name.h"
#include "platform/core/node.h"
#include "platform/core/small_vector.h"

namespace platform {

class Component;
class World;

// Whether `c` is of type T itself (Base completes where this is used).
template <class T, class Base>
[[nodiscard]] bool IsExactly(const Base& c) {
  return typeid(c) == typeid(T);
}

// A scene object: a name, an active flag, a tag, a node and components. Objects are owned by
// their World; game code holds them through Ref<Object>.
class Object final : public Tracked {
 public:
  Object(World& world, Name name);
  ~Object() override;

  [[nodiscard]] World& world() const { return *world_; }
  [[nodiscard]] const std::string& name() const { return name_.str(); }
  void SetName(Name name) { name_ = name; }
  void SetName(std::string_view name) { name_ = Name(name); }
  [[nodiscard]] const std::string& tag() const { return tag_.str(); }
  void SetTag(Name tag) { tag_ = tag; }
  void SetTag(std::string_view tag) { tag_ = Name(tag); }
  [[nodiscard]] bool CompareTag(std::string_view tag) const { return tag_.str() == tag; }

  [[nodiscard]] Node& node() { return node_; }
  [[nodiscard]] const Node& node() const { return node_; }

  // The own flag, and whether this object and all its ancestors are active.
  [[nodiscard]] bool activeSelf() const { return activeSelf_; }
  [[nodiscard]] bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);
  // Where it stands in the World's list: earlier made, lower (the list keeps its order).
  [[nodiscard]] size_t slot() const { return slot_; }

  // Adds a component; the object owns it. Returns the component for further setup.
  Component& AddComponent(std::unique_ptr<Component> component);
  template <class T, class... Args>
  T& Add(Args&&... args) {
    return static_cast<T&>(AddComponent(std::make_unique<T>(std::forward<Args>(args)...)));
  }
  // The first few held in the object itself: most objects have one to three.
  using ComponentList = SmallVector<std::unique_ptr<Component>, 4>;
  [[nodiscard]] const ComponentList& components() const { return components_; }
  // The first component of type T on this object, or null.
  template <class T>
  [[nodiscard]] T* Get() const {
    for (const auto& c : components_) {
      if constexpr (std::is_final_v<T>) {
        // Nothing derives from a final class: comparing types is enough, and far cheaper.
        if (IsExactly<T>(*c)) return static_cast<T*>(c.get());
      } else if (auto* t = dynamic_cast<T*>(c.get())) {
        return t;
      }
    }
    return nullptr;
  }
  // The first component of type T on this object or its descendants, depth first, inactive
  // ones included.
  template <class T>
  [[nodiscard]] T* GetInChildren() const {
    if (T* t = Get<T>()) return t;
    for (const Node* c : node_.children()) {
      if (T* t = c->object().GetInChildren<T>()) return t;
    }
    return nullptr;
  }
  // Removes one component now (its contacts end silently, its sequences stop).
  void DestroyComponent(Component& component);

  // Path from the scene root, "Root/Child/Leaf".
  [[nodiscard]] std::string path() const;

  [[nodiscard]] bool keptAcrossLoads() const { return keptAcrossLoads_; }
  // Keeps this object's whole tree (from its root) when another scene loads.
  void SetKeptAcrossLoads();
  [[nodiscard]] bool markedForDestroy() const { return markedForDestroy_; }

 private:
  friend class World;
  friend class Node;
  void OnParentChanged();
  void RefreshActiveInHierarchy();

  World* world_;
  Name name_;
  Name tag_;
  Node node_{*this};
  ComponentList components_;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool keptAcrossLoads_ = false;
  bool markedForDestroy_ = false;
  size_t slot_ = 0;  // index in the World's object list
};

}  // namespace platform
