#!/usr/bin/env bash
# Sets up, builds and starts Torvik on its embedded database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exe=build/bin/KelvraProject
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ] && [ "${QT_QPA_PLATFORM:-}" != "offscreen" ]; then
  if command -v xvfb-run >/dev/null 2>&1; then
    echo "No display: starting Torvik under xvfb-run (a virtual screen)."
    exec xvfb-run -a -s "-screen 0 1600x1000x24" "$exe" "$@"
  fi
  echo "No display found. Start Torvik from a desktop session, or install xvfb and run this again." >&2
  exit 1
fi
exec "$exe" "$@"
