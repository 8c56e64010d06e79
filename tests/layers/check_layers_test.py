#!/usr/bin/python3
"""The layering check on small trees of its own: it passes a tree that keeps its
layers and fails, naming file, line and both rooms, on an include that reaches up."""
import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check_layers.py')

ARCHITECTURE = """# Layout

## Rooms
Some words before the table.

| Level | Room | What lives there | May call |
|---|---|---|---|
| 1 | `low` | the bottom | nothing |
| 2 | `middle` | the middle | low |
| 3 | `left`, `right` | a declared pair | each other, middle and below |
| 4 | `top` | the top | everything |

| From | Includes | Why |
|---|---|---|
{exceptions}

## Next section
| Level | Room | What lives there | May call |
|---|---|---|---|
| 1 | `top` | a table outside the section is not read | |
"""


def make_tree(root, files, exceptions=''):
    os.makedirs(os.path.join(root, 'docs'))
    with open(os.path.join(root, 'docs', 'ARCHITECTURE.md'), 'w', encoding='utf-8') as f:
        f.write(ARCHITECTURE.format(exceptions=exceptions))
    for path, text in files.items():
        full = os.path.join(root, 'src', path)
        os.makedirs(os.path.dirname(full), exist_ok=True)
        with open(full, 'w', encoding='utf-8') as f:
            f.write(text)


GOOD = {
    'low/Low.h': '#pragma once\n#include <QString>\n',
    'middle/Middle.h': '#pragma once\n#include "low/Low.h"\n',
    'left/Left.cpp': '#include "right/Right.h"\n#include "middle/Middle.h"\n',
    'right/Right.h': '#pragma once\n#include "left/Left.h"\n#include "low/Low.h"\n',
    'top/Top.cpp': '#include "left/Left.h"\n#include "middle/Middle.h"\n#include "Same.h"\n',
    'main.cpp': '#include "top/Top.h"\n',
}


def run(root):
    result = subprocess.run([sys.executable, CHECK, root], capture_output=True, text=True)
    return result.returncode, result.stdout + result.stderr


class CheckLayers(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.root = self.dir.name

    def tearDown(self):
        self.dir.cleanup()

    def test_a_tree_that_keeps_its_layers_passes(self):
        make_tree(self.root, GOOD)
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

    def test_an_include_that_reaches_up_fails_with_file_line_and_both_rooms(self):
        files = dict(GOOD)
        files['middle/Middle.cpp'] = '#include "middle/Middle.h"\n\n  #  include "top/Top.h"\n'
        make_tree(self.root, files)
        code, out = run(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn('src/middle/Middle.cpp:3: room middle (level 2) includes top/Top.h '
                      'of the higher room top (level 4)', out)
        self.assertEqual(out.count(': room '), 1, out)

    def test_a_pair_member_below_is_still_above_the_rest(self):
        files = dict(GOOD)
        files['low/Bad.h'] = '#include "right/Right.h"\n'
        make_tree(self.root, files)
        code, out = run(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn('src/low/Bad.h:1: room low (level 1) includes right/Right.h', out)

    def test_declared_exceptions_pass_and_a_stale_one_fails(self):
        files = dict(GOOD)
        files['low/Low.cpp'] = '#include "top/Top.h"\n'
        files['middle/Other.cpp'] = '#include "top/Top.h"\n'
        exceptions = ('| `src/low/Low.cpp` | `top/Top.h` | a reason |\n'
                      '| `middle` | `top/Top.h` | a reason |')
        make_tree(self.root, files, exceptions)
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

        stale = tempfile.TemporaryDirectory()
        self.addCleanup(stale.cleanup)
        make_tree(stale.name, GOOD, '| `middle` | `top/Top.h` | a reason |')
        code, out = run(stale.name)
        self.assertEqual(code, 1, out)
        self.assertIn('middle -> top/Top.h is no longer needed', out)

    def test_an_exception_without_a_reason_is_refused(self):
        make_tree(self.root, GOOD, '| `middle` | `top/Top.h` | |')
        code, out = run(self.root)
        self.assertNotEqual(code, 0, out)
        self.assertIn('needs rooms, headers and a reason', out)

    def test_a_folder_missing_from_the_table_fails(self):
        files = dict(GOOD)
        files['extra/Extra.h'] = '#pragma once\n'
        make_tree(self.root, files)
        code, out = run(self.root)
        self.assertEqual(code, 1, out)
        self.assertIn('src/extra/: a folder that the rooms table', out)

    def test_count_gives_the_upward_includes_per_pair(self):
        files = dict(GOOD)
        files['low/A.cpp'] = '#include "top/Top.h"\n#include "middle/Middle.h"\n#include "top/Other.h"\n'
        make_tree(self.root, files)
        result = subprocess.run([sys.executable, CHECK, self.root, '--count'], capture_output=True, text=True)
        self.assertEqual(result.stdout.splitlines(),
                         ['low -> middle: 1', 'low -> top: 2', 'upward includes: 3'], result.stdout)


if __name__ == '__main__':
    unittest.main()
