#!/usr/bin/env python3
"""Fails when the build's target graph has a cycle.

usage: python3 scripts/check-library-graph.py BUILD_FOLDER

Asks CMake for the graph of the configured build folder (cmake --graphviz)
and looks for strongly connected groups of targets. A cycle between static
libraries links (CMake repeats them on the link line), but it hides which
library stands on which: every group found is printed with its edges, and
the script exits with status 1.
"""
import collections
import re
import subprocess
import sys
import tempfile
from pathlib import Path


def read_graph(build):
    with tempfile.TemporaryDirectory() as folder:
        dot = Path(folder) / "targets.dot"
        subprocess.run(["cmake", f"--graphviz={dot}", str(build)], check=True,
                       stdout=subprocess.DEVNULL)
        text = dot.read_text()
    names = dict(re.findall(r'^\s*"(node\d+)" \[ label = "([^"]+)"', text, re.M))
    edges = collections.defaultdict(set)
    for a, b in re.findall(r'^\s*"(node\d+)" -> "(node\d+)"', text, re.M):
        # A program whose post-build step names its own file (the test
        # discovery, the copy into the bundle) shows as an edge to itself.
        if a != b:
            edges[names[a]].add(names[b])
    return set(names.values()), edges


def cycles(nodes, edges):
    """Tarjan's strongly connected components of more than one target."""
    index, low, stack, on_stack, found = {}, {}, [], set(), []
    counter = [0]

    def visit(v):
        index[v] = low[v] = counter[0]
        counter[0] += 1
        stack.append(v)
        on_stack.add(v)
        for w in edges.get(v, ()):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on_stack:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on_stack.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                found.append(sorted(group))

    sys.setrecursionlimit(10000)
    for v in sorted(nodes):
        if v not in index:
            visit(v)
    return found


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    nodes, edges = read_graph(sys.argv[1])
    found = cycles(nodes, edges)
    for group in found:
        members = set(group)
        print("library cycle:", " ".join(group))
        for a in group:
            for b in sorted(edges.get(a, ()) & members):
                print(f"    {a} -> {b}")
    if found:
        return 1
    print(f"library graph: {len(nodes)} targets, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
