/*
 * Thins a mesh by snapping it to a grid: vertices sharing a cubic cell merge into one at their
 * average position, then triangles are rebuilt on the merged vertices, without those that
 * collapsed or repeat.
 */
#include "present/MeshSimplify.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <tuple>

namespace cp {

MeshData clusterVertices(const MeshData& in, float cell) {
  // Written as a negation so a NaN cell size also returns the mesh unchanged.
  if (in.triangles() < kSimplifyMinTriangles || !(cell > 0.f)) return in;
  using Key = std::tuple<std::int64_t, std::int64_t, std::int64_t>;
  // Floor keeps cells even across zero: with cell 0.5, -0.1 falls in -1 and 0.1 in 0, where
  // truncation would put both in 0.
  auto keyOf = [cell](const MeshVertex& v) {
    return Key{std::int64_t(std::floor(v.px / cell)), std::int64_t(std::floor(v.py / cell)), std::int64_t(std::floor(v.pz / cell))};
  };
  // Clusters numbered in order of their first vertex, so the output does not depend on hashing.
  std::map<Key, std::uint32_t> clusterOf;
  std::vector<std::uint32_t> remap(in.vertices.size());
  MeshData out;
  std::vector<std::array<double, 3>> sums;
  std::vector<int> counts;
  for (std::size_t i = 0; i < in.vertices.size(); ++i) {
    const MeshVertex& v = in.vertices[i];
    auto [it, added] = clusterOf.emplace(keyOf(v), std::uint32_t(out.vertices.size()));
    if (added) {
      // Normal, uv, colour and tangent stay those of the cluster's first vertex; only the position
      // is averaged.
      out.vertices.push_back(v);
      sums.push_back({0.0, 0.0, 0.0});
      counts.push_back(0);
    }
    const std::uint32_t c = it->second;
    remap[i] = c;
    sums[c][0] += v.px, sums[c][1] += v.py, sums[c][2] += v.pz;
    counts[c]++;
  }
  for (std::size_t c = 0; c < out.vertices.size(); ++c) {
    out.vertices[c].px = float(sums[c][0] / counts[c]);
    out.vertices[c].py = float(sums[c][1] / counts[c]);
    out.vertices[c].pz = float(sums[c][2] / counts[c]);
  }
  std::set<std::array<std::uint32_t, 3>> seen;
  for (std::size_t t = 0; t + 2 < in.indices.size(); t += 3) {
    const std::array<std::uint32_t, 3> tri{remap[in.indices[t]], remap[in.indices[t + 1]], remap[in.indices[t + 2]]};
    if (tri[0] == tri[1] || tri[1] == tri[2] || tri[0] == tri[2]) continue;
    // Sorted corners serve only to spot duplicates; the triangle is stored in its own order, which
    // keeps its winding.
    std::array<std::uint32_t, 3> sorted = tri;
    std::sort(sorted.begin(), sorted.end());
    if (!seen.insert(sorted).second) continue;
    out.indices.insert(out.indices.end(), tri.begin(), tri.end());
  }
  // Merged vertices no triangle uses any more stay: they cost memory only, never a draw.
  return out;
}

}  // namespace cp
