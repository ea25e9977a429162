#!/usr/bin/env python3
"""Fails (exit 1) on an #include that points up a layer.

Layers, lowest first: neutral < primitives < host < core_controls < controls < shell. content
stands apart: it includes only content and neutral, and only the shell includes it. neutral
(text/) includes only itself, and every layer may include it. The program's picture ids
(assets/) and the shell's own headers (app/) are for the shell alone.

A file's layer comes from its folder (ui/primitives primitives, ui/host host, ui/core
core_controls, ui/controls controls, content content, app shell), except that platform-neutral
UI code (registered with xh_neutral) counts as primitives wherever it lives. A header takes the layer of the source file of the same name; a header
without one takes the lowest layer its own includes allow.
"""
import os
import re
import sys

RANK = {"neutral": -1, "primitives": 0, "host": 1, "core_controls": 2, "controls": 3, "shell": 5}
FOLDERS = [("text", "neutral"), ("ui/primitives", "primitives"), ("ui/host", "host"),
           ("ui/controls", "controls"), ("ui/core", "core_controls"), ("content", "content"), ("app", "shell")]
SCANNED = ("text", "ui", "content", "app")
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
CALL = re.compile(r"\b(xh_win|xh_neutral|xh_native_only|xh_win_only|xh_app)\s*\(([^)]*)\)", re.S)


def folder_layer(path):
    for prefix, layer in FOLDERS:
        if path == prefix or path.startswith(prefix + "/"):
            return layer
    return None


def registrations(root):
    layers = {}
    for top in SCANNED:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if not (name.startswith("sources") and name.endswith(".cmake")):
                    continue
                rel_dir = os.path.relpath(dirpath, root).replace(os.sep, "/")
                text = re.sub(r"#.*", "", open(os.path.join(dirpath, name), encoding="utf-8").read())
                for call, args in CALL.findall(text):
                    words = args.split()
                    layer = folder_layer(rel_dir)
                    if call == "xh_app":
                        layer = "shell"
                    elif call == "xh_neutral" and rel_dir.startswith("ui/"):
                        layer = "primitives"  # UI arithmetic without windows.h: any UI layer may use it
                    for w in words:
                        layers[os.path.normpath(rel_dir + "/" + w).replace(os.sep, "/")] = layer
    return layers


def allowed(layer, target):
    if target == "neutral":
        return True
    if layer == "neutral":
        return False
    if target == "content":
        return layer in ("content", "shell")
    if layer == "content":
        return False
    return RANK[target] <= RANK[layer]


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.getcwd()
    registered = registrations(root)
    sources = {}
    for top in SCANNED:
        for dirpath, _, files in os.walk(os.path.join(root, top)):
            for name in files:
                if name.endswith((".h", ".cpp")):
                    rel = os.path.relpath(os.path.join(dirpath, name), root).replace(os.sep, "/")
                    sources[rel] = INCLUDE.findall(open(os.path.join(root, rel), encoding="utf-8").read())

    memo = {}

    def layer_of(path, seen=()):
        if path in memo:
            return memo[path]
        layer = registered.get(path)
        if layer is None and path.endswith(".h"):
            layer = registered.get(path[:-2] + ".cpp")
        if layer is None and not path.startswith("ui/"):
            layer = folder_layer(path)
        if layer is None:
            # A header of its own: as low as what it includes lets it be.
            layer = "primitives"
            for inc in sources.get(path, []):
                if inc in sources and inc not in seen:
                    below = layer_of(inc, seen + (path,))
                    if below == "content" or RANK.get(below, 0) > RANK[layer]:
                        layer = below
        memo[path] = layer
        return layer

    faults = []
    for path, includes in sorted(sources.items()):
        layer = layer_of(path)
        if layer is None:
            continue
        for inc in includes:
            if inc.startswith(("assets/", "app/")):
                if layer != "shell":
                    faults.append(f"{path} ({layer}) includes {inc}: only the shell may")
                continue
            if inc not in sources:
                continue
            target = layer_of(inc)
            if target and not allowed(layer, target):
                faults.append(f"{path} ({layer}) includes {inc} ({target})")
    for f in faults:
        print("upward include:", f)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
