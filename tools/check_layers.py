#!/usr/bin/env python3
"""The include rules of docs/architecture.md, checked over src/.

- Each layer (a folder of src/) includes only the layers it may see.
- Each of the game's folders includes only the game folders it may see (files directly in
  src/game/ register every type and may include them all).
- A third-party library's headers stay in the layer that wraps it (Box2D in physics, SDL and
  OpenGL in present, SQLite in platform), and no header another layer includes brings them in.
- Neither graph (layers, game folders) has a loop.

Prints one line per broken rule (file:line: what) and exits 1 when there is any.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
SRC = os.path.join(ROOT, "src")

# Layer -> the layers it may include.
LAYERS = {
    "engine": set(),
    "platform": {"engine"},
    "physics": {"engine"},
    "present": {"engine"},
    "game": {"engine", "platform"},
    "app": {"engine", "platform", "physics", "present", "game"},
    # The browser front end: the app's loop and driver around html5, WebGL 2 and OpenAL.
    "web": {"engine", "platform", "physics", "present", "game", "app"},
}

# Game folder -> the game folders it may include ("" is src/game itself).
GAME_FOLDERS = {
    "state": set(),
    "ui": set(),
    "services": set(),
    "behaviours": set(),
    "garage": {"ui", "state"},
    "menu": {"garage", "ui", "state"},
    "gameplay": {"menu", "garage", "ui", "state"},
    "aids": {"gameplay", "state"},
    "": {"state", "ui", "services", "behaviours", "garage", "menu", "gameplay", "aids"},
}

# Third-party header prefixes -> the one layer that may include them.
PRIVATE_LIBRARIES = {
    "box2d/": "physics",
    "SDL": "present",
    "epoxy/": "present",
    "GL/": "present",
    "stb_": "present",
    "sqlite3.h": "platform",
}

# Layers that stand in for another's backend and may see its private libraries: the browser
# front end draws through present's OpenGL ES / WebGL 2 header.
SHARES_PRIVATE = {"web": "present"}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def sources():
    for folder, _, files in os.walk(SRC):
        for name in sorted(files):
            if name.endswith((".h", ".hpp", ".cpp")):
                path = os.path.join(folder, name)
                yield os.path.relpath(path, SRC).replace(os.sep, "/")


def includes(rel):
    with open(os.path.join(SRC, rel), encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if m:
                yield number, m.group(1) == '"', m.group(2)


def game_folder(rel):
    parts = rel.split("/")
    return parts[1] if len(parts) > 2 else ""


def private_library(header):
    for prefix, layer in PRIVATE_LIBRARIES.items():
        if header.startswith(prefix):
            return layer
    return None


def find_loop(graph):
    """A loop in {node: set(nodes)} as a list of nodes, or None."""
    state = {}

    def visit(node, path):
        state[node] = "open"
        for nxt in sorted(graph.get(node, ())):
            if state.get(nxt) == "open":
                return path[path.index(nxt):] + [nxt]
            if nxt not in state:
                found = visit(nxt, path + [nxt])
                if found:
                    return found
        state[node] = "done"
        return None

    for node in sorted(graph):
        if node not in state:
            found = visit(node, [node])
            if found:
                return found
    return None


def main():
    problems = []
    layer_graph, game_graph = {}, {}
    files = list(sources())
    project_includes = {rel: list(includes(rel)) for rel in files}
    # Headers included from another layer: they must not carry their layer's private libraries.
    shared_headers = set()

    for rel, incs in project_includes.items():
        layer = rel.split("/")[0]
        if layer not in LAYERS:
            problems.append("%s: in no known layer (%s)" % (rel, ", ".join(sorted(LAYERS))))
            continue
        for number, quoted, header in incs:
            where = "src/%s:%d" % (rel, number)
            if quoted and "/" in header and header.split("/")[0] in LAYERS:
                target = header.split("/")[0]
                if not os.path.exists(os.path.join(SRC, header)):
                    problems.append("%s: includes %s, which does not exist" % (where, header))
                    continue
                if target != layer:
                    layer_graph.setdefault(layer, set()).add(target)
                    if SHARES_PRIVATE.get(layer) != target:
                        shared_headers.add(header)
                    if target not in LAYERS[layer]:
                        problems.append("%s: %s may not include %s (it sees %s)" %
                                        (where, layer, header, ", ".join(sorted(LAYERS[layer])) or "no other layer"))
                elif layer == "game":
                    mine, theirs = game_folder(rel), game_folder(header)
                    if mine != theirs:
                        game_graph.setdefault(mine or "game", set()).add(theirs or "game")
                        if theirs not in GAME_FOLDERS.get(mine, set()):
                            problems.append("%s: game/%s may not include %s (it sees %s)" % (
                                where, mine, header,
                                ", ".join("game/" + f for f in sorted(GAME_FOLDERS.get(mine, ()))) or "no other game folder"))
            else:
                owner = private_library(header)
                if owner and owner != layer and SHARES_PRIVATE.get(layer) != owner:
                    problems.append("%s: %s belongs to %s; %s may not include it" % (where, header, owner, layer))

    for header in sorted(shared_headers):
        layer = header.split("/")[0]
        for number, quoted, inc in project_includes.get(header, []):
            if not quoted and private_library(inc) == layer:
                problems.append("src/%s:%d: %s is included by other layers and exposes %s" % (header, number, header, inc))

    for name, graph in (("layer", layer_graph), ("game folder", game_graph)):
        loop = find_loop(graph)
        if loop:
            problems.append("%s loop: %s" % (name, " -> ".join(loop)))

    for p in problems:
        print(p)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
