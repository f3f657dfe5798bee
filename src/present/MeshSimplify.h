#pragma once
// Low-detail copies of meshes for a pass that only needs their outline (the sun's shadow map):
// vertex clustering, deterministic and cheap enough to run once per mesh at load time.
#include "present/MeshGen.h"

namespace cp {

// Meshes with fewer triangles than this are already cheap: they stand for themselves.
constexpr int kSimplifyMinTriangles = 100;
// Grid cell of the shadow twins, in mesh units (metres for the shipped models). A car's body
// folds from ~4,400 triangles to a few hundred; its shadow's outline moves by under a cell,
// which the shadow map's soft edge at the ground hides. 10 cm halved the shadow pass only.
constexpr float kShadowCell = 0.2f;

// `in` with every vertex snapped to the centre of mass of its `cell`-sized grid cube, vertices of
// one cube merged into one, and triangles that collapsed (two corners in one cube) or repeat
// another (any winding) dropped. Each merged vertex keeps the first member's normal and uv, so
// the copy can be drawn with the same vertex layout. Deterministic: the same input gives the
// same output. Below kSimplifyMinTriangles (or for a `cell` <= 0) the copy is `in` unchanged.
MeshData clusterVertices(const MeshData& in, float cell);

}  // namespace cp
