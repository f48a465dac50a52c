/*
 * Turns each step's list of touching pairs into those that ended and those that began, by a sorted
 * diff against the pairs kept from before. Forget only queues a key; the next Update removes its
 * pairs before diffing, so they are not reported as ended. Until then size leaves them out of its
 * count.
 */
#include "platform/physics/contact_set.h"

#include <algorithm>
#include <iterator>

namespace platform::physics {

void ContactSet::Update(std::vector<ContactPair>& now, std::vector<ContactPair>& ended,
                        std::vector<ContactPair>& began) {
  ended.clear();
  began.clear();
  // Most steps find the same pairs in the same order as the last: nothing began or ended.
  if (forgotten_.empty() && now == lastFound_) return;
  // Copied before the sort, because the next call compares its input in the order it arrives.
  lastFound_ = now;
  DropForgotten();
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  // With 1-2 and 1-3 kept, and 1-3 and 2-3 found, 1-2 ended and 2-3 began.
  std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(),
                      std::back_inserter(ended));
  std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(),
                      std::back_inserter(began));
  pairs_.swap(now);
}

void ContactSet::Forget(uint64_t key) {
  forgotten_.push_back(key);
}

size_t ContactSet::size() const {
  if (forgotten_.empty()) return pairs_.size();
  return static_cast<size_t>(std::count_if(
      pairs_.begin(), pairs_.end(), [this](const ContactPair& p) { return !IsForgotten(p); }));
}

bool ContactSet::IsForgotten(const ContactPair& p) const {
  return std::find(forgotten_.begin(), forgotten_.end(), p.first) != forgotten_.end() ||
         std::find(forgotten_.begin(), forgotten_.end(), p.second) != forgotten_.end();
}

void ContactSet::DropForgotten() {
  if (forgotten_.empty()) return;
  std::sort(forgotten_.begin(), forgotten_.end());
  std::erase_if(pairs_, [this](const ContactPair& p) {
    return std::binary_search(forgotten_.begin(), forgotten_.end(), p.first) ||
           std::binary_search(forgotten_.begin(), forgotten_.end(), p.second);
  });
  forgotten_.clear();
}

}  // namespace platform::physics
