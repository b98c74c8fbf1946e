#!/usr/bin/python3
"""Finds the controls of a running program on the accessibility bus (AT-SPI) by role and name,
and presses them, reads or sets their values, lists them or watches their changes.

Run it on the session bus of the program under test (tests/support/atspi/a11y_session.sh starts
a private one, with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 for Qt programs).

    zk_atspi.py [--app NAME] [--page TITLE] [--timeout S] list
    zk_atspi.py [...] press [--force] ROLE NAME # exit 3 when the control is disabled
    zk_atspi.py [...] states ROLE NAME          # its states, one line, sorted
    zk_atspi.py [...] value ROLE NAME
    zk_atspi.py [...] set-value ROLE NAME VALUE # waits until the control reports VALUE
    zk_atspi.py [...] wait ROLE NAME [--state S] [--gone]
    zk_atspi.py [...] watch [--count N]         # prints "ready", then one line per event

ROLE is an AT-SPI role name as `list` prints it ("push button", "check box", "radio button",
"slider", "spin button", "progress bar", "label", "image", "panel") or "*" for any role; NAME
is the accessible name, compared exactly. --app picks the application by its name (a Qt
program's application name, by default its executable's name); --page restricts the search to
the controls under a panel of that name (a skin page's title). Exit status: 0 done, 1 not
found or not reached within the timeout, 2 usage, 3 disabled.

Python tests may import it and call find(), press(), value(), set_value() and listing().
"""

import argparse
import sys
import time
import warnings

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

# The interface getters this uses are the ones every libatspi 2 offers; newer ones call them
# deprecated.
warnings.filterwarnings("ignore", category=DeprecationWarning)

EXIT_NOT_FOUND = 1
EXIT_USAGE = 2
EXIT_DISABLED = 3


class NotFound(Exception):
    pass


class Disabled(Exception):
    pass


def _role(acc):
    try:
        return acc.get_role_name()
    except GLib.Error:
        return "?"


def _name(acc):
    try:
        return acc.get_name() or ""
    except GLib.Error:
        return ""


def states(acc):
    """The names of the control's states, sorted."""
    try:
        state_set = acc.get_state_set()
    except GLib.Error:
        return []
    names = []
    for state in state_set.get_states():
        names.append(Atspi.StateType(state).value_nick)
    return sorted(names)


def _children(acc):
    try:
        count = acc.get_child_count()
    except GLib.Error:
        return []
    out = []
    for i in range(count):
        try:
            child = acc.get_child_at_index(i)
        except GLib.Error:
            continue
        if child is not None:
            out.append(child)
    return out


def _walk(acc, depth=0):
    yield acc, depth
    for child in _children(acc):
        yield from _walk(child, depth + 1)


def applications(app=None):
    desktop = Atspi.get_desktop(0)
    for candidate in _children(desktop):
        if app is None or _name(candidate) == app:
            yield candidate


def _scopes(app=None, page=None):
    for application in applications(app):
        if page is None:
            yield application
            continue
        for acc, _ in _walk(application):
            if _role(acc) == "panel" and _name(acc) == page:
                yield acc


def _matches(acc, role, name):
    return (role == "*" or _role(acc) == role) and _name(acc) == name


def find_now(role, name, app=None, page=None):
    """The first control with the role and name, or None."""
    for scope in _scopes(app, page):
        for acc, _ in _walk(scope):
            if _matches(acc, role, name):
                return acc
    return None


def _until(condition, timeout):
    deadline = time.monotonic() + timeout
    delay = 0.02
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            return result
        time.sleep(delay)
        delay = min(delay * 2, 0.25)


def find(role, name, app=None, page=None, timeout=10.0):
    """Waits up to `timeout` seconds for the control and returns it; raises NotFound."""
    acc = _until(lambda: find_now(role, name, app, page), timeout)
    if acc is None:
        raise NotFound(f"no {role} named {name!r}")
    return acc


def _is_enabled(acc):
    current = states(acc)
    return "enabled" in current and "sensitive" in current


def press(acc, force=False):
    """Runs the control's press action (or toggle, or click); raises Disabled unless forced."""
    if not force and not _is_enabled(acc):
        raise Disabled(f"{_role(acc)} {_name(acc)!r} is disabled")
    try:
        count = acc.get_n_actions()
    except GLib.Error:
        count = 0
    names = [acc.get_action_name(i) for i in range(count)]
    lowered = [n.lower() for n in names]
    for wanted in ("press", "click", "toggle", "activate"):
        if wanted in lowered:
            acc.do_action(lowered.index(wanted))
            return wanted
    raise NotFound(f"{_role(acc)} {_name(acc)!r} has no press action (actions: {names})")


def value(acc):
    number = acc.get_current_value()
    return int(number) if float(number).is_integer() else number


def set_value(acc, wanted, timeout=10.0):
    """Sets the value and waits until the control reports it; returns the value it reports."""
    if not _is_enabled(acc):
        raise Disabled(f"{_role(acc)} {_name(acc)!r} is disabled")
    acc.set_current_value(float(wanted))
    _until(lambda: value(acc) == wanted, timeout)
    return value(acc)


def listing(app=None, page=None):
    """One line per accessible object: depth, role, name, states, value (tab-separated)."""
    lines = []
    for scope in _scopes(app, page):
        for acc, depth in _walk(scope):
            shown = ""
            try:
                if acc.get_value_iface() is not None:
                    shown = str(value(acc))
            except GLib.Error:
                pass
            lines.append(
                "\t".join([str(depth), _role(acc), _name(acc), ",".join(states(acc)), shown])
            )
    return lines


def _describe(event):
    source = event.source
    return "\t".join(
        [event.type, _role(source), _name(source), str(event.detail1), str(event.detail2)]
    )


def watch(count, timeout):
    """Prints "ready", then one line per event of interest, until `count` events or timeout."""
    seen = [0]
    loop = GLib.MainLoop()

    def on_event(event):
        print(_describe(event), flush=True)
        seen[0] += 1
        if count and seen[0] >= count:
            loop.quit()

    listener = Atspi.EventListener.new(on_event)
    for kind in (
        "object:state-changed",
        "object:property-change:accessible-name",
        "object:property-change:accessible-description",
        "object:property-change:accessible-value",
        "object:value-changed",
        "object:children-changed",
        "focus:",
    ):
        listener.register(kind)
    GLib.timeout_add(int(timeout * 1000), loop.quit)
    print("ready", flush=True)
    loop.run()
    return 0 if not count or seen[0] >= count else EXIT_NOT_FOUND


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--app", help="application name")
    parser.add_argument("--page", help="name of the panel (skin page) to search in")
    parser.add_argument("--timeout", type=float, default=10.0, help="seconds to wait")
    commands = parser.add_subparsers(dest="command", required=True)
    commands.add_parser("list")
    for command in ("press", "states", "value"):
        sub = commands.add_parser(command)
        sub.add_argument("role")
        sub.add_argument("name")
        if command == "press":
            sub.add_argument(
                "--force", action="store_true", help="run the action even on a disabled control"
            )
    sub = commands.add_parser("set-value")
    sub.add_argument("role")
    sub.add_argument("name")
    sub.add_argument("value", type=int)
    sub = commands.add_parser("wait")
    sub.add_argument("role")
    sub.add_argument("name")
    sub.add_argument("--state", help="wait until the control has this state")
    sub.add_argument("--gone", action="store_true", help="wait until no such control is listed")
    sub = commands.add_parser("watch")
    sub.add_argument("--count", type=int, default=0, help="stop after this many events")
    args = parser.parse_args(argv)

    try:
        if args.command == "list":
            lines = _until(lambda: listing(args.app, args.page), args.timeout)
            print("\n".join(lines))
            return 0 if lines else EXIT_NOT_FOUND
        if args.command == "watch":
            return watch(args.count, args.timeout)
        if args.command == "wait" and args.gone:
            gone = _until(
                lambda: find_now(args.role, args.name, args.app, args.page) is None, args.timeout
            )
            return 0 if gone else EXIT_NOT_FOUND
        acc = find(args.role, args.name, args.app, args.page, args.timeout)
        if args.command == "press":
            print(press(acc, args.force))
        elif args.command == "states":
            print(",".join(states(acc)))
        elif args.command == "value":
            print(value(acc))
        elif args.command == "set-value":
            reported = set_value(acc, args.value, args.timeout)
            print(reported)
            return 0 if reported == args.value else EXIT_NOT_FOUND
        elif args.command == "wait":
            if args.state:
                reached = _until(lambda: args.state in states(acc), args.timeout)
                return 0 if reached else EXIT_NOT_FOUND
        return 0
    except NotFound as error:
        print(error, file=sys.stderr)
        return EXIT_NOT_FOUND
    except Disabled as error:
        print(error, file=sys.stderr)
        return EXIT_DISABLED
    except GLib.Error as error:
        print(f"AT-SPI: {error.message}", file=sys.stderr)
        return EXIT_NOT_FOUND


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
