#!/usr/bin/env python3
"""Turns Google Benchmark JSON files into `NAME ratio=R bound=B` lines.

Each measured benchmark BM_x pairs with BM_x_baseline; the figure is the ratio of their median
real times. Benchmarks set their printed name and bound through the counters `bound` and the
label `name=layer.what` (see bench/BenchNames.h). A benchmark with a `ratio` counter and no
baseline reports that counter. Memory figures use a `peak_rss_mb` counter.
"""
import json
import sys

# benchmark -> (printed name, bound)
FIGURES = {
    "BM_update_dispatch": ("engine.update_dispatch", 3.0),
    "BM_routine_resume": ("engine.routine_resume", 5.0),
    "BM_scene_load": ("engine.scene_load", 3.0),
    "BM_store_write": ("store.write", 1.5),
    "BM_store_read": ("store.read", 2.0),
    "BM_bridge_step": ("physics.bridge_step", 1.3),
    "BM_level_step": ("physics.level_step", 1.3),
    "BM_level_step_hidden_cones": ("physics.level_step_hidden_cones", 1.3),
    "BM_scene_unload_20k": ("engine.scene_unload_20k", 1.5),
    "BM_scene_unload_50k": ("engine.scene_unload_50k", 1.5),
    "BM_scene_unload_unstarted_20k": ("engine.scene_unload_unstarted_20k", 1.5),
    "BM_scene_unload_unstarted_50k": ("engine.scene_unload_unstarted_50k", 1.5),
    "BM_scene_load_50k": ("engine.scene_load_50k", 1.0),
    "BM_game_stress_frame": ("game.stress_frame", 1.0),
    "BM_render_draw_calls": ("render.draw_calls", 1.0),
    "BM_render_level_frame": ("render.level_frame", 3.0),
    "BM_model_load": ("render.model_load", 2.0),
    "BM_game_scene_load": ("game.scene_load", 3.0),
    "BM_game_frame": ("game.frame", 2.0),
    "BM_render_sky_capture": ("render.sky_capture", 1.0),
    "BM_render_first_frame": ("render.first_frame", 3.0),
    # The worst load frame's excess over its screen's steady frame, in units of 20 ms.
    "BM_render_load_hitch": ("render.load_hitch", 1.0),
    "BM_render_steady_allocations": ("render.steady_allocations", 0.0),
    # A replay file's load over its 10 ms budget (a ratio counter, no baseline).
    "BM_replay_load": ("game.replay_load", 1.0),
    "BM_aids_overhead": ("game.aids_overhead", 1.2),
    # A level HUD's UI draw calls over a budget of 8 (a ratio counter, no baseline).
    "BM_render_ui_batches": ("render.ui_batches", 1.0),
}

# Extra figures of a benchmark against another baseline: printed name -> (benchmark, baseline, bound).
AGAINST = {
    "game.frame_floor": ("BM_game_frame", "BM_game_frame_floor_baseline", None),
}

medians = {}
for path in sys.argv[1:]:
    with open(path) as f:
        data = json.load(f)
    for b in data.get("benchmarks", []):
        if b.get("aggregate_name") != "median":
            continue
        name = b["run_name"].split("/")[0]
        medians[name] = b

failed = False
for name, b in sorted(medians.items()):
    if name.endswith("_baseline"):
        continue
    shown, bound = FIGURES.get(name, (name, None))
    if "peak_rss_mb" in b:
        print(f"{shown} peak_rss_mb={b['peak_rss_mb']:.1f} bound={bound:g}" if bound else f"{shown} peak_rss_mb={b['peak_rss_mb']:.1f}")
        continue
    base = medians.get(name + "_baseline")
    if base:
        ratio = b["real_time"] / base["real_time"]
    elif "ratio" in b:
        ratio = b["ratio"]
    else:
        continue
    line = f"{shown} ratio={ratio:.2f}"
    if bound is not None:
        line += f" bound={bound:g}"
        if ratio > bound:
            line += " OVER"
            failed = True
    print(line)
for shown, (name, baseline, bound) in AGAINST.items():
    if name not in medians or baseline not in medians:
        continue
    ratio = medians[name]["real_time"] / medians[baseline]["real_time"]
    line = f"{shown} ratio={ratio:.2f}"
    if bound:
        line += f" bound={bound:g}"
        if ratio > bound:
            line += " OVER"
            failed = True
    print(line)
sys.exit(1 if failed else 0)
