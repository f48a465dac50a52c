#pragma once
#include <string>

namespace platform {

class Object;
class World;

// A stored scene object tree that can be cloned into the scene. The scene loader provides the
// implementation; core code only instantiates it.
class ObjectTemplate {
 public:
  virtual ~ObjectTemplate() = default;
  [[nodiscard]] virtual const std::string& name() const = 0;
  // Builds the tree as a new root object with the template's own position and rotation. The
  // created callbacks have run when it returns.
  virtual Object& Instantiate(World& world) const = 0;
};

// A field that names a template; empty until the scene loader fills it in.
struct TemplateRef {
  const ObjectTemplate* target = nullptr;
  [[nodiscard]] explicit operator bool() const { return target != nullptr; }
};

}  // namespace platform
