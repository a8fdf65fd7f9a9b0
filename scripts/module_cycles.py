#!/usr/bin/env python3
"""Lists the cycles among the source modules of src/ (a header and its .cpp count as one
module): a module that includes another which includes it back, directly or through others.
Exits 1 when there is any."""
import os
import re
import sys

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "src")
include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
edges = {}
for folder, _, files in os.walk(root):
    for name in files:
        if not name.endswith((".h", ".cpp")):
            continue
        path = os.path.join(folder, name)
        module = os.path.splitext(os.path.relpath(path, root))[0]
        with open(path, encoding="utf-8") as f:
            targets = {os.path.splitext(t)[0] for t in include.findall(f.read())}
        edges.setdefault(module, set()).update(t for t in targets if t != module)

cycles, state, stack = [], {}, []

def visit(m):
    state[m] = 1
    stack.append(m)
    for n in sorted(edges.get(m, ())):
        if n not in edges:
            continue
        if state.get(n) == 1:
            cycles.append(stack[stack.index(n):] + [n])
        elif n not in state:
            visit(n)
    stack.pop()
    state[m] = 2

for m in sorted(edges):
    if m not in state:
        visit(m)
for c in cycles:
    print(" -> ".join(c))
print(f"{len(edges)} modules, {len(cycles)} cycles")
sys.exit(1 if cycles else 0)
