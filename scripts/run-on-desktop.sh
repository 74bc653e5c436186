#!/usr/bin/env bash
# Runs a command on a desktop of its own: a virtual 1280x1024 X screen at
# the given font resolution (Xft.dpi), managed by openbox, so that windows
# get real frames placed by a window manager. Exits with the command's status.
# Usage: run-on-desktop.sh DPI COMMAND [ARGUMENT...]
set -euo pipefail
dpi=$1
shift

work=$(mktemp -d)
server=
manager=
cleanup() {
  [ -n "$manager" ] && kill "$manager" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

wait_for() {  # FILE WHAT: until FILE is there and not empty, at most 10 s
  for _ in $(seq 100); do
    [ -s "$1" ] && return 0
    sleep 0.1
  done
  echo "run-on-desktop: $2 did not start" >&2
  return 1
}

# A free display number, written by the server once it takes connections;
# no reset when a client leaves, so the resources set below stay.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" \
  >"$work/server.log" 2>&1 &
server=$!
wait_for "$work/display" "the X server"
export DISPLAY=":$(head -n 1 "$work/display")"

echo "Xft.dpi: $dpi" | xrdb -nocpp -merge
openbox --startup "sh -c 'echo ready >$work/managed'" >"$work/manager.log" 2>&1 &
manager=$!
wait_for "$work/managed" "the window manager"

# No session bus on this desktop: without an address, D-Bus would look for
# one through the X server (and could start a bus that outlives the run).
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-session-bus"

status=0
"$@" || status=$?
exit $status
