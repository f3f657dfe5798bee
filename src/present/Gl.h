#pragma once
// OpenGL 3.3 core through libepoxy, and small helpers. Inside present/ only.
#include <epoxy/gl.h>

#include <string>

namespace cp::gl {

// Compiles and links a program; 0 with `error` set on failure.
GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error);

// Uploads RGBA8 rows given top first, so that v = 1 is the image's top (the convention of every
// texture and sprite here). Repeats and mipmaps when asked; `srgb` stores the colour as sRGB, so
// the 3D pass samples it as linear light.
GLuint uploadTexture(const unsigned char* rgbaTopFirst, int w, int h, bool repeat, bool mipmaps, bool srgb = false);

}  // namespace cp::gl
