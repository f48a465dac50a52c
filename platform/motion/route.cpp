#include "platform/motion/route.h"

#include <algorithm>
#include <cmath>

#include <glm/common.hpp>
#include <glm/geometric.hpp>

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
  BoundChunks();
}

void Route::BoundChunks() {
  // Widened a little, so that rounding in the search never puts a point outside its box.
  constexpr float kPad = 1e-3f;
  for (size_t first = 0; first + 1 < table_.size(); first += kChunk) {
    const size_t last = std::min(first + kChunk, table_.size() - 1);
    Chunk c{table_[first].position, table_[first].position};
    for (size_t i = first + 1; i <= last; ++i) {
      c.low = glm::min(c.low, table_[i].position);
      c.high = glm::max(c.high, table_[i].position);
    }
    chunks_.push_back({c.low - kPad, c.high + kPad});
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
  const Located at = Locate(distance);
  constexpr float h = 1e-3f;
  glm::vec3 d = Evaluate(at.segment, std::min(1.0f, at.u + h)) -
                Evaluate(at.segment, std::max(0.0f, at.u - h));
  if (glm::dot(d, d) < 1e-12f) d = points_[at.segment + 1] - points_[at.segment];
  return glm::normalize(d);
}

float Route::NearestDistance(glm::vec3 p) const {
  float best = 0.0f;
  float bestSq = INFINITY;
  for (size_t c = 0; c < chunks_.size(); ++c) {
    // Every point of a run lies in its box: a box farther than the best cannot hold a nearer one.
    const glm::vec3 out = glm::max(glm::max(chunks_[c].low - p, p - chunks_[c].high), 0.0f);
    if (glm::dot(out, out) > bestSq) continue;
    const size_t end = std::min((c + 1) * kChunk, table_.size() - 1);
    for (size_t i = c * kChunk; i < end; ++i) {
      const Sample& a = table_[i];
      const Sample& b = table_[i + 1];
      const glm::vec3 ab = b.position - a.position;
      const float abSq = glm::dot(ab, ab);
      const float t =
          abSq > 0.0f ? std::clamp(glm::dot(p - a.position, ab) / abSq, 0.0f, 1.0f) : 0.0f;
      const glm::vec3 q = a.position + ab * t;
      const float dSq = glm::dot(p - q, p - q);
      if (dSq < bestSq) {
        bestSq = dSq;
        best = a.distance + (b.distance - a.distance) * t;
      }
    }
  }
  return best;
}

}  // namespace platform
