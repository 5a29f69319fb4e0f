#!/usr/bin/python3
"""What the program shows, read through AT-SPI: under Wayland no outside tool
may read another program's window, but a screen reader may.

Usage: atspi_probe.py APP QUERY [ARGS]
  APP    the application's name on the accessibility bus (its program name)
  QUERY  windows          one line per window of the program that is showing:
                          its role and name
         focus            the role and name of the control with the keyboard focus
         text NAME        the text of the text box called NAME
         menu TITLE       the items of the menu bar's menu TITLE, one a line,
                          when that menu is open; nothing when it is closed
         values TABLE     the Value column of the table called TABLE, one cell a line
Prints the answer; exits 1 when the program or the control is not there.
"""

import sys
import time

import pyatspi

ROLES = {
    pyatspi.ROLE_TEXT: "text",
    pyatspi.ROLE_ENTRY: "text",
    pyatspi.ROLE_PUSH_BUTTON: "button",
    pyatspi.ROLE_RADIO_BUTTON: "option",
    pyatspi.ROLE_COMBO_BOX: "combo",
    pyatspi.ROLE_TABLE: "table",
    pyatspi.ROLE_FRAME: "frame",
    pyatspi.ROLE_WINDOW: "window",
    pyatspi.ROLE_DIALOG: "dialog",
    pyatspi.ROLE_FILE_CHOOSER: "dialog",
    pyatspi.ROLE_MENU: "menu",
    pyatspi.ROLE_POPUP_MENU: "menu",
}


def role(acc):
    return ROLES.get(acc.getRole(), acc.getRoleName().replace(" ", "-"))


# One look, about a second: the script asks again while it waits.
def find_app(name, seconds=1):
    for _ in range(int(seconds * 10)):
        for app in pyatspi.Registry.getDesktop(0):
            if app is not None and app.name == name:
                return app
        time.sleep(0.1)
    print("%s is not on the accessibility bus" % name)
    sys.exit(1)


def showing(acc):
    return acc.getState().contains(pyatspi.STATE_SHOWING)


def walk(acc):
    """Every accessible below acc, except the cells of tables and lists."""
    yield acc
    if acc.getRole() in (pyatspi.ROLE_TABLE, pyatspi.ROLE_LIST, pyatspi.ROLE_TREE_TABLE):
        return
    for i in range(acc.childCount):
        child = acc.getChildAtIndex(i)
        if child is not None:
            yield from walk(child)


def windows(app):
    return [app.getChildAtIndex(i) for i in range(app.childCount)
            if app.getChildAtIndex(i) is not None and showing(app.getChildAtIndex(i))]


def one(app, wanted_role, name):
    found = [acc for window in windows(app) for acc in walk(window)
             if role(acc) == wanted_role and acc.name == name]
    if len(found) != 1:
        print("%d controls of role %s called %r" % (len(found), wanted_role, name))
        sys.exit(1)
    return found[0]


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    app = find_app(sys.argv[1])
    query, args = sys.argv[2], sys.argv[3:]
    if query == "windows":
        for window in windows(app):
            print("%s %s" % (role(window), window.name))
    elif query == "focus":
        for window in windows(app):
            for acc in walk(window):
                if acc.getState().contains(pyatspi.STATE_FOCUSED):
                    print("%s %s" % (role(acc), acc.name))
                    return
        print("nothing has the focus")
        sys.exit(1)
    elif query == "text" and len(args) == 1:
        text = one(app, "text", args[0]).queryText()
        print(text.getText(0, text.characterCount))
    elif query == "menu" and len(args) == 1:
        title = one(app, "menu-item", args[0])
        for i in range(title.childCount):
            popup = title.getChildAtIndex(i)
            if popup is not None and showing(popup):
                for k in range(popup.childCount):
                    item = popup.getChildAtIndex(k)
                    if item is not None and item.getRole() == pyatspi.ROLE_MENU_ITEM:
                        print(item.name)
    elif query == "values" and len(args) == 1:
        table = one(app, "table", args[0]).queryTable()
        for row in range(table.nRows):
            print(table.getAccessibleAt(row, 1).name)
    else:
        print(__doc__)
        sys.exit(2)


if __name__ == "__main__":
    main()
