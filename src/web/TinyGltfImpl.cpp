// The glTF parser's implementation for the browser build. The desktop links Debian's shared
// build of it; here the same header is compiled once, on the stb image reader and writer that
// present/StbImpl.cpp compiles (the model reader replaces the image loading itself).
#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#define TINYGLTF_IMPLEMENTATION
#define TINYGLTF_NO_INCLUDE_STB_IMAGE
#define TINYGLTF_NO_INCLUDE_STB_IMAGE_WRITE
#include <tiny_gltf.h>
