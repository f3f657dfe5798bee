#pragma once
// What the last frame cost the GPU, for the benchmark and the debug overlay.
namespace cp {

struct RenderStats {
  int drawCalls = 0;   // 3D and UI together
  int triangles = 0;
  int materials = 0;   // distinct materials the 3D pass drew (over every camera)
  int uiBatches = 0;   // UI draw calls (texture or clip changes break a batch)
  int cameras = 0;
  double frameMs = 0;  // CPU time of the last render() call, GPU finish included when asked
};

}  // namespace cp
