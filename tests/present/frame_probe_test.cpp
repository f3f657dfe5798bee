// The measuring switches: names read into switches, what they change in a level's features, and
// a wrong name refused with what it was.
#include <gtest/gtest.h>

#include "present/FrameProbe.h"

namespace cp {
namespace {

// Checks how a comma-separated text becomes FrameProbe switches and how applyTo then changes a
// quality level's features. Parsing comes first in each test, and it overwrites the probe it is
// given whether it succeeds or fails. The feature checks use the medium level as their base.
TEST(FrameProbe, NamesSetTheirSwitchesOnly) {
  struct Case {
    const char* text;
    bool FrameProbe::*set;
  };
  for (Case c : {Case{"shadow", &FrameProbe::noShadowMap}, Case{"shadow512", &FrameProbe::smallShadowMap},
                 Case{"taps1", &FrameProbe::oneShadowTap}, Case{"smooth", &FrameProbe::noSmoothing},
                 Case{"msaa", &FrameProbe::multisample}, Case{"sky", &FrameProbe::noSky},
                 Case{"shading", &FrameProbe::plainShading}, Case{"aniso", &FrameProbe::noAnisotropy},
                 Case{"mips", &FrameProbe::nearestMip}, Case{"faded", &FrameProbe::noFaded},
                 Case{"transparent", &FrameProbe::noTransparent}, Case{"ui", &FrameProbe::noUi},
                 Case{"lowpoly", &FrameProbe::lowDetail}}) {
    FrameProbe p;
    std::string error;
    ASSERT_TRUE(parseFrameProbe(c.text, p, error)) << c.text << ": " << error;
    EXPECT_TRUE(p.*c.set) << c.text;
    EXPECT_TRUE(p.any()) << c.text;
    // With the expected switch cleared, any() stays true only if the name set something else as
    // well.
    p.*c.set = false;
    EXPECT_FALSE(p.any()) << c.text << " set another switch too";
  }
  FrameProbe p;
  std::string error;
  // The empty item between the two commas is skipped, not refused as an unknown name.
  ASSERT_TRUE(parseFrameProbe("sky,,ui", p, error)) << error;
  EXPECT_TRUE(p.noSky && p.noUi);
  // The probe still holds sky and ui from the parse above, so this shows that a parse replaces the
  // switches and does not add to them.
  ASSERT_TRUE(parseFrameProbe("", p, error)) << error;
  EXPECT_FALSE(p.any());
}

TEST(FrameProbe, AWrongNameIsRefusedByName) {
  FrameProbe p;
  // Set beforehand so the last check covers both this older switch and the valid "sky" that comes
  // before the wrong name.
  p.noUi = true;
  std::string error;
  EXPECT_FALSE(parseFrameProbe("sky,shadows", p, error));
  EXPECT_NE(error.find("\"shadows\""), std::string::npos) << error;
  EXPECT_NE(error.find("shadow512"), std::string::npos) << "the known names are listed: " << error;
  EXPECT_FALSE(p.any()) << "a refused text leaves nothing switched off";
}

TEST(FrameProbe, ChangesTheLevelsFeaturesAsNamed) {
  const QualityFeatures medium = featuresOf(RenderQuality::Medium);
  // The features are taken by value, so each call starts from the unchanged level.
  auto applied = [&](const char* text, QualityFeatures f) {
    FrameProbe p;
    std::string error;
    EXPECT_TRUE(parseFrameProbe(text, p, error)) << error;
    return p.applyTo(f);
  };
  EXPECT_EQ(applied("", medium).shadowMapSize, medium.shadowMapSize);
  EXPECT_EQ(applied("shadow", medium).shadowMapSize, 0);
  EXPECT_EQ(applied("shadow512", medium).shadowMapSize, 512);
  // 512 is an upper limit on the map's size: a level whose size is 0 must not gain a shadow map
  // from it.
  EXPECT_EQ(applied("shadow512", featuresOf(RenderQuality::Low)).shadowMapSize, 0) << "no map stays no map";
  EXPECT_EQ(applied("taps1", medium).shadowTaps, 1);
  EXPECT_EQ(applied("smooth", medium).msaaSamples, 1);
  EXPECT_FALSE(applied("shading", medium).shading);
  EXPECT_EQ(applied("aniso", medium).anisotropy, 1.f);
  // These names leave the features checked here alone; even msaa keeps the level's sample count.
  const QualityFeatures untouched = applied("sky,ui,faded,transparent,mips,lowpoly,msaa", medium);
  EXPECT_EQ(untouched.shadowMapSize, medium.shadowMapSize);
  EXPECT_EQ(untouched.shadowTaps, medium.shadowTaps);
  EXPECT_EQ(untouched.msaaSamples, medium.msaaSamples);
  EXPECT_EQ(untouched.anisotropy, medium.anisotropy);
  EXPECT_TRUE(untouched.shading);
}

}  // namespace
}  // namespace cp
