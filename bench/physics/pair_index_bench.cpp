// The pair index's work as one still trigger gains k pairs one by one and then loses them all
// (a delivery point as parcels pile in, then a retry): the list entries it touches per pair
// must not grow with k.
#include <memory>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>

#include "platform/physics/pair_index.h"

namespace {

using platform::physics::PairIndex;

struct Objects {
  std::vector<std::unique_ptr<btCollisionObject>> objects;
  std::vector<std::unique_ptr<btBroadphaseProxy>> proxies;

  explicit Objects(int count) {
    for (int id = 0; id < count; ++id) {
      objects.push_back(std::make_unique<btCollisionObject>());
      objects.back()->setUserIndex(id);
      proxies.push_back(std::make_unique<btBroadphaseProxy>(btVector3(0, 0, 0), btVector3(1, 1, 1),
                                                            objects.back().get(), 1, 1));
      proxies.back()->m_uniqueId = id + 1;
    }
  }
};

void PairsOfOneTrigger(benchmark::State& state) {
  const int k = static_cast<int>(state.range(0));
  Objects o(k + 1);
  btOverlappingPairCache* cache = nullptr;
  uint64_t touched = 0;
  for (auto _ : state) {
    PairIndex index;
    btHashedOverlappingPairCache hashed;
    cache = &hashed;
    cache->setInternalGhostPairCallback(&index);
    for (int i = 1; i <= k; ++i) cache->addOverlappingPair(o.proxies[0].get(), o.proxies[i].get());
    if (cache->getNumOverlappingPairs() != k) state.SkipWithError("the pairs were not all added");
    for (int i = 1; i <= k; ++i) {
      cache->removeOverlappingPair(o.proxies[i].get(), o.proxies[0].get(), nullptr);
    }
    if (cache->getNumOverlappingPairs() != 0) state.SkipWithError("pairs were left");
    touched = index.entriesTouched();
    if (touched == 0) state.SkipWithError("the pair index was told of no pair");
  }
  state.counters["per pair"] =
      benchmark::Counter(static_cast<double>(k) * state.iterations(),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["entries/pair"] = static_cast<double>(touched) / k;
  state.SetLabel(std::to_string(k) + " pairs added, then removed");
}
BENCHMARK(PairsOfOneTrigger)->Arg(100)->Arg(1000)->Arg(10000)->Arg(100000);

}  // namespace
