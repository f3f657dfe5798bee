#pragma once
// What the last frame cost the GPU, for the benchmark and the debug overlay.
namespace cp {

struct RenderStats {
  int drawCalls = 0;   // 3D and UI together
  int triangles = 0;        // of the cameras' passes (what each camera's frustum kept)
  int shadowTriangles = 0;  // of a shadow-map pass, when the renderer has one
  int materials = 0;   // distinct materials the 3D pass drew (over every camera)
  int uiBatches = 0;   // UI draw calls (atlas page, texture or clip changes break a batch)
  int uiAtlasPages = 0;           // the UI's atlas pages made so far
  long long uiAtlasTexels = 0;    // texels of them in use (texts kept, sprites, borders)
  int uiOwnTextures = 0;          // UI pictures too large for a page, or with the pages full
  int cameras = 0;
  int shadowDrawCalls = 0;  // the sun's shadow-map pass (also counted in drawCalls)
  int shadowMapSize = 0;    // texels per side of the map that pass drew into (0: no shadow map)
  int blobShadows = 0;      // blob shadows drawn (only when there is no shadow map)
  int msaaSamples = 1;      // of the frame's colour buffer
  bool fxaa = false;        // edges smoothed after drawing instead (software rasteriser)
  int warmDraws = 0;        // drawn ahead for a scene being built, in a corner the frame clears (in no other figure)
  int picturesNotReady = 0;  // generated pictures the frames drew or waited for themselves, so far
  double skyCaptureMs = 0;  // the sky's cube capture and filtering, on frames that redid it
  double frameMs = 0;  // CPU time of the last render() call, GPU finish included when asked
};

}  // namespace cp
