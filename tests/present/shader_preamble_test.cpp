// The version line every shader gets on this platform: a desktop-style "#version 330 core"
// source is rewritten, not doubled; a source without one gets the preamble in front.
#include <gtest/gtest.h>

#include "present/Gl.h"

namespace cp {
namespace {

struct PreambleCase {
  const char* name;
  const char* source;
  const char* body;  // what follows the preamble
};

class ShaderPreamble : public ::testing::TestWithParam<PreambleCase> {};

TEST_P(ShaderPreamble, ReplacesTheVersionLineWithThePlatformsOwn) {
  const std::string out = gl::withPreamble(GetParam().source);
  EXPECT_EQ(out, std::string(gl::kShaderPreamble) + GetParam().body);
  EXPECT_EQ(out.find("#version", 1), std::string::npos) << out;
}

INSTANTIATE_TEST_SUITE_P(Sources, ShaderPreamble,
                         ::testing::Values(PreambleCase{"desktop", "#version 330 core\nvoid main() {}\n", "void main() {}\n"},
                                           PreambleCase{"none", "void main() {}\n", "void main() {}\n"},
                                           PreambleCase{"onlyVersion", "#version 330 core", ""}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST(ShaderPreamble, DesktopPreambleIsTheCoreProfile) { EXPECT_STREQ(gl::kShaderPreamble, "#version 330 core\n"); }

}  // namespace
}  // namespace cp
