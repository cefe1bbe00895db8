#!/usr/bin/env bash
# Installs every Debian package Torvik needs to build, run and test.
# Idempotent: apt-get runs only when a package is missing.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build ccache pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-mysql libqt6sql6-odbc
  qt6-charts-dev libqt6opengl6-dev qt6-multimedia-dev libgl-dev
  libsqlite3-dev libsodium-dev libxlsxwriter-dev libfreexl-dev unixodbc-dev zlib1g-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  mariadb-server mariadb-client libmariadb-dev
  xvfb xauth fonts-dejavu-core fonts-liberation tango-icon-theme poppler-utils
  qt6-translations-l10n
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  SUDO=""
  [ "$(id -u)" -ne 0 ] && SUDO="sudo"
  $SUDO apt-get update -q
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"
fi
