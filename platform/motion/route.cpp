#include "platform/motion/route.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

#include "platform/core/prefetch.h"

namespace platform {
namespace {

// Between samples the curve parameter is interpolated linearly, which lets the speed along the
// curve waver by the change of the curve's own speed across one interval: about 1% at 32
// samples on a tight corner, a tenth of that at 96.
constexpr int kSamplesPerSmoothSegment = 96;
constexpr float kSamePoint = 1e-5f;

// Barry and Goldman's pyramid with centripetal knots (spacing = square root of the chord).
glm::vec3 CatmullRom(glm::vec3 p0, glm::vec3 p1, glm::vec3 p2, glm::vec3 p3, float u) {
  const auto knot = [](glm::vec3 a, glm::vec3 b) {
    return std::max(std::sqrt(glm::distance(a, b)), 1e-4f);
  };
  const float t0 = 0.0f;
  const float t1 = t0 + knot(p0, p1);
  const float t2 = t1 + knot(p1, p2);
  const float t3 = t2 + knot(p2, p3);
  const float t = t1 + (t2 - t1) * u;
  const glm::vec3 a1 = ((t1 - t) * p0 + (t - t0) * p1) / (t1 - t0);
  const glm::vec3 a2 = ((t2 - t) * p1 + (t - t1) * p2) / (t2 - t1);
  const glm::vec3 a3 = ((t3 - t) * p2 + (t - t2) * p3) / (t3 - t2);
  const glm::vec3 b1 = ((t2 - t) * a1 + (t - t0) * a2) / (t2 - t0);
  const glm::vec3 b2 = ((t3 - t) * a2 + (t - t1) * a3) / (t3 - t1);
  return ((t2 - t) * b1 + (t - t1) * b2) / (t2 - t1);
}

}  // namespace

Route::Route(std::span<const glm::vec3> waypoints, bool smooth) : smooth_(smooth) {
  for (glm::vec3 p : waypoints) {
    if (points_.empty() || glm::distance(points_.back(), p) > kSamePoint) points_.push_back(p);
  }
  if (points_.empty()) return;
  closed_ = points_.size() >= 3 && glm::distance(points_.front(), points_.back()) <= kSamePoint;
  if (points_.size() == 1) {
    table_.push_back({0.0f, 0, 0.0f, points_[0]});
    return;
  }
  const int steps = smooth_ ? kSamplesPerSmoothSegment : 1;
  const auto segments = static_cast<uint32_t>(points_.size() - 1);
  float distance = 0.0f;
  for (uint32_t s = 0; s < segments; ++s) {
    for (int k = 0; k <= steps; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(steps);
      const glm::vec3 p = Evaluate(s, u);
      // The first sample of a segment repeats the last of the previous one at exactly the same
      // distance, so that no interval of the table spans two segments.
      if (!table_.empty() && k > 0) distance += glm::distance(table_.back().position, p);
      table_.push_back({distance, s, u, p});
    }
  }
  length_ = distance;
  BoundChunks();
}

void Route::BoundChunks() {
  // Widened a little, so that rounding in the search never puts a point outside its box.
  constexpr float kPad = 1e-3f;
  std::vector<Chunk> chunks;
  for (size_t first = 0; first + 1 < table_.size(); first += kChunk) {
    const size_t last = std::min(first + kChunk, table_.size() - 1);
    Chunk c{table_[first].position, table_[first].position};
    for (size_t i = first + 1; i <= last; ++i) {
      c.low = glm::min(c.low, table_[i].position);
      c.high = glm::max(c.high, table_[i].position);
    }
    chunks.push_back({c.low - kPad, c.high + kPad});
  }
  if (chunks.empty()) return;
  boxes_.push_back(std::move(chunks));
  while (boxes_.back().size() > 1) {
    const std::vector<Chunk>& below = boxes_.back();
    std::vector<Chunk> above;
    for (size_t i = 0; i < below.size(); i += 2) {
      const Chunk& b = i + 1 < below.size() ? below[i + 1] : below[i];
      above.push_back({glm::min(below[i].low, b.low), glm::max(below[i].high, b.high)});
    }
    boxes_.push_back(std::move(above));
  }
}

glm::vec3 Route::Evaluate(uint32_t segment, float u) const {
  const size_t n = points_.size();
  const size_t i = segment;
  const glm::vec3 p1 = points_[i];
  const glm::vec3 p2 = points_[i + 1];
  if (!smooth_) return p1 + (p2 - p1) * u;
  // Open ends get a mirrored neighbour, which makes the curve leave along the first segment.
  const glm::vec3 p0 = i > 0 ? points_[i - 1] : closed_ ? points_[n - 2] : 2.0f * p1 - p2;
  const glm::vec3 p3 = i + 2 < n ? points_[i + 2] : closed_ ? points_[1] : 2.0f * p2 - p1;
  return CatmullRom(p0, p1, p2, p3, u);
}

void Route::Prefetch(float distance) const {
  const size_t n = table_.size();
  if (n < 2 || points_.empty()) return;
  // The search's first probes, and where a table of even steps holds `distance`.
  for (const size_t probe : {n / 2, n / 4, 3 * n / 4}) PrefetchForRead(&table_[probe]);
  const float f = std::clamp(distance / std::max(length_, 1e-6f), 0.0f, 1.0f);
  const auto at = std::min(n - 2, static_cast<size_t>(f * static_cast<float>(n - 1)));
  PrefetchForRead(&table_[at], 2 * sizeof(Sample));
  // The curve's four points around the segment there.
  const auto point = static_cast<size_t>(f * static_cast<float>(points_.size() - 1));
  const size_t from = point > 0 ? point - 1 : 0;
  PrefetchForRead(&points_[from], (std::min(points_.size(), from + 4) - from) * sizeof(glm::vec3));
}

Route::Located Route::Locate(float distance) const {
  const auto after = std::upper_bound(table_.begin(), table_.end(), distance,
                                      [](float d, const Sample& s) { return d < s.distance; });
  if (after == table_.begin()) return {table_.front().segment, table_.front().u};
  if (after == table_.end()) return {table_.back().segment, table_.back().u};
  const Sample& a = *(after - 1);
  const Sample& b = *after;
  const float f = (distance - a.distance) / (b.distance - a.distance);
  return {a.segment, a.u + (b.u - a.u) * f};
}

glm::vec3 Route::PointAt(float distance) const {
  if (table_.size() < 2) return table_.empty() ? glm::vec3(0.0f) : table_[0].position;
  const Located at = Locate(distance);
  return Evaluate(at.segment, at.u);
}

glm::vec3 Route::DirectionAt(float distance) const {
  if (table_.size() < 2) return {0.0f, 0.0f, 1.0f};
  return DirectionOf(Locate(distance));
}

Route::Pose Route::PoseAt(float distance) const {
  if (table_.size() < 2) return {PointAt(distance), DirectionAt(distance)};
  const Located at = Locate(distance);
  return {Evaluate(at.segment, at.u), DirectionOf(at)};
}

glm::vec3 Route::DirectionOf(Located at) const {
  constexpr float h = 1e-3f;
  glm::vec3 d = Evaluate(at.segment, std::min(1.0f, at.u + h)) -
                Evaluate(at.segment, std::max(0.0f, at.u - h));
  if (glm::dot(d, d) < 1e-12f) d = points_[at.segment + 1] - points_[at.segment];
  return glm::normalize(d);
}

namespace {

float OutsideSq(const glm::vec3& low, const glm::vec3& high, glm::vec3 p) {
  const glm::vec3 out = glm::max(glm::max(low - p, p - high), 0.0f);
  return glm::dot(out, out);
}

}  // namespace

float Route::NearestDistance(glm::vec3 p) const {
  Nearest best;
  if (!boxes_.empty()) Search(p, boxes_.size() - 1, 0, best);
  return best.distance;
}

// The nearer box first; a box farther than the best cannot hold a nearer point. One as far as
// the best may hold an earlier interval at the same distance, which is the one chosen.
void Route::Search(glm::vec3 p, size_t level, size_t box, Nearest& best) const {
  if (level == 0) {
    SearchChunk(p, box, best);
    return;
  }
  const std::vector<Chunk>& below = boxes_[level - 1];
  size_t order[2] = {2 * box, 2 * box + 1};
  float away[2] = {OutsideSq(below[order[0]].low, below[order[0]].high, p), INFINITY};
  const bool two = order[1] < below.size();
  if (two) away[1] = OutsideSq(below[order[1]].low, below[order[1]].high, p);
  if (two && away[1] < away[0]) {
    std::swap(order[0], order[1]);
    std::swap(away[0], away[1]);
  }
  for (int k = 0; k < (two ? 2 : 1); ++k) {
    if (!(away[k] > best.distanceSq)) Search(p, level - 1, order[k], best);
  }
}

void Route::SearchChunk(glm::vec3 p, size_t chunk, Nearest& best) const {
  const size_t end = std::min((chunk + 1) * kChunk, table_.size() - 1);
  for (size_t i = chunk * kChunk; i < end; ++i) {
    const Nearest at = OnInterval(p, i);
    const bool earlierTie =
        at.distanceSq == best.distanceSq && best.interval != SIZE_MAX && i < best.interval;
    if (at.distanceSq < best.distanceSq || earlierTie) best = at;
  }
}

Route::Nearest Route::OnInterval(glm::vec3 p, size_t i) const {
  const Sample& a = table_[i];
  const Sample& b = table_[i + 1];
  const glm::vec3 ab = b.position - a.position;
  const float abSq = glm::dot(ab, ab);
  const float t = abSq > 0.0f ? std::clamp(glm::dot(p - a.position, ab) / abSq, 0.0f, 1.0f) : 0.0f;
  const glm::vec3 q = a.position + ab * t;
  return {a.distance + (b.distance - a.distance) * t, glm::dot(p - q, p - q), i};
}

}  // namespace platform
