#!/usr/bin/python3
"""Fails when a source file includes from a folder that is not below its own
(sideways or up), when a front end reaches past the engine into the folders
under it, or when a Qt Gui, Widgets or PrintSupport header is included
outside app/ and platform/widgets/. Names each offending file and line.

Usage: check_layers.py SOURCE_ROOT QT_INCLUDE_DIR...
The include dirs are those of Qt's Widgets target; the headers of the QtGui,
QtWidgets and QtPrintSupport folders among them are the widget headers.
"""
import os
import re
import sys

# Each folder may include from its own and from folders of a lower rank.
RANKS = {
    "app": 5, "cli": 5,
    "engine": 4,
    "cvops": 3,
    "link": 2, "table": 2,
    "core": 1,
    "platform": 0, "editions": 0,
}
WIDGETS_ALLOWED = ("app/", "platform/widgets/")
# The front ends come in through the engine alone: besides it, only the value
# types of core/, the platform's adapters and the edition's texts.
FACADE = {"app": ("engine", "core", "platform", "editions"), "cli": ("engine", "core", "platform", "editions")}
GUI_MODULES = ("QtGui", "QtWidgets", "QtPrintSupport")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def widget_headers(include_dirs):
    headers = set()
    for d in include_dirs:
        if os.path.basename(d.rstrip("/")) in GUI_MODULES and os.path.isdir(d):
            module = os.path.basename(d.rstrip("/"))
            for name in os.listdir(d):
                headers.add(name)
                headers.add(module + "/" + name)
    return headers


def check(root, widgets):
    problems = []
    for folder in sorted(RANKS):
        top = os.path.join(root, folder)
        for dirpath, _, files in os.walk(top):
            for name in sorted(files):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(dirpath, name)
                rel = os.path.relpath(path, root)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for number, line in enumerate(f, 1):
                        m = INCLUDE.match(line)
                        if not m:
                            continue
                        quoted, target = m.group(1) == '"', m.group(2)
                        where = "%s:%d: " % (rel, number)
                        if quoted and "/" in target:
                            other = target.split("/", 1)[0]
                            if other in RANKS and other != folder and RANKS[other] >= RANKS[folder]:
                                way = "sideways" if RANKS[other] == RANKS[folder] else "up"
                                problems.append(where + "includes %s from %s/, %s of %s/"
                                                % (target, other, way, folder))
                            elif other in RANKS and folder in FACADE and other != folder \
                                    and other not in FACADE[folder]:
                                problems.append(where + "includes %s from %s/, past the engine: %s/ reaches "
                                                "only %s/" % (target, other, folder, "/, ".join(FACADE[folder])))
                        elif not quoted and target in widgets and not rel.startswith(WIDGETS_ALLOWED):
                            problems.append(where + "includes the widget header <%s> outside app/ and "
                                            "platform/widgets/" % target)
    return problems


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    widgets = widget_headers(sys.argv[2:])
    if not widgets:
        print("no Qt Gui or Widgets headers found in the include dirs given", file=sys.stderr)
        return 2
    problems = check(sys.argv[1], widgets)
    for p in problems:
        print(p)
    print("%d include%s against the layers" % (len(problems), "" if len(problems) == 1 else "s"))
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
