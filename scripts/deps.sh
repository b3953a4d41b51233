#!/usr/bin/env bash
# Installs the Debian packages that zemlo needs to build, run and test, when any is missing.
# Usage: scripts/deps.sh [run|test]   (test also brings the tools of the end-to-end tests)
set -euo pipefail

packages=(build-essential cmake g++ pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-svg-dev libgl-dev qt6-qpa-plugins
          fonts-dejavu-core fonts-urw-base35
          qt6-translations-l10n)
if [ "${1:-run}" = test ]; then
  packages+=(libgtest-dev libbenchmark-dev libgmp-dev python3 locales
             clang libclang-rt-14-dev lld
             xvfb xdotool xclip imagemagick openbox wmctrl x11-utils
             cups printer-driver-cups-pdf poppler-utils librsvg2-bin
             desktop-file-utils man-db
             gmsh python3-gmsh)
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The tests run a second time under a decimal-comma locale, the natural one of the program's
# users; generate it when the machine lacks it.
if [ "${1:-run}" = test ] && ! locale -a 2>/dev/null | grep -qi '^pt_BR\.utf-\?8$'; then
  echo "Generating the locale pt_BR.UTF-8"
  localedef -i pt_BR -c -f UTF-8 -A /usr/share/locale/locale.alias pt_BR.UTF-8
fi
