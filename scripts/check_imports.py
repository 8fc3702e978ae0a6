"""The import rule of the scripts: no import circle among the modules in scripts/ (a module that
imports another, directly or through others, is never imported back by it)."""

import ast
import os


def local_imports(path, modules):
    """The modules of `modules` that the file imports, at any depth of its code."""
    with open(path) as f:
        tree = ast.parse(f.read(), path)
    found = set()
    for node in ast.walk(tree):
        if isinstance(node, ast.Import):
            found.update(alias.name.split(".")[0] for alias in node.names)
        elif isinstance(node, ast.ImportFrom) and node.module and node.level == 0:
            found.add(node.module.split(".")[0])
    return found & modules


def import_graph(folder):
    names = {n[:-3] for n in os.listdir(folder) if n.endswith(".py")}
    return {name: local_imports(os.path.join(folder, name + ".py"), names) for name in sorted(names)}


def cycles(graph):
    """Each import circle found, as a message naming the modules round it."""
    found, state = [], {}

    def visit(module, path):
        state[module] = "open"
        for target in sorted(graph.get(module, ())):
            if state.get(target) == "open":
                found.append("import circle among the scripts: " + " -> ".join(path[path.index(target):] + [target]))
            elif target not in state:
                visit(target, path + [target])
        state[module] = "done"

    for module in sorted(graph):
        if module not in state:
            visit(module, [module])
    return found


def check(root):
    return cycles(import_graph(os.path.join(root, "scripts")))
