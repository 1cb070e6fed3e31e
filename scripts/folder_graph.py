#!/usr/bin/env python3
"""Folder-to-folder include graph of game/.

Counts every `#include "game/<folder>/..."` in game/ and prints the edges between folders
(with how many includes carry each), the circles among them, and every include that runs
against the layer order in docs/layers.md.

    scripts/folder_graph.py            # the graph, circles and upward includes
    scripts/folder_graph.py --check    # the same, and exit 1 on a circle or an upward include
    scripts/folder_graph.py --dot      # the graph in Graphviz form
    scripts/folder_graph.py --why A B  # the includes behind the edge A -> B
"""
import argparse
import os
import re
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s+"game/([^"]+)"', re.M)

# The layers from the bottom up; a folder may include its own layer and those below it.
# Keep in step with docs/layers.md.
LAYERS = [
    ["types"],
    ["content"],
    ["core"],
    ["modes"],
    ["persistence"],
    ["platform"],
    ["debug"],
    ["input"],
    ["settings"],
    ["presentation", "story", "import", "boot"],
    ["phone"],
    ["flow"],
]


def folder_of(rel, depth):
    parts = rel.split("/")[:-1]
    return "/".join(parts[:depth]) if parts else "."


def read_graph(game_dir, depth):
    edges = defaultdict(list)  # (from, to) -> [(file, included header)]
    folders = set()
    for root, _, files in os.walk(game_dir):
        for name in files:
            if not name.endswith((".h", ".cpp")):
                continue
            path = os.path.join(root, name)
            rel = os.path.relpath(path, game_dir).replace(os.sep, "/")
            src = folder_of(rel, depth)
            folders.add(src)
            with open(path, encoding="utf-8") as f:
                text = f.read()
            for inc in INCLUDE.findall(text):
                dst = folder_of(inc, depth)
                folders.add(dst)
                if dst != src:
                    edges[(src, dst)].append((rel, inc))
    return folders, edges


def circles(folders, edges):
    """Strongly connected components with more than one folder (Tarjan)."""
    succ = defaultdict(list)
    for a, b in edges:
        succ[a].append(b)
    index, low, on_stack, stack, out = {}, {}, set(), [], []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in succ[v]:
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            comp = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                comp.append(w)
                if w == v:
                    break
            if len(comp) > 1:
                out.append(sorted(comp))

    for v in sorted(folders):
        if v not in index:
            visit(v)
    return sorted(out)


def layer_of(folder):
    top = folder.split("/")[0]
    for i, layer in enumerate(LAYERS):
        if top in layer:
            return i
    return None


def upward(edges):
    bad = []
    for (a, b), incs in sorted(edges.items()):
        la, lb = layer_of(a), layer_of(b)
        if la is None or lb is None or lb > la:
            bad.append((a, b, incs))
    return bad


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--game", default=os.path.join(here, "..", "game"), help="the game/ folder")
    ap.add_argument("--depth", type=int, default=1, help="folder depth counted (2 splits phone/)")
    ap.add_argument("--check", action="store_true", help="exit 1 on a circle or an upward include")
    ap.add_argument("--dot", action="store_true", help="print Graphviz instead")
    ap.add_argument("--why", nargs=2, metavar=("FROM", "TO"), help="list the includes behind one edge")
    args = ap.parse_args()

    folders, edges = read_graph(os.path.normpath(args.game), args.depth)
    if args.why:
        for rel, inc in edges.get(tuple(args.why), []):
            print(f"{rel}: game/{inc}")
        return 0
    if args.dot:
        print("digraph game {")
        for (a, b), incs in sorted(edges.items()):
            print(f'  "{a}" -> "{b}" [label={len(incs)}];')
        print("}")
        return 0

    print(f"{len(edges)} edges among {len(folders)} folders")
    for (a, b), incs in sorted(edges.items()):
        print(f"  {a} -> {b}  ({len(incs)})")
    found = circles(folders, edges)
    print(f"{len(found)} circle(s)")
    for comp in found:
        print("  " + " ".join(comp))
    bad = upward(edges)
    print(f"{len(bad)} edge(s) against the layer order")
    for a, b, incs in bad:
        print(f"  {a} -> {b}  ({len(incs)})")
        for rel, inc in incs:
            print(f"      {rel}: game/{inc}")
    if args.check and (found or bad):
        print("game/'s folders must lean one way: see docs/layers.md", file=sys.stderr)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
