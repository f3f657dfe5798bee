/*
 * Holds the GLSL text of the mesh, shadow and sky programs and assembles the mesh fragment shader
 * for a requested variant. meshFragmentSource turns a MeshVariant into #define lines, and
 * withHeader sets the version line before them and the common body after, so the GLSL preprocessor
 * keeps just the chosen branches. The other shader constants also lack a #version line and need
 * one put in front. The mesh and sky fragment texts both splice in kColourOutput, so uExposure has
 * to be declared above the splice.
 */
#include "present/ShaderSource.h"

#include <algorithm>

namespace cp::shaders {

namespace {

// The colour output the meshes and the sky background share (each declares `uExposure`): the
// filmic tone map at the frame's exposure, then the screen's sRGB encoding.
const char* const kColourOutput = R"(
vec3 toneMap(vec3 x) {
  x *= uExposure;
  return clamp((x * (2.51 * x + 0.03)) / (x * (2.43 * x + 0.59) + 0.14), 0.0, 1.0);
}

vec3 toSrgb(vec3 c) {
  c = clamp(c, 0.0, 1.0);
  return mix(c * 12.92, 1.055 * pow(c, vec3(1.0 / 2.4)) - 0.055, step(vec3(0.0031308), c));
}
)";

}  // namespace

// Parts are joined with no separator, so a part followed by a preprocessor directive has to end in
// a newline. #version must open the source, so no part may bring its own.
std::string withHeader(std::initializer_list<const char*> parts) {
#ifdef CARPARK_GLES
  // GLSL ES gives fragment shaders no default precision for float or sampler2DShadow, so the mesh
  // shader would not compile without these lines; samplerCube would fall back to lowp, too narrow
  // for linear sky light.
  std::string s =
      "#version 300 es\n"
      "precision highp float;\nprecision highp int;\n"
      "precision highp sampler2DShadow;\nprecision highp samplerCube;\n";
#else
  std::string s = "#version 330 core\n";
#endif
  for (const char* p : parts) s += p;
  return s;
}

const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
layout(location = 7) in vec4 aColor;
layout(location = 8) in vec4 aVertexColor;
layout(location = 9) in vec4 aTangent;  // w = 0: none
uniform mat4 uViewProj;
uniform vec4 uUvST;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vTangent;
out vec2 vUv;
out vec4 vColor;
void main() {
  vec4 w = aModel * vec4(aPos, 1.0);
  vWorld = w.xyz;
  gl_Position = uViewProj * w;
  // The normal matrix as the model's cofactors (its inverse transpose times the determinant):
  // the same directions as inverse() at a few cross products, with the sign that keeps a
  // mirroring instance's normals outward. The fragment shader normalises them.
  mat3 m = mat3(aModel);
  float mirror = sign(determinant(m));
  mat3 cofactors = mat3(cross(m[1], m[2]), cross(m[2], m[0]), cross(m[0], m[1]));
  vNormal = cofactors * aNormal * mirror;
  // A mirroring instance turns cross(normal, tangent): the sign follows the determinant.
  vTangent = vec4(m * aTangent.xyz, aTangent.w * mirror);
  vUv = aUv * uUvST.xy + uUvST.zw;
  vColor = aColor * aVertexColor;
}
)";

// The features are compile-time switches (meshFragmentSource's #define lines): a software
// rasteriser runs both sides of a branch with lanes masked, so an uber-shader picking its
// features by uniforms would pay for every feature on every pixel.
const std::string kMeshFsText = std::string(R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vTangent;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTex;         // sRGB: sampled as linear
uniform sampler2D uNormalTex;   // tangent space, linear
uniform vec4 uColor;            // linear
uniform float uMetallic;
uniform float uRoughness;
uniform vec3 uEmissive;         // linear
uniform vec3 uSunDir;           // the direction the sunlight travels
uniform vec3 uSunColor;         // linear, intensity included
uniform vec3 uAmbient;          // scales the sky's diffuse light
uniform vec3 uSkyDiffuse[9];    // the sky's diffuse light as harmonics (SkyHarmonics)
uniform samplerCube uSky;       // prefiltered: level = roughness * uSkyMaxLod
uniform float uSkyMaxLod;
uniform vec3 uCameraPos;
uniform mat4 uShadowMatrix;     // world -> shadow map [0, 1]^3
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;     // 1 / map size
uniform float uShadowNormalOffset;
uniform vec2 uHaze;             // start distance, density per world unit
uniform vec3 uHazeColor;        // linear: the sky at the horizon
uniform float uExposure;
out vec4 fragColor;

const float PI = 3.14159265;

// Anisotropic filtering by hand: taps spread along the footprint's long axis, each read at the
// level its short axis asks for. Where the driver's own filtering is too slow to use.
vec4 surfaceTexel(vec2 uv) {
#if ANISO_TAPS <= 1
  return texture(uTex, uv);
#else
  vec2 size = vec2(textureSize(uTex, 0));
  vec2 du = dFdx(uv), dv = dFdy(uv);
  float lu = length(du * size), lv = length(dv * size);
  vec2 major = lu > lv ? du : dv;
  float lMajor = max(lu, lv), lMinor = max(min(lu, lv), 1e-6);
  float taps = float(ANISO_TAPS);
  float ratio = clamp(lMajor / lMinor, 1.0, taps);
  float lod = log2(max(lMajor / ratio, 1e-6));
  vec4 sum = vec4(0.0);
  for (int i = 0; i < ANISO_TAPS; ++i)
    sum += textureLod(uTex, uv + major * ((float(i) + 0.5) / taps - 0.5) * (ratio / taps), lod);
  return sum / taps;
#endif
}

)") + kColourOutput + R"(
#if NORMAL_MAP
// The normal map's normal in the vertex tangent frame, or (no tangents in the vertex data) in a
// frame from the screen-space derivatives.
vec3 mappedNormal(vec3 n) {
  if (vTangent.w != 0.0 && dot(vTangent.xyz, vTangent.xyz) > 1e-12) {
    vec3 t = normalize(vTangent.xyz - n * dot(n, vTangent.xyz));
    vec3 b = cross(n, t) * vTangent.w;
    vec3 m = texture(uNormalTex, vUv).xyz * 2.0 - 1.0;
    return normalize(mat3(t, b, n) * m);
  }
  vec3 dp1 = dFdx(vWorld), dp2 = dFdy(vWorld);
  vec2 duv1 = dFdx(vUv), duv2 = dFdy(vUv);
  vec3 dp2perp = cross(dp2, n), dp1perp = cross(n, dp1);
  vec3 t = dp2perp * duv1.x + dp1perp * duv2.x;
  vec3 b = dp2perp * duv1.y + dp1perp * duv2.y;
  float len = max(dot(t, t), dot(b, b));
  if (len < 1e-12) return n;
  float inv = inversesqrt(len);
  vec3 m = texture(uNormalTex, vUv).xyz * 2.0 - 1.0;
  return normalize(mat3(t * inv, b * inv, n) * m);
}
#endif

float sunShadow(vec3 n) {
#if SHADOW_TAPS == 0
  return 1.0;
#else
  vec4 s = uShadowMatrix * vec4(vWorld + n * uShadowNormalOffset, 1.0);
  vec3 c = s.xyz / s.w;
  if (c.x <= 0.0 || c.x >= 1.0 || c.y <= 0.0 || c.y >= 1.0 || c.z >= 1.0) return 1.0;
  float sum = 0.0;
  float half_ = float(SHADOW_TAPS - 1) * 0.5;
  for (int j = 0; j < SHADOW_TAPS; ++j)
    for (int i = 0; i < SHADOW_TAPS; ++i)
      sum += textureLod(uShadowMap, vec3(c.xy + (vec2(float(i), float(j)) - half_) * uShadowTexel, c.z), 0.0);
  float lit = sum / float(SHADOW_TAPS * SHADOW_TAPS);
  // Fade out towards the edge of the map's area, so its border never shows as a line.
  vec2 edge = min(c.xy, 1.0 - c.xy);
  return mix(1.0, lit, clamp(min(edge.x, edge.y) * 20.0, 0.0, 1.0));
#endif
}

// The sky's cosine-weighted light towards normal n: nine multiply-adds, in the order of
// SkyHarmonics' coefficients (1, y, z, x, xy, yz, 3z^2 - 1, xz, x^2 - y^2). Replaces a read of
// the cube's roughest level, which a software rasteriser pays for as a filtered cube fetch.
vec3 skyDiffuse(vec3 n) {
  vec3 c = uSkyDiffuse[0] + uSkyDiffuse[1] * n.y + uSkyDiffuse[2] * n.z + uSkyDiffuse[3] * n.x;
  c += uSkyDiffuse[4] * (n.x * n.y) + uSkyDiffuse[5] * (n.y * n.z) + uSkyDiffuse[6] * (3.0 * n.z * n.z - 1.0);
  c += uSkyDiffuse[7] * (n.x * n.z) + uSkyDiffuse[8] * (n.x * n.x - n.y * n.y);
  return max(c, vec3(0.0));
}

// Split-sum environment term (an analytic fit), as scale and bias of F0.
vec2 envBrdf(float roughness, float nv) {
  const vec4 c0 = vec4(-1.0, -0.0275, -0.572, 0.022);
  const vec4 c1 = vec4(1.0, 0.0425, 1.04, -0.04);
  vec4 r = roughness * c0 + c1;
  float a004 = min(r.x * r.x, exp2(-9.28 * nv)) * r.x + r.y;
  return vec2(-1.04, 1.04) * a004 + r.zw;
}

void main() {
  vec4 base = surfaceTexel(vUv) * uColor * vColor;
#if ALPHA_TEST
  if (base.a < 0.02) discard;
#endif
#if PLAIN
  vec3 c = base.rgb;
#if LIT
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
  c *= uAmbient * (0.8 + 0.2 * n.y) + uSunColor * max(dot(n, -uSunDir), 0.0);
#endif
  fragColor = vec4(c, base.a);  // colours and textures were given as stored: no encoding
#else
  vec3 toEye = uCameraPos - vWorld;
  float dist = length(toEye);
  vec3 v = toEye / max(dist, 1e-4);
  float hazeAmount = 1.0 - exp(-max(dist - uHaze.x, 0.0) * uHaze.y);
  vec3 hazeColor = uHazeColor;
#if !LIT
  vec3 c = mix(base.rgb, toneMap(hazeColor), hazeAmount);
  fragColor = vec4(toSrgb(c), base.a);
#else
  vec3 n = normalize(vNormal);
  if (!gl_FrontFacing) n = -n;
#if NORMAL_MAP
  n = mappedNormal(n);
#endif
  float metallic = clamp(uMetallic, 0.0, 1.0);
  float roughness = clamp(uRoughness, 0.03, 1.0);
  vec3 albedo = base.rgb;
  vec3 f0 = mix(vec3(0.04), albedo, metallic);
  float nv = max(dot(n, v), 1e-4);

  // The sun: GGX distribution, Schlick-Smith visibility and Fresnel.
  vec3 l = -uSunDir;
  float nl = max(dot(n, l), 0.0);
  vec3 sun = vec3(0.0);
  float shadow = 1.0;
  if (nl > 0.0) {
    shadow = sunShadow(n);
    vec3 h = normalize(l + v);
    float nh = max(dot(n, h), 0.0);
    float a = roughness * roughness;
    float a2 = a * a;
    float d = nh * nh * (a2 - 1.0) + 1.0;
    float D = a2 / (PI * d * d);
    float k = a * 0.5;
    float vis = 0.25 / ((nl * (1.0 - k) + k) * (nv * (1.0 - k) + k));
    vec3 F = f0 + (1.0 - f0) * pow(1.0 - max(dot(v, h), 0.0), 5.0);
    vec3 kd = (1.0 - F) * (1.0 - metallic);
    sun = (kd * albedo + PI * D * vis * F) * uSunColor * nl * shadow;
  }

  // The sky: diffuse from its harmonics along the normal, reflections from the cube's level
  // of this roughness. A reflection that points into the ground sees the ground's colour.
  vec3 diffuseSky = skyDiffuse(n) * uAmbient;
  vec3 r = reflect(-v, n);
#if ROUGH_REFLECTION
  vec3 specSky = skyDiffuse(r);
#else
  vec3 specSky = textureLod(uSky, r, roughness * uSkyMaxLod).rgb;
#endif
  vec2 ab = envBrdf(roughness, nv);
  vec3 specular = specSky * (f0 * ab.x + ab.y) * mix(0.45, 1.0, shadow);
  vec3 lit = sun + diffuseSky * albedo * (1.0 - metallic) + uEmissive;
  float alpha = base.a;
#if BLENDED
  // Glass: the reflection is not thinned by the transparency.
  float s = clamp(dot(specular, vec3(0.2126, 0.7152, 0.0722)), 0.0, 1.0);
  float a = clamp(alpha + s * (1.0 - alpha), 0.0, 1.0);
  lit = (lit * alpha + specular) / max(a, 1e-3);
  alpha = a;
#else
  lit += specular;
#endif
  lit = mix(lit, hazeColor, hazeAmount);
  fragColor = vec4(toSrgb(toneMap(lit)), alpha);
#endif
#endif
}
)";

// Each switch is written even when off, as 0, because the body tests them with #if and uses the
// tap counts as numbers in its loops.
std::string meshFragmentSource(const MeshVariant& v) {
  std::string defines;
  auto define = [&defines](const char* name, int value) { defines += std::string("#define ") + name + " " + std::to_string(value) + "\n"; };
  // PLAIN is tested first in main: it writes colours as stored and skips haze, tone map and
  // encoding, so LIT then adds only simple diffuse light.
  define("PLAIN", v.plain ? 1 : 0);
  define("LIT", v.lit ? 1 : 0);
  define("NORMAL_MAP", v.lit && v.normalMap ? 1 : 0);
  // BLENDED raises alpha by the reflection's luminance and divides the colour by the result, so
  // that source-alpha blending multiplies it back and the reflection keeps its strength. With
  // alpha 0.2 and luminance 0.5, the output alpha is 0.2 + 0.5 * 0.8 = 0.6.
  define("BLENDED", v.blended ? 1 : 0);
  define("ALPHA_TEST", v.alphaTest ? 1 : 0);
  define("ROUGH_REFLECTION", v.lit && !v.plain && v.roughReflection ? 1 : 0);
  // One tap or fewer compiles to a plain texture() read. With 4 taps and a footprint of 8 by 1
  // texels, ratio is 4 and the level is log2(8 / 4) = 1, the taps sitting at -0.375, -0.125, 0.125
  // and 0.375 of the long axis.
  define("ANISO_TAPS", std::max(v.anisoTaps, 1));
  // A count of n makes n * n comparisons around the point, so 3 gives offsets of -1, 0 and 1
  // texels. A negative count has to become 0, which compiles the map out: -1 would leave the loops
  // empty and the sum dark.
  define("SHADOW_TAPS", std::max(v.shadowTaps, 0));
  return withHeader({defines.c_str(), kMeshFsText.c_str()});
}

// Bits 0 to 4 hold five flags, 5 to 10 the anisotropic taps, 11 to 16 the shadow taps and 17
// roughReflection, so a new flag starts at bit 18. The clamp to 63 keeps each count in its six
// bits; larger counts share a key.
int MeshVariant::key() const {
  // A default variant gives 2 for lit, 16 for alphaTest and 32 for one anisotropic tap, 50 in all;
  // three shadow taps add 3 << 11 = 6144.
  return (plain ? 1 : 0) | (lit ? 2 : 0) | (normalMap ? 4 : 0) | (blended ? 8 : 0) | (alphaTest ? 16 : 0) |
         (std::clamp(anisoTaps, 0, 63) << 5) | (std::clamp(shadowTaps, 0, 63) << 11) | (roughReflection ? 1 << 17 : 0);
}

// Both limits are inclusive. Blending is not looked at, so the caller has to rule out transparent
// materials.
bool roughSkyReflection(float metallic, float roughness) { return metallic <= 0.05f && roughness >= 0.5f; }

// Attribute locations match kMeshVs, so one vertex and instance layout can serve both passes, and
// the same uUvST transform keeps cut-out texels lined up with the drawn surface.
const char* const kShadowVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
layout(location = 3) in mat4 aModel;
uniform mat4 uLightViewProj;
uniform vec4 uUvST;
out vec2 vUv;
void main() {
  gl_Position = uLightViewProj * (aModel * vec4(aPos, 1.0));
  vUv = aUv * uUvST.xy + uUvST.zw;
}
)";

// Depth comes from the rasteriser; fragColor goes nowhere when the framebuffer has no colour
// buffer, as in ShadowMap::begin. The cut is 0.5 here against 0.02 in the mesh shader, so with
// uAlphaTest at 1 a texel of alpha 0.3 is drawn but casts no shadow.
const char* const kShadowFs = R"(
in vec2 vUv;
uniform sampler2D uTex;
uniform float uAlpha;
uniform int uAlphaTest;
out vec4 fragColor;
void main() {
  if (uAlphaTest == 1 && texture(uTex, vUv).a * uAlpha < 0.5) discard;
  fragColor = vec4(1.0);
}
)";

// Three vertices without attributes give (-1, -1), (3, -1) and (-1, 3), one triangle that covers
// the whole clip square. Setting z = w puts it at depth 1, the far plane, so against a depth
// buffer cleared to 1 the depth test has to accept equal values, or nothing is drawn.
const char* const kFullscreenVs = R"(
void main() {
  vec2 p = vec2((gl_VertexID == 1) ? 3.0 : -1.0, (gl_VertexID == 2) ? 3.0 : -1.0);
  gl_Position = vec4(p, 1.0, 1.0);
}
)";

// The background reads the captured sky (its soft clouds need no more texels) and adds the sun's
// disc, which the capture leaves out: reflections get the sun from the sun's own light.
const std::string kSkyBackgroundFsText = std::string(R"(
uniform samplerCube uSky;
uniform vec3 uSunToward;
uniform vec3 uSunLight;
uniform mat4 uInvViewProj;
uniform vec4 uViewport;
uniform float uExposure;
uniform int uPlain;
out vec4 fragColor;
)") + kColourOutput + R"(void main() {
  vec2 ndc = (gl_FragCoord.xy - uViewport.xy) / uViewport.zw * 2.0 - 1.0;
  vec4 a = uInvViewProj * vec4(ndc, -1.0, 1.0);
  vec4 b = uInvViewProj * vec4(ndc, 1.0, 1.0);
  vec3 dir = normalize(b.xyz / b.w - a.xyz / a.w);
  if (uPlain == 1) {
    vec3 zenith = vec3(0.28, 0.5, 0.85), horizon = vec3(0.78, 0.87, 0.96), ground = vec3(0.5, 0.52, 0.55);
    fragColor = vec4(dir.y > 0.0 ? mix(horizon, zenith, pow(dir.y, 0.6)) : mix(horizon, ground, pow(-dir.y, 0.4)), 1.0);
    return;
  }
  vec3 c = textureLod(uSky, dir, 0.0).rgb;
  float mu = dot(dir, uSunToward);
  c += uSunLight * 24.0 * smoothstep(0.99955, 0.9998, mu) * step(0.0, dir.y);
  fragColor = vec4(toSrgb(toneMap(c)), 1.0);
}
)";
// Points into kSkyBackgroundFsText, so it has to be defined after that string, which must stay
// unchanged. The shader unprojects each pixel on the near and far planes to get its view ray. The
// sun is solid within about 1.1 degrees of uSunToward and gone by about 1.7, which needs
// uSunToward to be a unit vector. The plain branch returns before the tone map and encoding, its
// colours being as displayed.
const char* const kSkyBackgroundFs = kSkyBackgroundFsText.c_str();

}  // namespace cp::shaders
