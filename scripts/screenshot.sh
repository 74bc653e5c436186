#!/usr/bin/env bash
# Starts the real window under a virtual X server, presses RunIt and saves
# a picture of the window as docs/window.png.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset release >/dev/null
cmake --build --preset release -j "$(nproc)" --target ui_window_picture
mkdir -p docs
QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1280x1024x24 -dpi 96" \
  build/release/tests/ui/ui_window_picture docs/window.png
echo "Saved docs/window.png"
