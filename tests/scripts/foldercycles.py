"""No circle between the folders of src/: the include edges from folder to
folder (src/<a>/... including "<b>/...") form no cycle. A folder is a top
folder of src/, except that a feature unit's folder (<feature>/.../unit) is one
of its own: the units stand above the session, which stands above the
features, so a unit counted with its feature would close a circle that the
layers (layers.py) do not have.

  foldercycles.py SRC           prints each cycle; exits 1 when there is one
  foldercycles.py SRC --edges   prints every edge with its count of includes first"""
import os
import re
import sys
from collections import defaultdict


def folder(path):
    parts = path.split('/')
    if 'unit' in parts[:-1]:
        return '/'.join(parts[:parts.index('unit') + 1])
    return parts[0]


def edges(src):
    found = defaultdict(int)
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith(('.h', '.cpp')):
                continue
            full = os.path.join(root, name)
            rel = os.path.relpath(full, src)
            with open(full, encoding='utf-8', errors='replace') as f:
                for line in f:
                    m = re.match(r'\s*#\s*include\s+"([^"]+)"', line)
                    if m and os.path.exists(os.path.join(src, m.group(1))):
                        a, b = folder(rel), folder(m.group(1))
                        if a != b:
                            found[(a, b)] += 1
    return found


def cycles(graph):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on, groups = {}, {}, [], set(), []

    def visit(v):
        index[v] = low[v] = len(index)
        stack.append(v)
        on.add(v)
        for w in sorted(graph[v]):
            if w not in index:
                visit(w)
                low[v] = min(low[v], low[w])
            elif w in on:
                low[v] = min(low[v], index[w])
        if low[v] == index[v]:
            group = []
            while True:
                w = stack.pop()
                on.discard(w)
                group.append(w)
                if w == v:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for v in sorted(graph):
        if v not in index:
            visit(v)
    return groups


def main(src, show_edges):
    found = edges(src)
    graph = defaultdict(set)
    for a, b in found:
        graph[a].add(b)
        graph[b]
    if show_edges:
        for (a, b), count in sorted(found.items()):
            print(f'{a} -> {b} ({count})')
    groups = cycles(graph)
    for group in groups:
        print('folders in a circle: ' + ', '.join(group))
        for a, b in sorted(found):
            if a in group and b in group:
                print(f'  {a} -> {b} ({found[(a, b)]})')
    return 1 if groups else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1], '--edges' in sys.argv[2:]))
