#!/usr/bin/env bash
# Runs FONTTOOL without directories, as a user opens the dialog, on Qt's offscreen
# platform in a scratch directory; waits until the dialog is up and then ends it with
# SIGTERM. Fails when the program ends by itself or shows no dialog in time.
#   dialog_opens.sh FONTTOOL
set -uo pipefail
program=$(realpath -s "$1")  # the link itself, when it is one
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Qt's accessibility log names each widget it registers, the dialog among them.
(cd "$work" && exec env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen \
  QT_LOGGING_RULES=qt.accessibility.cache.debug=true XDG_RUNTIME_DIR="$work" \
  "$program" 2>"$work/stderr") &
pid=$!
for _ in $(seq 600); do
  grep -q 'role=Dialog.*obj=MainDialog(' "$work/stderr" && break
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.05
done
kill -TERM "$pid" 2>/dev/null
wait "$pid"
status=$?
if ! grep -q 'role=Dialog.*obj=MainDialog(' "$work/stderr"; then
  echo "dialog_opens: $program showed no dialog (exit status $status):" >&2
  grep -v '^qt\.accessibility' "$work/stderr" | head -n 5 >&2
  exit 1
fi
# 128 + SIGTERM: it was still in the dialog when the signal came.
[ "$status" = 143 ] || { echo "dialog_opens: $program ended with status $status, not by SIGTERM" >&2; exit 1; }
