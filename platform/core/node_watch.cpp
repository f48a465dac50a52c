/*
 * Gathers watched nodes as they change: a node's first change queues it, and TakeChanged hands
 * over the batch and lets each be queued again. The node itself holds its watch, add count and
 * queue index, so no call here searches for it.
 */
#include "platform/core/node_watch.h"

#include <cassert>

#include "platform/core/node.h"

namespace platform {

NodeWatch::~NodeWatch() {
  assert(watched_ == 0 && "a watch went before the nodes it watches");
}

void NodeWatch::Add(Node& node) {
  if (NodeWatch* other = node.watch_; other && other != this) {
    assert(other->yield_ && "a node is watched by one watch at most");
    // Forget leaves the node unwatched and uncounted, so the lines below count it afresh.
    if (other->yield_) other->Forget(node);
  }
  if (!node.watch_) node.CountWatchedAbove(1);
  node.watch_ = this;
  ++node.watchers_;
  ++watched_;
}

void NodeWatch::Remove(Node& node) {
  assert(node.watch_ == this && node.watchers_ > 0 && "removing a node not watched");
  --watched_;
  if (--node.watchers_ > 0) return;
  Drop(node);
  node.watch_ = nullptr;
  node.CountWatchedAbove(-1);
}

const std::vector<Node*>& NodeWatch::TakeChanged() {
  taken_.clear();
  for (Node* n : changed_) {
    if (!n) continue;
    n->queued_ = kNotQueued;
    taken_.push_back(n);
  }
  changed_.clear();
  return taken_;
}

bool NodeWatch::Watches(const Node& node) const {
  return node.watch_ == this;
}

bool NodeWatch::Watched(const Node& node) {
  return node.watch_ != nullptr;
}

uint32_t& NodeWatch::KeyOf(Node& node) {
  return node.watchKey_;
}

void NodeWatch::Queue(Node& node) {
  node.queued_ = static_cast<uint32_t>(changed_.size());
  changed_.push_back(&node);
}

void NodeWatch::Drop(Node& node) {
  // Nulled, not erased: with three queued, dropping index 1 must leave the node at index 2
  // findable.
  if (node.queued_ != kNotQueued) changed_[node.queued_] = nullptr;
  node.queued_ = kNotQueued;
}

void NodeWatch::Forget(Node& node) {
  if (yield_) yield_(node);
  Drop(node);
  // Takes back all its adds at once, say 3, though the ancestors counted the node once.
  watched_ -= node.watchers_;
  node.watchers_ = 0;
  node.watch_ = nullptr;
  node.CountWatchedAbove(-1);
}

}  // namespace platform
