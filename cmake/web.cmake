# The browser build's third-party parts, all from Debian: glm, nlohmann-json and stb are the
# host's header-only packages, reached through a folder of links (never the whole /usr/include,
# whose C library headers are not the browser's); Box2D is compiled from Debian's source package.
# tools/web/prepare-deps.sh fills CARPARK_WEB_DEPS (make web runs it).
set(CARPARK_WEB_DEPS "" CACHE PATH "Folder with include/ (glm, nlohmann, stb links) and box2d-*/")
foreach(h glm nlohmann stb tiny_gltf.h)
  if(NOT EXISTS "${CARPARK_WEB_DEPS}/include/${h}")
    message(FATAL_ERROR "CARPARK_WEB_DEPS (${CARPARK_WEB_DEPS}) lacks include/${h}: run tools/web/prepare-deps.sh")
  endif()
endforeach()
file(GLOB box2d_root LIST_DIRECTORIES true "${CARPARK_WEB_DEPS}/box2d-*")
if(NOT box2d_root)
  message(FATAL_ERROR "no Box2D source in ${CARPARK_WEB_DEPS} (apt-get source box2d): run tools/web/prepare-deps.sh")
endif()

# The game's code throws and catches (scene files, driver lines): the browser build keeps C++
# exceptions on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# clang knows no -Wshadow=local; the rest of the warning set is the desktop's.
# The coroutine support it has is the one <coroutine> (tools/web/compat) renames; its
# deprecation notice is about the compiler's next version, not about our code.
set(CARPARK_WARNINGS -Wall -Wextra -Wpedantic -Wnon-virtual-dtor -Werror -Wno-deprecated-experimental-coroutine)

add_library(web_headers INTERFACE)
target_include_directories(web_headers SYSTEM INTERFACE "${CARPARK_WEB_DEPS}/include")
# What the toolchain's C++ library lacks (see each header).
include_directories(SYSTEM "${PROJECT_SOURCE_DIR}/tools/web/compat")
add_library(glm::glm ALIAS web_headers)
add_library(nlohmann_json::nlohmann_json ALIAS web_headers)
add_library(TinyGLTF::TinyGLTF ALIAS web_headers)  # src/web/TinyGltfImpl.cpp compiles the parser
add_library(Threads::Threads INTERFACE IMPORTED)  # the browser build has no worker threads

file(GLOB_RECURSE box2d_srcs "${box2d_root}/src/*.cpp")
add_library(box2d STATIC ${box2d_srcs})
target_include_directories(box2d SYSTEM PUBLIC "${box2d_root}/include" PRIVATE "${box2d_root}/src")
add_library(box2d::box2d ALIAS box2d)
# The physics layer's headers name Box2D's types; on the desktop its headers are the system's.
include_directories(SYSTEM "${box2d_root}/include")
