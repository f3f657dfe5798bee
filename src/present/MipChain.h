#pragma once
// The smaller levels of a mipmapped texture, made on the CPU.
//
// Asking the GL to make them (glGenerateMipmap) costs a software rasteriser a wait for every draw
// it has queued, since it renders the levels with its own draw calls: 3 - 4 ms for a 256 x 256
// picture in the middle of a frame, ~100 ms for the first. Halving the picture here and uploading
// each level is a copy.
#include <cstdint>
#include <vector>

namespace cp {

// Writes the next level of a `w` x `h` RGBA picture into `out` (max(w/2, 1) x max(h/2, 1)): each
// pixel the mean of the 2 x 2 it covers (the last row or column repeated where a size is odd).
// An sRGB picture's colours are averaged as linear light (alpha as it is), as the GL's own mipmap
// generation does, so a fine checker of black and white fades to the grey of its light.
void halvePicture(const std::uint8_t* rgba, int w, int h, bool srgb, std::vector<std::uint8_t>& out);

}  // namespace cp
