#!/usr/bin/env bash
# Runs tests of a test binary under an X server with a window manager (Xvfb and openbox), where
# the window system, not Qt's offscreen platform, decides which window is active and where the
# keys go.
#   sob_gerenciador_de_janelas.sh <test binary> <gtest filter>
set -euo pipefail
binario=$1 filtro=$2

work=$(mktemp -d)
xvfb="" gerenciador=""
cleanup() {
  [ -z "$gerenciador" ] || kill "$gerenciador" 2>/dev/null || true
  [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# A display of its own: Xvfb takes a free number and writes it to the descriptor it is given.
Xvfb -displayfd 3 -screen 0 1280x800x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start" >&2; cat "$work/xvfb.log" >&2; exit 1; }
export DISPLAY=":$(head -1 "$work/display")"

openbox --sm-disable >"$work/openbox.log" 2>&1 &
gerenciador=$!
# The window manager is in charge once it has set its check window on the root window.
for _ in $(seq 100); do
  xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null && break
  sleep 0.1
done
xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep 'window id' >/dev/null \
  || { echo "openbox did not start" >&2; cat "$work/openbox.log" >&2; exit 1; }

QT_QPA_PLATFORM=xcb "$binario" --gtest_filter="$filtro"
