#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

namespace platform {

class Node;

// The nodes, among those it watches, whose change stamp moved (Node::changeStamp) since the
// last TakeChanged: what a system that follows thousands of nodes visits instead of all of
// them. A node is told of by one watch at most; a watch that yields gives a node up to another
// that adds it, and is told first when it loses a node so or to the node's end. The watch must
// outlive its nodes or let go of each (Remove) before it goes.
class NodeWatch {
 public:
  NodeWatch() = default;
  NodeWatch(const NodeWatch&) = delete;
  NodeWatch& operator=(const NodeWatch&) = delete;
  ~NodeWatch();

  // Counted: a node added twice is watched until it is removed twice.
  void Add(Node& node);
  void Remove(Node& node);
  // The nodes changed since the last call, each once, in the order they first changed; the
  // list is valid until the next call, and a node in it only while it lives.
  [[nodiscard]] const std::vector<Node*>& TakeChanged();
  // Whether this watch watches `node`, and a number its owner keeps with each node it watches
  // (say, where the owner's records of that node begin).
  [[nodiscard]] bool Watches(const Node& node) const;
  [[nodiscard]] static uint32_t& KeyOf(Node& node);
  // Whether some watch watches `node`.
  [[nodiscard]] static bool Watched(const Node& node);
  // Gives its nodes up to any other watch that adds one, calling `lost` with the node (its key
  // still this watch's: the other sets its own once Add returns) before it lets go, as it does
  // when a node it watches goes.
  void Yield(std::function<void(Node&)> lost) { yield_ = std::move(lost); }

 private:
  friend class Node;
  static constexpr uint32_t kNotQueued = UINT32_MAX;
  void Queue(Node& node);
  void Drop(Node& node);    // out of the list of changed nodes
  void Forget(Node& node);  // a watched node goes, or goes to another watch

  std::function<void(Node&)> yield_;
  std::vector<Node*> changed_;  // nulls where a node left
  std::vector<Node*> taken_;
  size_t watched_ = 0;
};

}  // namespace platform
