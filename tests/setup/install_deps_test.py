#!/usr/bin/python3
"""The set-up script's choice of packages, run against stand-ins for dpkg-query,
apt-get and sudo on PATH: nothing is installed or removed for real. The stand-in
apt-get records every call and answers a simulated install (-s) with a plan:
"Inst <name>" for each package asked for, or the lines a case gives for it."""
import os
import stat
import subprocess
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts', 'install-deps.sh')

DPKG_QUERY = r'''#!/bin/bash
# dpkg-query -W -f='${Status}' NAME: every package is installed but those in FAKE_MISSING;
# a package with a file in FAKE_STATUSES has the status that file holds.
name="${@: -1}"
for m in $FAKE_MISSING; do
  if [ "$m" = "$name" ]; then echo "dpkg-query: no packages found matching $name" >&2; exit 1; fi
done
if [ -f "$FAKE_STATUSES/$name" ]; then printf '%s' "$(cat "$FAKE_STATUSES/$name")"; exit 0; fi
printf 'install ok installed'
'''

APT_GET = r'''#!/bin/bash
echo "apt-get $*" >>"$FAKE_LOG"
for a in "$@"; do
  if [ "$a" = -s ]; then
    echo "NOTE: This is only a simulation!"
    for p in "$@"; do
      case "$p" in
        -*|install) ;;
        *) if [ -f "$FAKE_PLANS/$p" ]; then cat "$FAKE_PLANS/$p"; else echo "Inst $p (1:1.0 Debian:12/stable [amd64])"; fi ;;
      esac
    done
    exit 0
  fi
done
exit 0
'''

SUDO = '#!/bin/bash\necho "sudo $*" >>"$FAKE_SUDO_LOG"\nexec "$@"\n'

# Only given to a case that runs as a user other than root.
ID = '#!/bin/bash\nif [ "$1" = -u ]; then echo 1000; else exec /usr/bin/id "$@"; fi\n'

DESKTOP_CALC_REMOVED = ('Remv libreoffice-calc [4:7.4.7-1+deb12u5]\n'
                        'Remv libreoffice-core [4:7.4.7-1+deb12u5]\n')
DESKTOP_WRITER_REMOVED = ('Remv libreoffice-writer [4:7.4.7-1+deb12u5]\n'
                          'Remv libreoffice-core [4:7.4.7-1+deb12u5]\n')


def run(missing, plans):
    """Runs the script with the packages in `missing` not installed and the
    simulated plans given per package; returns (exit code, output, apt-get calls)."""
    code, output, calls, _ = run_with(missing, plans)
    return code, output, calls


def run_with(missing, plans, statuses=None, as_user=False):
    """As run, with the dpkg statuses given per package and, when as_user, as a
    user other than root; returns (exit code, output, apt-get calls, sudo calls)."""
    with tempfile.TemporaryDirectory() as root:
        bin_dir = os.path.join(root, 'bin')
        plan_dir = os.path.join(root, 'plans')
        status_dir = os.path.join(root, 'statuses')
        os.makedirs(bin_dir)
        os.makedirs(plan_dir)
        os.makedirs(status_dir)
        tools = [('dpkg-query', DPKG_QUERY), ('apt-get', APT_GET), ('sudo', SUDO)]
        if as_user:
            tools.append(('id', ID))
        for name, text in tools:
            path = os.path.join(bin_dir, name)
            with open(path, 'w') as f:
                f.write(text)
            os.chmod(path, stat.S_IRWXU)
        for name, text in plans.items():
            with open(os.path.join(plan_dir, name), 'w') as f:
                f.write(text)
        for name, text in (statuses or {}).items():
            with open(os.path.join(status_dir, name), 'w') as f:
                f.write(text)
        log = os.path.join(root, 'apt-get.log')
        sudo_log = os.path.join(root, 'sudo.log')
        open(log, 'w').close()
        open(sudo_log, 'w').close()
        env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get('PATH', ''),
                   FAKE_MISSING=' '.join(missing), FAKE_PLANS=plan_dir, FAKE_STATUSES=status_dir,
                   FAKE_LOG=log, FAKE_SUDO_LOG=sudo_log)
        result = subprocess.run(['bash', SCRIPT], env=env, capture_output=True, text=True)
        with open(log) as f:
            calls = f.read().splitlines()
        with open(sudo_log) as f:
            sudo_calls = f.read().splitlines()
        return result.returncode, result.stdout + result.stderr, calls, sudo_calls


def installs(calls):
    return [c for c in calls if c.startswith('apt-get install') and ' -s ' not in c + ' ']


class InstallDeps(unittest.TestCase):
    def test_everything_present_runs_nothing(self):
        cases = [
            ('the office suite without a desktop', ['libreoffice-calc', 'libreoffice-writer']),
            ("a desktop's office suite", ['libreoffice-calc-nogui', 'libreoffice-writer-nogui']),
            ('both kinds', []),
            ('a calc of one kind and a writer of the other', ['libreoffice-calc', 'libreoffice-writer-nogui']),
        ]
        for label, missing in cases:
            with self.subTest(label):
                code, output, calls = run(missing, {})
                self.assertEqual(code, 0, output)
                self.assertEqual(output, '')
                self.assertEqual(calls, [])

    def test_an_installed_package_is_present_whatever_its_wanted_state(self):
        # A package held back from upgrades, or marked for removal, is still
        # installed: with nothing missing neither apt-get nor sudo is called,
        # as root or as a user.
        cases = [
            ('cmake on hold', {'cmake': 'hold ok installed'}),
            ('cmake marked for removal', {'cmake': 'deinstall ok installed'}),
            ('cmake held, on two architectures', {'cmake': 'hold ok installed\nhold ok installed\n'}),
            ('several on hold', {'cmake': 'hold ok installed', 'qt6-base-dev': 'hold ok installed',
                                 'libreoffice-calc-nogui': 'hold ok installed'}),
        ]
        for label, statuses in cases:
            for as_user in (False, True):
                with self.subTest(label, as_user=as_user):
                    code, output, calls, sudo_calls = run_with([], {}, statuses, as_user)
                    self.assertEqual(code, 0, output)
                    self.assertEqual(output, '')
                    self.assertEqual(calls, [])
                    self.assertEqual(sudo_calls, [])

    def test_a_package_that_is_not_installed_is_missing_whatever_its_wanted_state(self):
        # Removed with its configuration kept, or left half-installed: it is
        # installed, as a user through sudo.
        cases = [
            ('removed, configuration kept', 'deinstall ok config-files'),
            ('wanted but half-installed', 'install reinstreq half-installed'),
            ('on hold but not installed', 'hold ok not-installed'),
        ]
        for label, status in cases:
            with self.subTest(label):
                code, output, calls, sudo_calls = run_with([], {}, {'cmake': status}, as_user=True)
                self.assertEqual(code, 0, output)
                self.assertIn('Installing: cmake', output)
                self.assertEqual(installs(calls), ['apt-get install -y -qq --no-install-recommends --no-remove cmake'])
                self.assertEqual(sudo_calls, ['sudo apt-get update -qq', 'sudo apt-get install -y -qq '
                                              '--no-install-recommends --no-remove cmake'])

    def test_the_office_suite_of_the_kind_that_removes_nothing_is_installed(self):
        office = ['libreoffice-calc-nogui', 'libreoffice-calc', 'libreoffice-writer-nogui', 'libreoffice-writer']
        cases = [
            ('no office suite: the one without a desktop', office, {}, ['libreoffice-calc-nogui',
                                                                          'libreoffice-writer-nogui']),
            ("a desktop's calc alone: its writer", office[2:] + ['libreoffice-calc-nogui'],
             {'libreoffice-writer-nogui': DESKTOP_CALC_REMOVED}, ['libreoffice-writer']),
            ('a calc without a desktop alone: its writer', office[2:] + ['libreoffice-calc'], {},
             ['libreoffice-writer-nogui']),
        ]
        for label, missing, plans, expected in cases:
            with self.subTest(label):
                code, output, calls = run(missing, plans)
                self.assertEqual(code, 0, output)
                self.assertIn('Installing: ' + ' '.join(expected), output)
                self.assertEqual(calls[0], 'apt-get update -qq')
                self.assertEqual(installs(calls), ['apt-get install -y -qq --no-install-recommends --no-remove '
                                                   + ' '.join(expected)])
                self.assertTrue(all(c.startswith('apt-get -s install') for c in calls[1:-1]), calls)

    def test_a_plan_that_would_remove_a_package_is_refused(self):
        cases = [
            ('a missing tool whose installation removes a package', ['ninja-build'],
             {'ninja-build': 'Remv samurai [1.2-1]\nInst ninja-build (1.11.1-1 Debian:12/stable [amd64])\n'},
             'would remove samurai.'),
            ('every office suite of either kind would remove the other',
             ['libreoffice-writer-nogui', 'libreoffice-writer', 'libreoffice-calc'],
             {'libreoffice-writer-nogui': DESKTOP_CALC_REMOVED,
              'libreoffice-writer': 'Remv libreoffice-calc-nogui [4:7.4.7-1+deb12u5]\n'},
             'would remove libreoffice-calc libreoffice-core.'),
            ('a plan that purges a package', ['ninja-build'],
             {'ninja-build': 'Purg samurai [1.2-1]\nInst ninja-build (1.11.1-1 Debian:12/stable [amd64])\n'},
             'would remove samurai.'),
            ('a plan that removes one package and purges another', ['ninja-build'],
             {'ninja-build': 'Remv samurai [1.2-1]\nPurg samurai-doc [1.2-1]\n'
                             'Inst ninja-build (1.11.1-1 Debian:12/stable [amd64])\n'},
             'would remove samurai samurai-doc.'),
        ]
        for label, missing, plans, removed in cases:
            with self.subTest(label):
                code, output, calls = run(missing, plans)
                self.assertNotEqual(code, 0, output)
                self.assertIn('Not installed: installing ', output)
                self.assertIn(removed, output)
                self.assertIn('No package was installed or removed', output)
                self.assertNotIn('Installing:', output)
                self.assertEqual(installs(calls), [])


if __name__ == '__main__':
    unittest.main()
