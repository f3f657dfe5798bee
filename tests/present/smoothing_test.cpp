// The smoothing every front end chooses for a quality level, and the renderer names taken for
// software rasterisers.
#include <gtest/gtest.h>

#include "present/Smoothing.h"

namespace cp {
namespace {

// High asks for 4 samples, Medium for 2 and Low for 1, capped by what the device offers: High with
// a maximum of 2 gets 2. A maximum of 0 still gives 1. In software the count stays at 1, and FXAA
// steps in for High and Medium but not for Low.
TEST(Smoothing, MultisamplesOnAGpuAndFxaaOnASoftwareRasteriser) {
  struct Case {
    RenderQuality quality;
    bool software;
    int maxSamples;
    int samples;
    bool fxaa;
  };
  for (Case c : {Case{RenderQuality::High, false, 8, 4, false}, Case{RenderQuality::High, false, 2, 2, false},
                 Case{RenderQuality::Medium, false, 8, 2, false}, Case{RenderQuality::Low, false, 8, 1, false},
                 Case{RenderQuality::High, true, 8, 1, true}, Case{RenderQuality::Medium, true, 8, 1, true},
                 Case{RenderQuality::Low, true, 8, 1, false}, Case{RenderQuality::High, false, 0, 1, false}}) {
    const Smoothing s = smoothingFor(featuresOf(c.quality), c.software, c.maxSamples);
    EXPECT_EQ(s.samples, c.samples) << int(c.quality) << " software " << c.software << " max " << c.maxSamples;
    EXPECT_EQ(s.fxaa, c.fxaa) << int(c.quality) << " software " << c.software << " max " << c.maxSamples;
  }
}

TEST(Smoothing, SoftwareRasterisersByName) {
  for (const char* soft : {"llvmpipe (LLVM 15.0.6, 256 bits)", "softpipe", "ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)"})
    EXPECT_TRUE(isSoftwareRasteriser(soft)) << soft;
  // An empty name counts as a GPU. "LLVM" and "ANGLE" turn up in hardware names too, so neither
  // word alone may decide the answer.
  for (const char* gpu : {"", "AMD Radeon RX 6600 (radeonsi, navi23, LLVM 15.0.6)", "ANGLE (NVIDIA, NVIDIA GeForce GTX 1060 Direct3D11)"})
    EXPECT_FALSE(isSoftwareRasteriser(gpu)) << gpu;
}

}  // namespace
}  // namespace cp
