#!/usr/bin/env python3
"""Writes the frame benchmarks' game manifests for qfpack.

    frame_games.py bunnymark N FRAMES [SIZE SHAPE] OUT.json
                                                 N bunnies moving, bouncing and drawn; prints
                                                 the mean frame time (ms) over FRAMES frames;
                                                 the sprite SIZE x SIZE (16) of SHAPE
                                                 ("rectangle"; "ellipse": see-through corners)
    frame_games.py idle SECONDS OUT.json         room speed 60, nothing to do, ends after
                                                 SECONDS seconds
    frame_games.py startup OUT.json              ends on its first step (its frame is shown)
"""
import json
import sys

WARMUP = 30
SHOW = ["call.i string argc=1", "call.i show_debug_message argc=1", "popz.v"]
BUILTINS = [{"name": n, "kind": -6} for n in ("x", "y", "current_time")]


def manifest(name, objects, code, entries, speed, sprites=()):
    return {
        "header": {"name": name, "window_width": 800, "window_height": 600},
        "code": code,
        "sprites": list(sprites),
        "objects": objects,
        "rooms": [{"name": "rm" + name, "width": 800, "height": 600, "speed": speed,
                   "instances": [{"x": 0, "y": 0, "object": "oMain"}]}],
        "bytecode": {"variables": BUILTINS, "entries": entries},
    }


def bunnymark(n, frames, size=16, shape="rectangle"):
    bunny_create = ["push.i 10", "conv.i.v", "call.i random argc=1", "push.i 5", "sub.i.v",
                    "pop.v.v $vx$", "push.i 5", "conv.i.v", "call.i random argc=1",
                    "pop.v.v $vy$"]
    bunny_step = [
        "push.v $x$", "push.v $vx$", "add.v.v", "pop.v.v $x$",
        "push.v $y$", "push.v $vy$", "add.v.v", "pop.v.v $y$",
        "push.v $vy$", "push.d 0.5", "add.d.v", "pop.v.v $vy$",
        "push.v $x$", "push.i 0", "set.i.v cmp=lt", "bf @right",
        "push.v $vx$", "push.i -1", "mul.i.v", "pop.v.v $vx$", "b @vertical",
        "@right:", "push.v $x$", "push.i 800", "set.i.v cmp=gt", "bf @vertical",
        "push.v $vx$", "push.i -1", "mul.i.v", "pop.v.v $vx$",
        "@vertical:", "push.v $y$", "push.i 600", "set.i.v cmp=gt", "bf @end",
        "push.i 600", "conv.i.v", "pop.v.v $y$",
        "push.v $vy$", "push.d -0.85", "mul.d.v", "pop.v.v $vy$",
        "@end:"]
    main_create = [
        "push.i 0", "conv.i.v", "pop.v.v $frames$",
        "push.i 0", "conv.i.v", "pop.v.v $i$ scope=local",
        "@make:", "push.l.v $i$", f"push.i {n}", "set.i.v cmp=lt", "bf @made",
        "push.i 1", "conv.i.v",
        "push.i 600", "conv.i.v", "call.i random argc=1",
        "push.i 800", "conv.i.v", "call.i random argc=1",
        "call.i instance_create argc=3", "popz.v",
        "push.l.v $i$", "push.i 1", "add.i.v", "pop.v.v $i$ scope=local", "b @make",
        "@made:"]
    main_step = [
        "push.v $frames$", "push.i 1", "add.i.v", "pop.v.v $frames$",
        "push.v $frames$", f"push.i {WARMUP}", "set.i.v cmp=eq", "bf @measure",
        "push.v $current_time$", "pop.v.v $started$",
        "@measure:", "push.v $frames$", f"push.i {WARMUP + frames}", "set.i.v cmp=eq",
        "bf @end",
        "push.v $current_time$", "push.v $started$", "sub.v.v", f"push.i {frames}",
        "div.i.v"] + SHOW + ["call.i game_end argc=0", "popz.v", "@end:"]
    objects = [
        {"name": "oMain", "events": [
            {"type": "create", "subtype": 0, "code": "oMain_Create"},
            {"type": "step", "subtype": 0, "code": "oMain_Step"}]},
        {"name": "oBunny", "sprite": "sBunny", "visible": True, "events": [
            {"type": "create", "subtype": 0, "code": "oBunny_Create"},
            {"type": "step", "subtype": 0, "code": "oBunny_Step"}]}]
    entries = [{"name": "oMain_Create", "asm": main_create},
               {"name": "oMain_Step", "asm": main_step},
               {"name": "oBunny_Create", "asm": bunny_create},
               {"name": "oBunny_Step", "asm": bunny_step}]
    return manifest("bunnymark", objects, [e["name"] for e in entries], entries, 9999,
                    [{"name": "sBunny", "width": size, "height": size, "shape": shape}])


def idle(seconds):
    step = ["push.v $frames$", "push.i 1", "add.i.v", "pop.v.v $frames$",
            "push.v $frames$", f"push.i {int(seconds * 60)}", "set.i.v cmp=ge", "bf @end",
            "call.i game_end argc=0", "popz.v", "@end:"]
    create = ["push.i 0", "conv.i.v", "pop.v.v $frames$"]
    objects = [{"name": "oMain", "events": [
        {"type": "create", "subtype": 0, "code": "oMain_Create"},
        {"type": "step", "subtype": 0, "code": "oMain_Step"}]}]
    entries = [{"name": "oMain_Create", "asm": create}, {"name": "oMain_Step", "asm": step}]
    return manifest("idle", objects, ["oMain_Create", "oMain_Step"], entries, 60)


def main(argv):
    kind = argv[1]
    if kind == "bunnymark":
        # An optional SIZE and SHAPE before the output: the sprite's side in pixels and its
        # shape ("ellipse" leaves the corners see-through).
        size, shape = (int(argv[4]), argv[5]) if len(argv) > 6 else (16, "rectangle")
        game, out = bunnymark(int(argv[2]), int(argv[3]), size, shape), argv[-1]
    elif kind == "idle":
        game, out = idle(float(argv[2])), argv[3]
    elif kind == "startup":
        game, out = idle(1 / 60), argv[2]
    else:
        sys.exit(__doc__)
    with open(out, "w") as f:
        json.dump(game, f, indent=1)


if __name__ == "__main__":
    main(sys.argv)
