#!/usr/bin/python3
"""The test command's last check on folders of its own: it passes a temporary
folder holding nothing but the toolkit's runtime folder and the program's own
per-user folder, both empty, and fails, listing each name, on anything else,
inside those two folders as well."""
import os
import pwd
import subprocess
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'check_test_leftovers.sh')
RUNTIME = 'runtime-' + pwd.getpwuid(os.geteuid()).pw_name
OWN = 'sorvala-' + str(os.geteuid())


def run(folder):
    result = subprocess.run(['bash', CHECK, folder], capture_output=True)
    return result.returncode, (result.stdout + result.stderr).decode('utf-8', 'replace')


def plant(root, entries):
    """entries: relative names; a name ending in "/" is a folder, else a file."""
    for name in entries:
        path = os.path.join(os.fsencode(root), name)
        if name.endswith(b'/'):
            os.makedirs(path, exist_ok=True)
        else:
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, 'wb') as f:
                f.write(b'left')


class CheckTestLeftovers(unittest.TestCase):
    def test_kept_folders_empty_pass(self):
        for entries in ([], [RUNTIME + '/'], [OWN + '/'], [RUNTIME + '/', OWN + '/']):
            with self.subTest(entries=entries), tempfile.TemporaryDirectory() as root:
                plant(root, [e.encode() for e in entries])
                code, output = run(root)
                self.assertEqual(code, 0, output)
                self.assertEqual(output, '')

    def test_anything_else_fails_and_is_listed(self):
        runtime, own = RUNTIME.encode(), OWN.encode()
        kept = [runtime + b'/', own + b'/']
        cases = [
            ('a file beside the kept folders', kept + [b'picture.png'], ['f picture.png']),
            ("a file in the program's own folder", kept + [own + b'/SVv4_a1B2c3.xlsx'],
             ['f %s/SVv4_a1B2c3.xlsx' % OWN]),
            ('a folder and a file deep in the runtime folder',
             kept + [runtime + b'/office-profile-12/user/registrymodifications.xcu'],
             ['d %s/office-profile-12' % RUNTIME, 'd %s/office-profile-12/user' % RUNTIME]),
            ('an empty folder in the runtime folder', kept + [runtime + b'/ho-a1B2c3/'], ['d %s/ho-a1B2c3' % RUNTIME]),
            ('a kept name that is a file', [runtime + b'/', own], ['f ' + OWN]),
            ("another user's folders", kept + [b'runtime-someone-else/', b'sorvala-99999/'],
             ['d runtime-someone-else', 'd sorvala-99999']),
            ('a name that is not text', kept + [own + b'/M\xfcller.tzb'], ['f %s/MM-|ller.tzb' % OWN]),
        ]
        for label, entries, listed in cases:
            with self.subTest(label), tempfile.TemporaryDirectory() as root:
                plant(root, entries)
                code, output = run(root)
                self.assertEqual(code, 1, output)
                lines = output.splitlines()
                self.assertEqual(lines[0], 'The tests and benchmarks left this in their temporary folder '
                                           '(names as cat -v shows them):')
                self.assertEqual(lines[1:], listed)


if __name__ == '__main__':
    unittest.main()
