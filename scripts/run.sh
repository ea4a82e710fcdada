#!/usr/bin/env bash
# Starts the program from the build folder. On the first run its settings point at the demo
# server, so that Start Server shows the whole job at once.
set -euo pipefail
build=$(cd "${1:-build}" && pwd)
program="$build/app/VelmorWrapper"
settings="$build/app/VelmorWrapper.ini"
demo="$build/demo/velmor_demo_server"

if [[ ! -e "$settings" && -x "$demo" ]]; then
  printf '[Server]\r\nExePath=%s\r\n\r\n' "$demo" > "$settings"
fi
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  echo "No display: run this from a desktop session (or set DISPLAY)." >&2
  exit 1
fi
exec "$program"
