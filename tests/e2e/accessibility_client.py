"""A screen reader's view of VelmorWrapper, through AT-SPI.

session: finds the window, starts the server from the menu, types a command into the entry named
"Command", presses "Send", and reads the last line of the console back.
flood: listens to the console's text-inserted events while the server floods it, and checks that
they come a few times a second at most, small, and that the last one reaches the end of the text.
Every step polls until its condition holds or its time runs out."""
import sys
import time

import pyatspi
from gi.repository import GLib

COMMAND = "say read back by a screen reader"
ANSWER = "[Server] read back by a screen reader"


WINDOW = None


def dump(node, depth=0):
    """The accessibility tree under node, one line per element, for the log of a failed run."""
    try:
        print(f"{'  ' * depth}{node.getRoleName()} {node.name!r}", file=sys.stderr)
        for child in node:
            if child is not None and depth < 12:
                dump(child, depth + 1)
    except Exception as error:  # a node that went away while we read it
        print(f"{'  ' * depth}({error})", file=sys.stderr)


def fail(message):
    print(f"[e2e] FAILED: {message}", file=sys.stderr)
    if WINDOW is not None:
        dump(WINDOW)
    sys.exit(1)


def wait_for(what, probe, seconds=30):
    deadline = time.monotonic() + seconds
    while True:
        try:
            result = probe()
        except Exception as error:  # the tree may change under us; try again
            print(f"[e2e] ({what}: {error})", file=sys.stderr)
            result = None
        if result:
            return result
        if time.monotonic() > deadline:
            fail(f"timed out waiting for {what}")
        time.sleep(0.2)


def find(root, predicate):
    """The first element under root, depth first, for which predicate holds."""
    for child in root:
        if child is None:
            continue
        if predicate(child):
            return child
        found = find(child, predicate)
        if found is not None:
            return found
    return None


PROGRAM_PID = None


def main_window():
    """The program's window; the program is told by its process, as one that has just ended may
    still be listed for a while."""
    desktop = pyatspi.Registry.getDesktop(0)
    for application in desktop:
        if application is None or application.get_process_id() != PROGRAM_PID:
            continue
        for window in application:
            if window is not None and window.name == "VelmorWrapper" and window.getRole() == pyatspi.ROLE_FRAME:
                return window
    return None


def named(window, name, roles):
    return find(window, lambda node: node is not None and node.name == name and node.getRole() in roles)


def lines_of(console):
    """The console's lines from the end backward, read line by line through AT-SPI."""
    text = console.queryText()
    offset = text.characterCount
    while offset > 0:
        line, start, _end = text.getTextAtOffset(offset - 1, pyatspi.TEXT_BOUNDARY_LINE_START)
        yield line.rstrip("\r\n")
        offset = start


def last_line_but_heartbeats(console):
    for line in lines_of(console):
        if not line.startswith("Heartbeat:"):
            return line
    return None


def press(node):
    action = node.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "Press", "click", "activate"):
            return action.doAction(i)
    return action.doAction(0)


def session():
    global WINDOW
    window = WINDOW = wait_for("the main window in the accessibility tree", main_window)
    print("[e2e] found the window")
    console = wait_for("the console", lambda: named(window, "Console", (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)))
    state = console.getState()
    if not state.contains(pyatspi.STATE_ENABLED) or state.contains(pyatspi.STATE_EDITABLE):
        fail("the console is reported as an enabled, read-only text")
    entry = wait_for("the entry named Command", lambda: named(window, "Command", (pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY)))
    send = wait_for("the button named Send", lambda: named(window, "Send", (pyatspi.ROLE_PUSH_BUTTON,)))

    start = wait_for("the Start Server item", lambda: named(window, "Start Server", (pyatspi.ROLE_MENU_ITEM,)))
    press(start)
    wait_for("the server's banner in the console",
             lambda: any(line.startswith("Server ready.") for line in lines_of(console)))
    print("[e2e] the server runs; its banner is in the console")

    entry.queryEditableText().setTextContents(COMMAND)
    wait_for("the command in the entry", lambda: entry.queryText().getText(0, -1) == COMMAND)
    press(send)
    wait_for(f"{ANSWER!r} as the last line of the console", lambda: last_line_but_heartbeats(console) == ANSWER)
    print(f"[e2e] last line read through AT-SPI: {ANSWER}")


# The program tells new output four times a second; a coarse timer may fire a little early.
MOST_EVENTS_PER_SECOND = 5
ANNOUNCED_CHARS = 16 * 1024
FLOOD_END = "flood over"


def flood():
    global WINDOW
    events = []

    def on_insert(event):
        if event.source is not None and event.source.name == "Console":
            events.append((event.detail1, event.detail2, len(event.any_data or "")))

    state = {"started": None, "flood_seen": None, "outcome": None}
    deadline = time.monotonic() + 180

    def step():
        try:
            if time.monotonic() > deadline:
                state["outcome"] = "timed out"
            elif state["started"] is None:
                global WINDOW
                WINDOW = main_window()
                start = WINDOW and named(WINDOW, "Start Server", (pyatspi.ROLE_MENU_ITEM,))
                if start:
                    state["console"] = named(WINDOW, "Console", (pyatspi.ROLE_TEXT,))
                    # Listen only once the program is up: a listener that arrives while it starts
                    # may be missed by Qt, whose list of listeners is read then.
                    pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
                    state["started"] = time.monotonic()
                    press(start)
            elif state["flood_seen"] is None:
                if next(lines_of(state["console"]), None) == FLOOD_END:
                    state["flood_seen"] = time.monotonic()
            elif events and sum(events[-1][:2]) == state["console"].queryText().characterCount:
                state["outcome"] = "done"
        except Exception as error:  # the tree may change under us; try again
            print(f"[e2e] ({error})", file=sys.stderr)
        if state["outcome"]:
            pyatspi.Registry.stop()
            return False
        return True

    GLib.timeout_add(200, step)
    pyatspi.Registry.start()
    if state["outcome"] != "done":
        stage = "the window" if state["started"] is None else "the flood's end" if state["flood_seen"] is None \
            else "the last event"
        fail(f"flood: {state['outcome']} waiting for {stage}; {len(events)} events")
    seconds = state["flood_seen"] - state["started"]
    print(f"[e2e] {len(events)} text-inserted events over a {seconds:.1f} s flood")
    if len(events) < 2 or len(events) > seconds * MOST_EVENTS_PER_SECOND + 2:
        fail(f"{len(events)} events in {seconds:.1f} s: expected a few a second")
    if any(length > ANNOUNCED_CHARS or text_length != length for _position, length, text_length in events):
        fail("an event carried more text than a screen reader can use, or a length that is not its text's")


if __name__ == "__main__":
    # Usage: accessibility_client.py session|flood PROGRAM_PID
    PROGRAM_PID = int(sys.argv[2])
    {"session": session, "flood": flood}[sys.argv[1]]()
