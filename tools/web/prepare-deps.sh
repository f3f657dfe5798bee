#!/usr/bin/env bash
# Fills the browser build's dependency folder (argument 1) from Debian packages: links to the
# header-only libraries and Box2D's source package. Needs deb-src for box2d: as root it adds
# Debian's source lines when apt has none; otherwise it says what to add.
set -euo pipefail
deps="${1:?usage: prepare-deps.sh FOLDER}"
mkdir -p "$deps/include"
for h in glm nlohmann stb tiny_gltf.h; do
  [ -e "/usr/include/$h" ] || { echo "missing /usr/include/$h (see deps/web-packages.txt)" >&2; exit 1; }
  ln -sfn "/usr/include/$h" "$deps/include/$h"
done
if ls -d "$deps"/box2d-*/src >/dev/null 2>&1; then exit 0; fi
if ! grep -rqs '^Types:.*deb-src\|^deb-src' /etc/apt/sources.list /etc/apt/sources.list.d/; then
  if [ "$(id -u)" != 0 ]; then
    echo "apt has no deb-src lines: enable Debian's source packages, then run: apt-get update" >&2
    exit 1
  fi
  # The source lines mirror the binary ones apt already uses (same archive, suites and keys).
  if [ -f /etc/apt/sources.list.d/debian.sources ]; then
    awk 'BEGIN { RS = ""; ORS = "\n\n" } /^Types: deb/ && !done { sub(/^Types: deb/, "Types: deb-src"); print; done = 1 }' \
      /etc/apt/sources.list.d/debian.sources > /etc/apt/sources.list.d/carpark-deb-src.sources
  else
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list > /etc/apt/sources.list.d/carpark-deb-src.list
  fi
  DEBIAN_FRONTEND=noninteractive apt-get update -qq
fi
(cd "$deps" && apt-get source -qq box2d >/dev/null)
ls -d "$deps"/box2d-*/src >/dev/null
