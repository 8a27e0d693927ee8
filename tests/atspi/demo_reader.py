#!/usr/bin/python3
"""A screen reader's view of the demo, through AT-SPI (libatspi by GObject
introspection, as Debian's screen readers use it).

    demo_reader.py SAMPLE_DATABASE

The demo runs on the same display and D-Bus session, with the accessibility
bus switched on. This client finds the demo's data grid among the desktop's
applications, gives it the keyboard focus, then presses Down with real key
events (synthesised by the accessibility registry on the X server) and,
after each key, reads the text of the cell the last focus event named. Each
text must be the record the grid shows at that place: the NAME of the
record at that position of the sample table, read from the database file.
It presses more keys than the grid has rows, so that the record window
scrolls under the cursor, and reads as screen readers do: a name once read
is kept until the demo says it changed. Last, that the grid sits on the
page its tab names and that the cursor's row has the header "Current".
Prints one line per check and exits 0 when all
held, 1 when one failed, 2 when the grid was never found.
"""
import sqlite3
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

GRID_NAME = "DBGridView1"
DOWN = 0xFF54  # XK_Down
FAILURES = []


class KeptNames:
    """What the reader knows of each object: a screen reader keeps the name
    it read of an object (by its path) and reads it again only when the
    application says it changed: a name change of the object, or a change
    of the table it is in (its model, rows or children). A cell that shows
    another record under the same object, without a word, is heard with the
    text it had."""

    TABLE_CHANGES = ("object:model-changed", "object:row-inserted", "object:row-deleted",
                     "object:row-reordered", "object:children-changed")

    def __init__(self):
        self.kept = {}  # path -> (path of its table, name)
        self.listener = Atspi.EventListener.new(self.on_event)
        self.listener.register("object:property-change:accessible-name")
        for kind in self.TABLE_CHANGES:
            self.listener.register(kind)

    def on_event(self, event):
        try:
            path = event.source.path
        except (GLib.Error, AttributeError):
            return
        if event.type.startswith("object:property-change"):
            self.kept.pop(path, None)
        else:
            self.kept = {p: v for p, v in self.kept.items() if v[0] != path}

    def name(self, node):
        if node.path not in self.kept:
            parent = node.get_parent()
            self.kept[node.path] = (parent.path if parent is not None else "", node.get_name())
        return self.kept[node.path][1]


def check(ok, what):
    print(("ok: " if ok else "FAILED: ") + what, flush=True)
    if not ok:
        FAILURES.append(what)


def pump(seconds):
    """Lets libatspi take the events that arrived."""
    end = time.monotonic() + seconds
    ctx = GLib.MainContext.default()
    while time.monotonic() < end:
        while ctx.iteration(False):
            pass
        time.sleep(0.01)


# Roles whose children hold no other controls: a table's children are its
# cells, which the search need not visit.
LEAVES = (Atspi.Role.TABLE, Atspi.Role.TABLE_CELL, Atspi.Role.SCROLL_BAR)


def find(node, pred, depth=0):
    if node is None or depth > 12:
        return None
    try:
        if pred(node):
            return node
        if node.get_role() in LEAVES:
            return None
        for i in range(node.get_child_count()):
            hit = find(node.get_child_at_index(i), pred, depth + 1)
            if hit is not None:
                return hit
    except GLib.Error:
        return None
    return None


def role(node):
    try:
        return node.get_role()
    except GLib.Error:
        return None


def focused_cell(grid, rows, cols):
    for r in range(rows):
        for c in range(cols):
            cell = Atspi.Table.get_accessible_at(grid, r, c)
            if cell is not None and cell.get_state_set().contains(Atspi.StateType.FOCUSED):
                return cell
    return None


def is_grid(node):
    return node.get_role() == Atspi.Role.TABLE and node.get_name() == GRID_NAME


def main():
    Atspi.init()
    focused = []

    # The objects that gained the focus, in order. (The one that lost it
    # may be gone already: a cell of a row that scrolled away.)
    def on_focus(event):
        if event.detail1 == 1:
            focused.append(event.source)

    listener = Atspi.EventListener.new(on_focus)
    listener.register("object:state-changed:focused")
    reader = KeptNames()

    grid = None
    deadline = time.monotonic() + 30
    while grid is None and time.monotonic() < deadline:
        desktop = Atspi.get_desktop(0)
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            grid = find(app, is_grid) if app is not None else None
            if grid is not None:
                break
        if grid is None:
            pump(0.2)
    if grid is None:
        print("the data grid %s was not found on the desktop" % GRID_NAME, flush=True)
        return 2
    # The demo made its sample table before it showed the grid.
    names = [r[0] for r in sqlite3.connect(sys.argv[1]).execute('SELECT NAME FROM "ANIMALS.DBF" ORDER BY rowid')]
    rows = Atspi.Table.get_n_rows(grid)
    cols = Atspi.Table.get_n_columns(grid)
    check(rows > 0 and cols > 0, "the grid is a table of %d rows and %d columns" % (rows, cols))
    header = Atspi.Table.get_column_header(grid, 0)
    check(header is not None and header.get_name() == "NAME", "its first column's header is NAME")

    # Into the grid: the reader asks for the focus on it, and waits until
    # the grid's cursor cell says it has it. The window must be the X
    # server's focus for the keys; a click on it makes sure, as a user's.
    start = None
    for attempt in range(5):
        focused.clear()
        if attempt > 0:
            r = Atspi.Component.get_extents(grid, Atspi.CoordType.SCREEN)
            Atspi.generate_mouse_event(r.x + r.width // 2, r.y + r.height - 4, "b1c")
            pump(0.3)
        Atspi.Component.grab_focus(grid)
        end = time.monotonic() + 2
        while start is None and time.monotonic() < end:
            pump(0.05)
            cells = [f for f in focused if role(f) == Atspi.Role.TABLE_CELL]
            start = cells[-1] if cells else None
        # It may have had the focus already (the demo opens on its page).
        if start is None:
            start = focused_cell(grid, rows, cols)
        if start is not None:
            break
    check(start is not None, "the grid took the focus, and the reader is on its cursor's cell")
    if start is None:
        return 1
    first = names.index(start.get_name()) if start.get_name() in names else -1
    check(first == 0, "the cursor's cell reads %r, the first record is %r" % (start.get_name(), names[0]))
    focused.clear()
    keys = rows + 4
    for k in range(1, keys + 1):
        focused.clear()
        Atspi.generate_keyboard_event(DOWN, None, Atspi.KeySynthType.PRESSRELEASE | Atspi.KeySynthType.SYM)
        end = time.monotonic() + 5
        cell = None
        while cell is None and time.monotonic() < end:
            pump(0.05)
            if focused:
                # What else the key brings arrives with it.
                pump(0.1)
                cell = focused[-1]
        if cell is not None and role(cell) != Atspi.Role.TABLE_CELL:
            check(False, "Down %d: the focus went to a %s, not to a cell" % (k, role(cell)))
            continue
        expected = names[k] if k < len(names) else "(past the last record)"
        if cell is None:
            check(False, "Down %d: no cell took the focus (expected %s)" % (k, expected))
            continue
        text = reader.name(cell)
        states = cell.get_state_set()
        check(text == expected and states.contains(Atspi.StateType.FOCUSED),
              "Down %d: the focused cell reads %r, the record shown is %r" % (k, text, expected))
    # Where it sits: on the page its tab names, and the cursor's record is
    # the current one in its row's header (the indicator).
    pages = []
    node = grid.get_parent()
    while node is not None and len(pages) < 8:
        pages.append(node.get_name())
        node = node.get_parent()
    check("DBGRidView" in pages, "the grid is on its page, named as its tab (ancestors %r)" % pages)
    if cell is not None:
        row = Atspi.Table.get_row_at_index(grid, cell.get_index_in_parent())
        header = Atspi.Table.get_row_header(grid, row)
        check(header is not None and header.get_name() == "Current",
              "the cursor's row %d has the header %r" % (row, header.get_name() if header else None))
    listener.deregister("object:state-changed:focused")
    return 1 if FAILURES else 0


if __name__ == "__main__":
    sys.exit(main())
