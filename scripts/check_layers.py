#!/usr/bin/python3
"""Checks that the rooms of src/ are layers.

Reads the rooms table and the exceptions table of docs/ARCHITECTURE.md and fails on
any #include of a file under src/ that reaches from a room into a higher one.

Usage: check_layers.py [tree] [--count]
  tree     the source tree (default: the one this script lives in)
  --count  print the upward includes per pair of rooms and their total, and
           ignore the exceptions table (for measuring a tree)

The rooms table is the first Markdown table under the heading "## Rooms" whose
header starts "| Level | Room". Each row gives a level number and one or more
rooms in backticks; rooms on one level form a declared pair and may include each
other. The exceptions table is the first table under "## Rooms" whose header
starts "| From | Includes"; each row names the including rooms (or files, as
`src/room/File.cpp`) and the included headers, all in backticks.
"""
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
TICKED = re.compile(r'`([^`]+)`')


def read_tables(doc_path):
    """The rooms (name -> level) and the exceptions ((from, header) pairs)."""
    with open(doc_path, encoding='utf-8') as f:
        lines = f.read().splitlines()
    try:
        start = next(i for i, line in enumerate(lines) if line.strip() == '## Rooms')
    except StopIteration:
        raise SystemExit(f'{doc_path}: no "## Rooms" section')
    end = next((i for i in range(start + 1, len(lines)) if lines[i].startswith('## ')), len(lines))
    section = lines[start:end]

    def table(header_start):
        rows = []
        for i, line in enumerate(section):
            cells = [c.strip() for c in line.strip().strip('|').split('|')]
            if line.lstrip().startswith('|') and ' | '.join(cells[:2]).lower() == header_start.lower():
                for row in section[i + 2:]:
                    if not row.lstrip().startswith('|'):
                        break
                    rows.append([c.strip() for c in row.strip().strip('|').split('|')])
                return rows
        return None

    room_rows = table('Level | Room')
    if not room_rows:
        raise SystemExit(f'{doc_path}: no rooms table ("| Level | Room | ...") under "## Rooms"')
    rooms = {}
    for cells in room_rows:
        try:
            level = int(cells[0])
        except ValueError:
            raise SystemExit(f'{doc_path}: rooms table row without a level number: {cells}')
        names = TICKED.findall(cells[1])
        if not names:
            raise SystemExit(f'{doc_path}: rooms table row without a room in backticks: {cells}')
        for name in names:
            rooms[name.strip('/')] = level

    exceptions = set()
    for cells in table('From | Includes') or []:
        froms = TICKED.findall(cells[0])
        headers = TICKED.findall(cells[1]) if len(cells) > 1 else []
        reason = cells[2].strip() if len(cells) > 2 else ''
        if not froms or not headers or not reason:
            raise SystemExit(f'{doc_path}: exception row needs rooms, headers and a reason: {cells}')
        for source in froms:
            for header in headers:
                exceptions.add((source, header))
    return rooms, exceptions


def scan(tree, rooms):
    """Every quoted include of src/ between two rooms: (file, line, room, header, target room)."""
    src = os.path.join(tree, 'src')
    found, unknown = [], set()
    for dirpath, dirnames, filenames in os.walk(src):
        dirnames.sort()
        for name in sorted(filenames):
            if not name.endswith(('.h', '.hpp', '.cpp')):
                continue
            path = os.path.join(dirpath, name)
            rel = os.path.relpath(path, src).replace(os.sep, '/')
            if '/' not in rel:
                continue  # src/main.cpp wraps the start; it belongs to no room
            room = rel.split('/')[0]
            if room not in rooms:
                unknown.add(room)
                continue
            with open(path, encoding='utf-8', errors='replace') as f:
                for number, line in enumerate(f, 1):
                    match = INCLUDE.match(line)
                    if not match or '/' not in match.group(1):
                        continue
                    header = match.group(1)
                    target = header.split('/')[0]
                    if target not in rooms:
                        if os.path.isdir(os.path.join(src, target)):
                            unknown.add(target)
                        continue
                    found.append(('src/' + rel, number, room, header, target))
    return found, unknown


def main(argv):
    count = '--count' in argv
    args = [a for a in argv if a != '--count']
    tree = os.path.abspath(args[0]) if args else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    rooms, exceptions = read_tables(os.path.join(tree, 'docs', 'ARCHITECTURE.md'))
    found, unknown = scan(tree, rooms)

    failed = False
    for room in sorted(unknown):
        print(f'src/{room}/: a folder that the rooms table of docs/ARCHITECTURE.md does not list')
        failed = True

    upward = [f for f in found if rooms[f[4]] > rooms[f[2]]]
    if count:
        pairs = {}
        for _, _, room, _, target in upward:
            pairs[(room, target)] = pairs.get((room, target), 0) + 1
        for (room, target), n in sorted(pairs.items()):
            print(f'{room} -> {target}: {n}')
        print(f'upward includes: {len(upward)}')
        return 1 if failed else 0

    used = set()
    for path, number, room, header, target in upward:
        key = next((k for k in ((path, header), (room, header)) if k in exceptions), None)
        if key:
            used.add(key)
            continue
        print(f'{path}:{number}: room {room} (level {rooms[room]}) includes {header} '
              f'of the higher room {target} (level {rooms[target]})')
        failed = True
    for source, header in sorted(exceptions - used):
        print(f'docs/ARCHITECTURE.md: the exception {source} -> {header} is no longer needed; remove it')
        failed = True
    if failed:
        print('A room includes only rooms at or below its own level; a lower room calls up through an '
              'interface it declares (see "## Rooms" in docs/ARCHITECTURE.md).')
        return 1
    print(f'layers: {len(found)} includes between rooms checked, {len(used)} declared exceptions used')
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
