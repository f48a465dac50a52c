/*
 * Walks down from the root one name at a time without backtracking, so a later sibling of the same
 * name is not tried.
 */
#include "platform/motion/node_path.h"

#include "platform/core/object.h"

namespace platform {

NodePathLookup FindDescendant(const Object& root, std::string_view path) {
  const Node* current = &root.node();
  size_t start = 0;
  while (true) {
    const size_t slash = path.find('/', start);
    const std::string_view name =
        path.substr(start, slash == path.npos ? path.npos : slash - start);
    Object* next = nullptr;
    for (const Node* c : current->children()) {
      if (!name.empty() && c->object().name() == name) {
        next = &c->object();
        break;
      }
    }
    // The views point into `path`, whose text must outlive them. The - 1 drops the slash before
    // the missing name.
    if (!next) return {nullptr, name, path.substr(0, start == 0 ? 0 : start - 1)};
    if (slash == path.npos) return {next, {}, {}};
    current = &next->node();
    start = slash + 1;
  }
}

}  // namespace platform
