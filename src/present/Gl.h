#pragma once
// OpenGL 3.3 core through libepoxy on the desktop, OpenGL ES 3.0 (WebGL 2) in the browser, and
// small helpers. Inside present/ only. The renderers use the subset both share; shaders are
// written as "#version 330 core" and buildProgram() gives them the browser's version line.
#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <string>

// Anisotropic filtering is an extension on both (same values in every header that has it).
#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif
#ifndef GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT 0x84FF
#endif

namespace cp::gl {

// Whether the current context offers the named extension ("GL_EXT_texture_filter_anisotropic").
bool hasExtension(const char* name);

// The first lines of every shader on this platform: the version and, for OpenGL ES, the
// default precisions (GLSL ES has no default float precision in fragment shaders).
extern const char* const kShaderPreamble;

// Replaces a leading "#version ..." line of `src` with kShaderPreamble (prepends it when the
// source has none).
std::string withPreamble(const char* src);

// Compiles and links a program from desktop-style sources (see withPreamble); 0 with `error`
// set on failure.
GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error);

// Uploads RGBA8 rows given top first, so that v = 1 is the image's top (the convention of every
// texture and sprite here). Repeats and mipmaps when asked; `srgb` stores the colour as sRGB, so
// the 3D pass samples it as linear light.
GLuint uploadTexture(const unsigned char* rgbaTopFirst, int w, int h, bool repeat, bool mipmaps, bool srgb = false);

// A framebuffer with an RGBA8 colour and a depth-stencil renderbuffer of `width` x `height`,
// multisampled with `samples` (0 or 1: not). The names are made on the first call (while
// `framebuffer` is 0); later calls give the same ones new storage. Leaves `framebuffer` bound.
void makeRenderTarget(GLuint& framebuffer, GLuint& color, GLuint& depthStencil, int samples, int width, int height);

}  // namespace cp::gl
