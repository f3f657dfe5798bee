#pragma once
// Work a load does ahead on worker threads (the scene read, generated pictures, model files, the
// next sky) shares the cores with the software rasteriser's threads, which draw the frame the
// player sees meanwhile. The workers run at a low priority, so they take the cores the frame leaves
// idle instead of stretching it.
namespace cp {

// Lowers the calling thread's scheduling priority (threads it starts inherit it). Nothing
// where threads have no priority of their own.
void runInBackground();

}  // namespace cp
