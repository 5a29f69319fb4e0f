#!/usr/bin/python3
"""The program as a screen reader sees it, through AT-SPI.

Usage: atspi_check.py APP EDITION CHECK [ARGS]
  APP      the application's name on the accessibility bus (its program name)
  EDITION  en or de
  CHECK    names                every control a person works with is named,
                                each name once per role, as written out below
           loaded               a value cell's description after a load
           progress ROWS SECS   the progress display of a read all of ROWS
                                rows: its name and value (waits SECS for it)
           marks ROWS           every value cell after that read all: its
                                text and the description of its mark
Prints what it found; exits 1 on the first check that fails.
"""

import sys
import time

import pyatspi

# The roles whose every control needs a name of its own.
NAMED_ROLES = {
    pyatspi.ROLE_TEXT: "text box",
    pyatspi.ROLE_ENTRY: "text box",
    pyatspi.ROLE_PASSWORD_TEXT: "text box",
    pyatspi.ROLE_RADIO_BUTTON: "option button",
    pyatspi.ROLE_COMBO_BOX: "combo box",
    pyatspi.ROLE_TABLE: "table",
    pyatspi.ROLE_PUSH_BUTTON: "push button",
}

# What each edition's controls are called, per role; the labels' own texts,
# blanks included (" Lokname" begins with one, the English port buttons end
# in one).
EXPECTED = {
    "en": {
        "text box": ["loconame", "filename", "CV", "Value", "binary", "COM port"],
        "option button": ["Value", "binary"],
        "combo box": ["COM port"],
        "table": ["CV table"],
        "push button": ["File open", "read all CV", "write all CV", "read single CV", "write single CV",
                        "Reset", "search Interface ", "use Interface "],
    },
    "de": {
        "text box": [" Lokname", "Dateiname", "CV", "Wert", "binär", "COM-Port"],
        "option button": ["Wert", "binär"],
        "combo box": ["COM-Port"],
        "table": ["CV-Tabelle"],
        "push button": ["Datei öffnen", "Lesen aller CV", "Schreiben aller CV", "Lesen Einer CV", "Schreiben Einer CV",
                        "Zurücksetzen", "Schnittstelle suchen", "Schnittstelle verwenden"],
    },
}
# The one text box no label beside it names: the port list's text field.
PORT_LIST = {"en": "COM port", "de": "COM-Port"}
TABLE = {"en": "CV table", "de": "CV-Tabelle"}
FROM_FILE = {"en": "From the file, not read or written yet",
             "de": "Aus der Datei, noch nicht gelesen oder geschrieben"}
PROGRESS = {"en": "Sending to the interface...", "de": "Senden an die Schnittstelle..."}


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def find_app(name, seconds=10):
    for _ in range(int(seconds * 10)):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in desktop:
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    fail("%s is not on the accessibility bus" % name)


def walk(acc, depth=0):
    """Every accessible below acc, except the insides of tables and lists
    (their cells and entries are not controls of their own)."""
    yield acc, depth
    if acc.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE):
        return
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child, depth + 1)


def labelled_by(acc):
    names = []
    for relation in acc.getRelationSet():
        if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
            for i in range(relation.getNTargets()):
                names.append(relation.getTarget(i).name)
    return names


def check_names(app, edition):
    found = {kind: [] for kind in EXPECTED[edition]}
    failures = []
    for acc, depth in walk(app):
        kind = NAMED_ROLES.get(acc.getRole())
        if kind is None:
            continue
        name = acc.name
        showing = acc.getState().contains(pyatspi.STATE_SHOWING)
        print("  %-14s %-28r %s" % (kind, name, "" if showing else "(hidden)"))
        if not name.strip():
            failures.append("a %s has no name" % kind)
        found[kind].append(name)
        # A box named by the label beside it says so (its label is its
        # buddy); the panel's frame labels its boxes too.
        if kind == "text box" and name != PORT_LIST[edition] and name.strip():
            labels = labelled_by(acc)
            if name not in labels:
                failures.append("text box %r is labelled by %r, not by its label" % (name, labels))
    for kind, names in found.items():
        for name in sorted(set(names)):
            if names.count(name) > 1:
                failures.append("%d controls of role %s share the name %r" % (names.count(name), kind, name))
        if sorted(names) != sorted(EXPECTED[edition][kind]):
            failures.append("%s names %r, expected %r" % (kind, sorted(names), sorted(EXPECTED[edition][kind])))
    if failures:
        fail("; ".join(failures))
    print("PASS: every control named, no name twice in one role")


def value_column(app, edition):
    tables = [acc for acc, _ in walk(app) if acc.getRole() == pyatspi.ROLE_TABLE and acc.name == TABLE[edition]]
    if len(tables) != 1:
        fail("expected one table named %r, found %d" % (TABLE[edition], len(tables)))
    return tables[0].queryTable()


def check_loaded(app, edition):
    table = value_column(app, edition)
    cell = table.getAccessibleAt(0, 1)
    print("  row 1 value %r: %r" % (cell.name, cell.description))
    if cell.description != FROM_FILE[edition]:
        fail("a loaded value cell is described as %r, expected %r" % (cell.description, FROM_FILE[edition]))
    print("PASS: a loaded value cell tells it comes from the file")


def check_progress(app, edition, rows, seconds):
    """Waits for the progress display while the table is sent."""
    expected_max = 4 + 4 * rows  # the preamble and one frame a row
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        app.clearCache()
        for i in range(app.childCount):
            window = app.getChildAtIndex(i)
            if window is None or window.getRole() != pyatspi.ROLE_DIALOG:
                continue
            bars = [acc for acc, _ in walk(window) if acc.getRole() == pyatspi.ROLE_PROGRESS_BAR]
            if not bars:
                continue
            bar = bars[0]
            value = bar.queryValue()
            print("  dialog %r, bar %r: %s of %s..%s"
                  % (window.name, bar.name, value.currentValue, value.minimumValue, value.maximumValue))
            if window.name != PROGRESS[edition] or bar.name != PROGRESS[edition]:
                fail("progress display named %r, its bar %r; expected %r"
                     % (window.name, bar.name, PROGRESS[edition]))
            if value.minimumValue != 0 or value.maximumValue != expected_max:
                fail("progress bar runs from %s to %s, expected 0 to %d"
                     % (value.minimumValue, value.maximumValue, expected_max))
            if not 0 < value.currentValue <= expected_max:
                fail("progress bar stands at %s" % value.currentValue)
            print("PASS: the progress display is named and tells its value")
            return
        time.sleep(0.05)
    fail("no progress display with a progress bar within %s s" % seconds)


def check_marks(app, edition, rows):
    """The fixture: row r holds CV (97 r) mod 1024, the file's value (7 r) mod
    256; the decoder holds the same value in even rows and (13 r + 5) mod 256
    in odd ones."""
    table = value_column(app, edition)
    if table.nRows != rows:
        fail("the table shows %d rows, expected %d" % (table.nRows, rows))
    # Two cells written out: one that differs from the file, one that does not.
    written_out = {
        "en": {0: ("18", "Read from the decoder: 18; file: 7"),
               1: ("14", "Read from the decoder: 14, as in the file")},
        "de": {0: ("18", "Vom Decoder gelesen: 18; Datei: 7"),
               1: ("14", "Vom Decoder gelesen: 14, wie in der Datei")},
    }[edition]
    same, different = {
        "en": ("Read from the decoder: {d}, as in the file", "Read from the decoder: {d}; file: {f}"),
        "de": ("Vom Decoder gelesen: {d}, wie in der Datei", "Vom Decoder gelesen: {d}; Datei: {f}"),
    }[edition]
    for row in range(rows):
        r = row + 1
        file_value = (7 * r) % 256
        decoder = file_value if r % 2 == 0 else (13 * r + 5) % 256
        template = same if decoder == file_value else different
        expected = (str(decoder), template.format(d=decoder, f=file_value))
        if row in written_out and written_out[row] != expected:
            fail("the fixture's formula disagrees with the written-out row %d" % r)
        cell = table.getAccessibleAt(row, 1)
        if row < 3:
            print("  row %d value %r: %r" % (r, cell.name, cell.description))
        # A standard CV's meaning leads on a line of its own; the mark is the last line.
        if (cell.name, cell.description.split("\n")[-1]) != expected:
            fail("row %d: value %r described as %r, expected %r described as %r"
                 % (r, cell.name, cell.description, expected[0], expected[1]))
    print("PASS: all %d value cells describe their mark" % rows)


def main():
    if len(sys.argv) < 4 or sys.argv[2] not in EXPECTED:
        print(__doc__)
        sys.exit(2)
    app = find_app(sys.argv[1])
    edition, check = sys.argv[2], sys.argv[3]
    if check == "names":
        check_names(app, edition)
    elif check == "loaded":
        check_loaded(app, edition)
    elif check == "progress":
        check_progress(app, edition, int(sys.argv[4]), float(sys.argv[5]))
    elif check == "marks":
        check_marks(app, edition, int(sys.argv[4]))
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
