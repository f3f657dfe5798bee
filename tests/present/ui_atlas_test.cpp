// The UI's pictures on shared atlas pages: a picture keeps its texels with its edges repeated
// around it (what a texture of its own with clamped edges samples), texts and plain colours of a
// screen go out in one draw, texts drawn 1:1 come out exactly as rasterised, and a text that
// changes every frame gives its place back.
#include <string>

#include "PresentFixture.h"
#include "present/Gl.h"
#include "present/TextMetrics.h"
#include "present/UiAtlas.h"

namespace cp::presenttest {
namespace {

// A page's texels, rows bottom first (GL's order).
std::vector<std::uint8_t> pageTexels(GLuint texture, int size) {
  std::vector<std::uint8_t> texels(std::size_t(size) * std::size_t(size) * 4);
  glBindTexture(GL_TEXTURE_2D, texture);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels.data());
  return texels;
}

TEST_F(PresentTest, AnAtlasPictureKeepsItsTexelsWithItsEdgesRepeatedAround) {
  constexpr int kPage = 64;
  UiAtlas atlas(kPage, 1);
  // 3 x 2 texels, each its own colour, rows top first.
  std::vector<std::uint8_t> picture(3 * 2 * 4);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = std::uint8_t(10 + i * 9);
  const AtlasSlot slot = atlas.put(picture.data(), 3, 2);
  ASSERT_EQ(slot.page, 0);
  const auto texels = pageTexels(slot.texture, kPage);
  const int x0 = int(std::lround(slot.uv.x * kPage)), y0 = int(std::lround(slot.uv.y * kPage));
  EXPECT_FLOAT_EQ(slot.uv.z * kPage, 3.f);
  EXPECT_FLOAT_EQ(slot.uv.w * kPage, 2.f);
  // Every texel of the picture and its one-texel border: the nearest of the picture's texels.
  for (int y = -1; y <= 2; ++y)
    for (int x = -1; x <= 3; ++x) {
      const int px = std::clamp(x, 0, 2), rowTopFirst = 1 - std::clamp(y, 0, 1);
      for (int c = 0; c < 4; ++c)
        EXPECT_EQ(texels[(std::size_t(y0 + y) * kPage + std::size_t(x0 + x)) * 4 + std::size_t(c)],
                  picture[(std::size_t(rowTopFirst) * 3 + std::size_t(px)) * 4 + std::size_t(c)])
            << "texel " << x << ", " << y << " channel " << c;
    }
  // Plain colours sample the middle of a white block on the same page.
  const AtlasSlot white = atlas.white(slot.texture);
  EXPECT_EQ(white.texture, slot.texture);
  EXPECT_EQ(white.uv.z, 0.f);
  for (int dy : {-1, 0})
    for (int dx : {-1, 0}) {
      const int x = int(white.uv.x * kPage) + dx, y = int(white.uv.y * kPage) + dy;
      EXPECT_EQ(texels[(std::size_t(y) * kPage + std::size_t(x)) * 4], 255) << "white texel " << x << ", " << y;
    }
  // Too large for a page, or with the pages full: a texture of its own, deleted on release.
  std::vector<std::uint8_t> wide(std::size_t(kPage + 1) * 4, 200), big(std::size_t(60 * 60) * 4, 100);
  for (auto [pixels, w, h] : {std::tuple{&wide, kPage + 1, 1}, std::tuple{&big, 60, 60}}) {
    const AtlasSlot own = atlas.put(pixels->data(), w, h);
    EXPECT_EQ(own.page, -1) << w << "x" << h;
    EXPECT_NE(own.texture, slot.texture);
    EXPECT_EQ(own.uv, glm::vec4(0, 0, 1, 1));
    EXPECT_EQ(atlas.ownTextures(), 1);
    atlas.release(own);
    EXPECT_EQ(atlas.ownTextures(), 0);
  }
  atlas.release(slot);
  const AtlasSlot again = atlas.put(big.data(), 50, 50);
  EXPECT_EQ(again.page, 0) << "the freed place was not given to the next picture";
}

// Labels between plain panels and rounded sprites, as a HUD or a menu lays them: one draw. Each
// label, white on black at whole pixels, is exactly the rasteriser's coverage, and nothing of its
// neighbours on the page bleeds into the pixels around it.
TEST_F(PresentTest, AScreensTextsAndPanelsAreOneDrawAndTextsKeepTheirPixels) {
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  GameObject& c = canvas();
  auto round = std::make_shared<Sprite>();
  round->source = "gen:round";
  const char* const texts[] = {"COINS 1250", "Level 12", "PAUSE", "gjpqy |", "00:41.7"};
  std::vector<GameObject*> labels;
  for (int i = 0; i < 5; ++i) {
    const float y = 250.f - float(i) * 120.f;
    panel(("Panel" + std::to_string(i)).c_str(), c, {150.f, y}, {200.f, 80.f}, {0.2f, 0.4f, 0.9f, 1.f});
    panel(("Button" + std::to_string(i)).c_str(), c, {420.f, y}, {160.f, 80.f}, {1.f, 0.6f, 0.1f, 1.f}).GetComponent<Image>()->sprite = round;
    GameObject& label = uiBox(("Label" + std::to_string(i)).c_str(), c, {-300.f, y}, {600.f, 100.f});
    auto& t = label.AddComponent<Text>();
    t.text = texts[i];
    t.fontSize = 40 + 4 * i;
    t.color = {1, 1, 1, 1};
    t.alignment = TextAlignment::UpperLeft;
    labels.push_back(&label);
  }
  draw();
  const Frame f = draw();
  EXPECT_EQ(window().stats().uiBatches, 1);
  EXPECT_EQ(window().stats().uiAtlasPages, 1);

  TextMetrics metrics(CARPARK_SOURCE_DIR "/tests/present/assets");
  ASSERT_TRUE(metrics.ready());
  const glm::vec2 size{float(f.width), float(f.height)};
  for (std::size_t i = 0; i < labels.size(); ++i) {
    const Text& t = *labels[i]->GetComponent<Text>();
    const UiRect r = rectInWindow(*labels[i]->GetComponent<RectTransform>(), size);
    std::vector<unsigned char> rgba;
    const glm::ivec2 px = metrics.draw(t.text, uiTextPixelSize(t, canvasScale(*labels[i], size)), t.bold, uiTextWrapWidth(r), 0, rgba);
    ASSERT_GT(px.x, 0);
    const int x0 = int(std::round(r.x)), y0 = int(std::round(r.y));
    int wrong = 0;
    for (int y = -2; y < px.y + 2; ++y)
      for (int x = -2; x < px.x + 2; ++x) {
        const bool inside = x >= 0 && y >= 0 && x < px.x && y < px.y;
        const int expected = inside ? rgba[(std::size_t(y) * std::size_t(px.x) + std::size_t(x)) * 4 + 3] : 0;
        const int shown = f.at(x0 + x, y0 + y).r;
        if (std::abs(shown - expected) > 1) ++wrong;
      }
    EXPECT_EQ(wrong, 0) << "\"" << t.text << "\": pixels off its rasterised coverage (or bled into)";
  }
}

// A counter's text, new every frame and large: its old pictures are freed once unused, so the
// page's use levels off and no second page is made.
TEST_F(PresentTest, ATextThatChangesEveryFrameGivesItsPlaceOnThePageBack) {
  camera("Cam", {0, 0, -5}, {0, 0, 0, 1});
  GameObject& c = canvas();
  auto& t = uiBox("Timer", c, {0, 0}, {1200, 200}).AddComponent<Text>();
  t.fontSize = 60;
  long long usedAtFrame400 = 0;
  const int pagesBefore = [&] {
    t.text = "0";
    draw();
    return window().stats().uiAtlasPages;
  }();
  for (int frame = 1; frame <= 1000; ++frame) {
    t.text = std::to_string(frame * 7919) + " s";
    window().render(engine);
    if (frame == 400) usedAtFrame400 = window().stats().uiAtlasTexels;
  }
  EXPECT_EQ(window().stats().uiAtlasPages, pagesBefore) << "the counter filled a page";
  EXPECT_LE(window().stats().uiAtlasTexels, usedAtFrame400 + usedAtFrame400 / 10) << "the page's use kept growing";
  EXPECT_GT(usedAtFrame400, 0);
}

}  // namespace
}  // namespace cp::presenttest
