#!/usr/bin/python3
# Does what a screen reader or a switch-access tool does with a program's button: finds it
# through the accessibility bus, by the program's name and the button's, and presses it.
# Prints the button's name, its description and whether it shows pressed, one per line; with
# "held", waits until the button shows pressed after the press and prints that as well.
#
#   press_by_name.py PROGRAM BUTTON [held]

import sys
import time

import pyatspi


def find(program, name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is None or app.name != program:
            continue
        button = pyatspi.findDescendant(
            app, lambda a: a.getRole() == pyatspi.ROLE_PUSH_BUTTON and a.name == name)
        if button is not None:
            return button
    return None


def states(button):
    held = button.getState().contains(pyatspi.STATE_PRESSED)
    return "pressed" if held else "not pressed"


def main():
    program, name = sys.argv[1], sys.argv[2]
    deadline = time.monotonic() + 60
    button = find(program, name)
    while button is None and time.monotonic() < deadline:
        time.sleep(0.2)
        button = find(program, name)
    if button is None:
        print("no button %r in %r" % (name, program), file=sys.stderr)
        return 1
    print(button.name)
    print(button.description)
    print(states(button))
    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("press") if "press" in names else 0)
    if sys.argv[3:] == ["held"]:
        # Shown once the program has told the bus that the button holds its keys.
        deadline = time.monotonic() + 60
        while states(button) == "not pressed" and time.monotonic() < deadline:
            time.sleep(0.1)
        print(states(button))
    return 0


sys.exit(main())
