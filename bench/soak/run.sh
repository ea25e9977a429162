#!/usr/bin/env bash
# Runs the real program under Wine against the bundled content server and drives it from outside.
#   bench/soak/run.sh [--tenth] [--check]   soak: resource counts after a warm-up and every round
#   bench/soak/run.sh --responsive          worst answer times with the server slow, then down
# CTest passes the two programs as XH_SOAK_PROGRAM and XH_SOAK_DRIVER; otherwise they are built.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/env.sh"
set -uo pipefail
build="${XH_BUILD_WIN:-$XH_ROOT/build/win}"
program="${XH_SOAK_PROGRAM:-}"
driver="${XH_SOAK_DRIVER:-}"
if [ -z "$program" ] || [ -z "$driver" ]; then
  xh_install_packages
  xh_prepare_prefix
  cmake -S "$XH_ROOT" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$XH_ROOT/cmake/mingw-w64-x86_64.cmake" "${xh_local_settings[@]}" >/dev/null
  cmake --build "$build" --target xinghe bench_soak >/dev/null || exit 1
  program="$build/xinghe.exe"
  driver="$build/bench_soak.exe"
fi
if [ -z "${DISPLAY:-}" ]; then
  xh_ensure_display || exit 1
  stop_display=1
fi
export WINEPREFIX="${WINEPREFIX:-$XH_ROOT/.wine}"
windows_program="$(WINEDEBUG=-all winepath -w "$program" 2>/dev/null)"

# A program of an earlier run would answer as the single instance.
# Only programs of this Wine prefix: other checkouts on the machine run their own.
end_program() {
  local pid
  for pid in $(pgrep -f 'xinghe\.exe'); do
    { tr '\0' '\n' <"/proc/$pid/environ"; } 2>/dev/null | grep -qx "WINEPREFIX=$WINEPREFIX" && kill "$pid" 2>/dev/null
  done
  sleep 0.5
  return 0
}


if [ "${1:-}" = "--responsive" ]; then
  status=0
  for mode in slow down; do
    end_program
    xh_stop_content_server
    if [ "$mode" = slow ]; then
      xh_start_content_server --showcase --fault slow --delay-ms 10000 || exit 1
    elif python3 -c "import socket,sys; s=socket.socket(); sys.exit(s.connect_ex(('127.0.0.1', $XH_CONTENT_PORT)) != 0)"; then
      echo "down: something else serves on port $XH_CONTENT_PORT; skipped"
      continue
    fi
    echo "== server $mode"
    "$XH_ROOT/scripts/wine-run" "$driver" responsive "$windows_program" || status=1
    xh_stop_content_server
  done
  end_program
  [ -z "${stop_display:-}" ] || xh_stop_display
  exit $status
fi

end_program
xh_start_content_server --showcase || exit 1
trap 'xh_stop_content_server; end_program; [ -z "${stop_display:-}" ] || xh_stop_display' EXIT
"$XH_ROOT/scripts/wine-run" "$driver" soak "$windows_program" "$@"
