#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need;
# only what is missing is installed, so a second run does nothing, and nothing
# the machine has is removed: a plan that would remove a package is refused.
set -euo pipefail

packages=(
  cmake ninja-build g++ ccache pkg-config mold
  qt6-base-dev qt6-base-dev-tools qt6-image-formats-plugins libqt6opengl6-dev
  libpugixml-dev libxlsxwriter-dev libzip-dev libgif-dev libssl-dev openssl
  libgtest-dev libgmock-dev libbenchmark-dev libqcustomplot-dev
  fonts-liberation2 fonts-dejavu-core fontconfig
  # the X keyboard's lock indicators for the status bar; the X test keyboard
  libx11-dev libxtst-dev
  xvfb xauth libxml2-utils poppler-utils python3 python3-numpy python3-openpyxl
  desktop-file-utils shared-mime-info
  # the office suite that converts documents (soffice): without a desktop, or the
  # desktop one a machine may have already; either gives the same command
  'libreoffice-calc-nogui|libreoffice-calc' 'libreoffice-writer-nogui|libreoffice-writer'
  locales
  # the toolkit's own texts (file choosers, colour and font dialogs) in the user's language
  qt6-translations-l10n
)

# A package counts as present when it is installed, whatever its wanted state:
# a package on hold ("hold ok installed") or marked for removal is still there.
# A name may match one package per architecture: one line each.
installed() {
  local want flag state
  while read -r want flag state || [ -n "$want" ]; do
    [ "$state" = installed ] && return 0
  done < <(dpkg-query -W -f='${Status}\n' "$1" 2>/dev/null)
  return 1
}

# The packages apt-get's simulated installation of its arguments would remove
# (empty when none); fails, with apt-get's own words, when it has no plan.
removals() {
  local plan
  plan="$(LC_ALL=C apt-get -s install --no-install-recommends "$@" 2>&1)" || { echo "$plan" >&2; return 1; }
  # A package the plan takes away is on a "Remv" line, or on a "Purg" line when
  # its configuration goes with it.
  sed -n -E 's/^(Remv|Purg) ([^ ]+).*/\2/p' <<<"$plan"
}

# An entry "a|b" is present when any of its packages is installed.
missing=()
for entry in "${packages[@]}"; do
  IFS='|' read -ra choices <<<"$entry"
  present=0
  for p in "${choices[@]}"; do
    if installed "$p"; then present=1; break; fi
  done
  ((present)) || missing+=("$entry")
done

if ((${#missing[@]})); then
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  # Of an entry's packages, the first whose installation removes nothing (a
  # desktop office suite conflicts with the one without a desktop).
  chosen=()
  for entry in "${missing[@]}"; do
    IFS='|' read -ra choices <<<"$entry"
    pick="${choices[0]}"
    if ((${#choices[@]} > 1)); then
      for p in "${choices[@]}"; do
        if gone="$(removals "$p" 2>/dev/null)" && [ -z "$gone" ]; then pick="$p"; break; fi
      done
    fi
    chosen+=("$pick")
  done
  if ! gone="$(removals "${chosen[@]}")"; then
    echo "Not installed: apt-get has no plan to install ${chosen[*]} (see above)." >&2
    exit 1
  fi
  if [ -n "$gone" ]; then
    echo "Not installed: installing ${chosen[*]} would remove ${gone//$'\n'/ }. No package was installed" \
      "or removed; install the missing packages by hand in a way that keeps what the machine has." >&2
    exit 1
  fi
  echo "Installing: ${chosen[*]}"
  # --no-remove: should the plan change after the check, apt-get stops rather than remove.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends --no-remove "${chosen[@]}"
fi

# The test oracles run with Debian's interpreter by absolute path.
/usr/bin/python3 -c 'import numpy' || { echo "python3-numpy is not usable by /usr/bin/python3" >&2; exit 1; }
