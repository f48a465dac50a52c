#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::physics {

// Two volumes in touch, by the creation order of their entries (first < second), with their
// slots in the PhysicsSystem.
struct ContactPair {
  uint64_t first;
  uint64_t second;
  uint32_t firstSlot;
  uint32_t secondSlot;
  friend bool operator<(const ContactPair& a, const ContactPair& b) {
    return a.first != b.first ? a.first < b.first : a.second < b.second;
  }
  friend bool operator==(const ContactPair& a, const ContactPair& b) {
    return a.first == b.first && a.second == b.second;
  }
};

// The pairs touching as of the last step; each new step's pairs are diffed against it.
class ContactSet {
 public:
  // Sorts `now` and drops its duplicates, puts in `ended` the pairs that are gone and in
  // `began` the new ones (both sorted), then keeps `now` (its old content goes to `now`). When
  // `now` holds the same pairs in the same order as the last call's, it is left as it is.
  void Update(std::vector<ContactPair>& now, std::vector<ContactPair>& ended,
              std::vector<ContactPair>& began);
  // Drops every pair with the volume `key` without reporting an end. The pairs go at the next
  // Update, all forgotten keys in one pass: a scene's teardown forgets every volume.
  void Forget(uint64_t key);
  [[nodiscard]] size_t size() const;

 private:
  [[nodiscard]] bool IsForgotten(const ContactPair& p) const;
  void DropForgotten();

  std::vector<ContactPair> pairs_;      // sorted
  std::vector<ContactPair> lastFound_;  // the last call's `now`, as it came
  std::vector<uint64_t> forgotten_;
};

}  // namespace platform::physics
