#include "platform/physics/contact_set.h"

#include <algorithm>
#include <iterator>

namespace platform::physics {

void ContactSet::Update(std::vector<ContactPair>& now, std::vector<ContactPair>& ended,
                        std::vector<ContactPair>& began) {
  std::sort(now.begin(), now.end());
  now.erase(std::unique(now.begin(), now.end()), now.end());
  ended.clear();
  began.clear();
  std::set_difference(pairs_.begin(), pairs_.end(), now.begin(), now.end(),
                      std::back_inserter(ended));
  std::set_difference(now.begin(), now.end(), pairs_.begin(), pairs_.end(),
                      std::back_inserter(began));
  pairs_.swap(now);
}

void ContactSet::Forget(uint64_t key) {
  std::erase_if(pairs_, [key](const ContactPair& p) { return p.first == key || p.second == key; });
}

}  // namespace platform::physics
