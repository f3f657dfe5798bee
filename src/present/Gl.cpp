/*
 * GL helpers for building shader programs, uploading textures and making render targets, with the
 * differences between desktop GL and the browser's GL ES kept here. A program that fails to build
 * comes back as 0 with the driver's log in `error`. Names that are returned or filled in belong to
 * the caller, and the texture or framebuffer just made is left bound.
 */
#include "present/Gl.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "present/MipChain.h"

namespace cp::gl {

bool hasExtension(const char* name) {
#ifdef __EMSCRIPTEN__
  GLint count = 0;
  glGetIntegerv(GL_NUM_EXTENSIONS, &count);
  for (GLint k = 0; k < count; ++k) {
    const auto* ext = reinterpret_cast<const char*>(glGetStringi(GL_EXTENSIONS, GLuint(k)));
    // Whole names are compared, so one that merely begins with `name` does not match.
    if (ext && std::string(ext) == name) return true;
  }
  return false;
#else
  return epoxy_has_gl_extension(name);
#endif
}


#ifdef __EMSCRIPTEN__
// GL ES gives fragment shaders no default precision for float or sampler2DShadow, so shaders using
// them would not compile without these lines.
const char* const kShaderPreamble =
    "#version 300 es\nprecision highp float;\nprecision highp int;\nprecision highp sampler2DShadow;\nprecision highp samplerCube;\n";
#else
const char* const kShaderPreamble = "#version 330 core\n";
#endif

std::string withPreamble(const char* src) {
  std::string body(src);
  // A #version line has to come first and appear once, so the source's own is cut before the
  // preamble goes on. A source that is nothing but that line becomes empty.
  if (body.rfind("#version", 0) == 0) {
    const std::size_t eol = body.find('\n');
    body.erase(0, eol == std::string::npos ? body.size() : eol + 1);
  }
  return kShaderPreamble + body;
}

static GLuint compile(GLenum kind, const char* rawSrc, std::string& error) {
  const std::string full = withPreamble(rawSrc);
  const char* src = full.c_str();
  GLuint s = glCreateShader(kind);
  glShaderSource(s, 1, &src, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    // Zeroed and filled to one byte short, so the text is terminated even if the driver writes
    // nothing.
    char log[2048] = {};
    glGetShaderInfoLog(s, sizeof log - 1, nullptr, log);
    error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

GLuint buildProgram(const char* vertexSrc, const char* fragmentSrc, std::string& error) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSrc, error);
  if (!vs) return 0;
  GLuint fs = compile(GL_FRAGMENT_SHADER, fragmentSrc, error);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, vs);
  glAttachShader(p, fs);
  glLinkProgram(p);
  // Attached shaders are only marked here; GL frees them along with the program, or at once if the
  // link fails and the program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    glGetProgramInfoLog(p, sizeof log - 1, nullptr, log);
    error = std::string("link: ") + log;
    glDeleteProgram(p);
    return 0;
  }
  return p;
}

GLuint uploadTexture(const unsigned char* rgbaTopFirst, int w, int h, bool repeat, bool mipmaps, bool srgb) {
  std::vector<unsigned char> flipped(std::size_t(w) * std::size_t(h) * 4);
  const std::size_t row = std::size_t(w) * 4;
  // GL takes the bottom row first: in a picture 4 rows high, row 0 goes to row 3.
  for (int y = 0; y < h; ++y) std::memcpy(&flipped[std::size_t(h - 1 - y) * row], rgbaTopFirst + std::size_t(y) * row, row);
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  GLint wrap = repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  if (mipmaps) {
    // The levels halved here rather than by glGenerateMipmap (see MipChain.h).
    std::vector<unsigned char> next;
    // The mipmap filter needs every level down to 1x1. An 8x2 picture gets 4x1, 2x1 and 1x1 as
    // levels 1 to 3; a 1x1 picture gets none.
    for (int level = 1; w > 1 || h > 1; ++level) {
      // Takes the size of the level above, so `w` and `h` are halved after it.
      halvePicture(flipped.data(), w, h, srgb, next);
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
      glTexImage2D(GL_TEXTURE_2D, level, srgb ? GL_SRGB8_ALPHA8 : GL_RGBA8, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, next.data());
      // The level just made becomes the source of the next, and the old buffer is reused for
      // output.
      flipped.swap(next);
    }
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
  } else {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  }
  return t;
}

// The first call makes the three names; later calls replace only the storage, so names the caller
// holds stay valid through a resize.
void makeRenderTarget(GLuint& framebuffer, GLuint& color, GLuint& depthStencil, int samples, int width, int height) {
  if (!framebuffer) {
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &color);
    glGenRenderbuffers(1, &depthStencil);
  }
  // Zero samples means ordinary storage, so a request for 1 is passed on as 0. Colour and depth
  // share the count because a framebuffer with mixed counts is incomplete.
  samples = samples > 1 ? samples : 0;
  glBindRenderbuffer(GL_RENDERBUFFER, color);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_RGBA8, width, height);
  glBindRenderbuffer(GL_RENDERBUFFER, depthStencil);
  glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, GL_DEPTH24_STENCIL8, width, height);
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depthStencil);
}

}  // namespace cp::gl
