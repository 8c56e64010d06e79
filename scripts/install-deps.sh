#!/usr/bin/env bash
# Installs the Debian packages that the build, the tests and the program need;
# only what is missing is installed, so a second run does nothing.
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
  libreoffice-calc-nogui libreoffice-writer-nogui
  locales
  # the toolkit's own texts (file choosers, colour and font dialogs) in the user's language
  qt6-translations-l10n
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  SUDO=""
  if [ "$(id -u)" != 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The test oracles run with Debian's interpreter by absolute path.
/usr/bin/python3 -c 'import numpy' || { echo "python3-numpy is not usable by /usr/bin/python3" >&2; exit 1; }
