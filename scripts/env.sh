# Shared set-up for the project's scripts: sourced, not run.
# Installs what is missing, prepares the project's own Wine prefix and a display.
set -euo pipefail
XH_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export XH_ROOT
export WINEPREFIX="${WINEPREFIX_XH:-$XH_ROOT/.wine}"
export WINEARCH=win64
export WINEDEBUG="${WINEDEBUG:--all}"
# No Mono or Gecko downloads: the machine has no way out and the program needs neither.
export WINEDLLOVERRIDES="mscoree,mshtml="

xh_packages=(cmake ninja-build g++ g++-mingw-w64-x86-64-posix wine wine64 xvfb xdotool x11-utils xcompmgr
             fonts-wqy-zenhei imagemagick python3 python3-pil googletest xauth clang libclang-rt-dev nsis)

xh_install_packages() {
  local missing=()
  for p in "${xh_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -q >/dev/null
    apt-get install -y -q "${missing[@]}" >/dev/null
  fi
}

xh_wine() { wine "$@"; }

xh_prepare_prefix() {
  local stamp="$WINEPREFIX/.xh-ready"
  if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$(sha1sum "$XH_ROOT/scripts/fonts.reg" | cut -c1-40)" ]; then
    return 0
  fi
  echo "preparing Wine prefix $WINEPREFIX"
  mkdir -p "$WINEPREFIX"
  wineboot -i >/dev/null 2>&1 || true
  wine regedit /S "$(winepath -w "$XH_ROOT/scripts/fonts.reg" 2>/dev/null)" >/dev/null 2>&1
  wineserver -w
  sha1sum "$XH_ROOT/scripts/fonts.reg" | cut -c1-40 >"$stamp"
}

# Wine hands activated windows to the window manager ("managed" mode). On our own Xvfb there is
# none: a window turning managed is unmapped and mapped again, loses the X focus on the way, and
# Wine then takes the activation away from it (an open menu closed under a real click) and
# waits 2 s each time an active window hides. Managed mode is off on our Xvfb and on (Wine's
# default) on a person's own display.
xh_window_manager_mode() {
  local want="$1" stamp="$WINEPREFIX/.xh-managed"
  [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$want" ] && return 0
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d "$want" /f >/dev/null 2>&1 || return 1
  wineserver -w
  echo "$want" >"$stamp"
}

# Starts Xvfb when there is no display; the caller's EXIT trap may call xh_stop_display.
xh_ensure_display() {
  if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
    xh_window_manager_mode Y
    return 0
  fi
  xh_window_manager_mode N
  local n
  for n in $(seq 91 140); do
    [ -e "/tmp/.X$n-lock" ] && continue
    Xvfb ":$n" -screen 0 "${XH_SCREEN:-1280x900}x24" -nolisten tcp >/dev/null 2>&1 &
    XH_XVFB_PID=$!
    export DISPLAY=":$n"
    for _ in $(seq 1 50); do xdpyinfo >/dev/null 2>&1 && return 0; sleep 0.1; done
    kill "$XH_XVFB_PID" 2>/dev/null || true
  done
  echo "could not start Xvfb" >&2
  return 1
}

xh_stop_display() {
  if [ -n "${XH_XVFB_PID:-}" ]; then kill "$XH_XVFB_PID" 2>/dev/null || true; fi
}

# Builds that run here read every source from the bundled content server and ping this
# machine: nothing they run looks up a placeholder host or pings the shipped game server.
export XH_CONTENT_PORT="${XH_CONTENT_PORT:-18080}"
xh_local_settings=(-DXH_CONTENT_ORIGIN="http://127.0.0.1:$XH_CONTENT_PORT" -DXH_GAME_SERVER=127.0.0.1
                   -DXH_DIAGNOSTICS=ON)

# Starts tools/content_server.py on XH_CONTENT_PORT (extra arguments go to it, e.g. a fault
# mode) unless something answers there already; waits until it serves (its first start builds
# the feed tool, which takes a while on a busy machine).
xh_start_content_server() {
  local ready="$XH_ROOT/out/content_server.port"
  xh_port_open() {
    python3 -c "import socket,sys; s=socket.socket(); s.settimeout(1); sys.exit(s.connect_ex(('127.0.0.1', $XH_CONTENT_PORT)) != 0)"
  }
  if xh_port_open; then return 0; fi
  mkdir -p "$XH_ROOT/out"
  rm -f "$ready"
  python3 "$XH_ROOT/tools/content_server.py" --port "$XH_CONTENT_PORT" --port-file "$ready" --detach \
    --log "$XH_ROOT/out/content_server.log" "$@" &
  XH_CONTENT_SERVER_PORT_FILE="$ready"
  for _ in $(seq 1 1800); do [ -s "$ready" ] && return 0; sleep 0.1; done
  echo "the content server did not start; see out/content_server.log" >&2
  return 1
}

# Stops a server xh_start_content_server started (it ends when its port file goes).
xh_stop_content_server() {
  if [ -n "${XH_CONTENT_SERVER_PORT_FILE:-}" ]; then rm -f "$XH_CONTENT_SERVER_PORT_FILE"; fi
}

xh_build_win() {
  local dir="${XH_BUILD_WIN:-$XH_ROOT/build/win}"
  cmake -S "$XH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$XH_ROOT/cmake/mingw-w64-x86_64.cmake" "${xh_local_settings[@]}" >/dev/null
  cmake --build "$dir"
}

xh_build_native() {
  local dir="${XH_BUILD_NATIVE:-$XH_ROOT/build/native}"
  cmake -S "$XH_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DXH_SANITIZE=ON "${xh_local_settings[@]}" >/dev/null
  cmake --build "$dir"
}
