#!/usr/bin/env bash
# Sets up, builds and runs every test (SQLite and a private MariaDB server).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
cd build
ctest --output-on-failure -j"$(nproc)" --timeout 600
