#!/usr/bin/env bash
# The source probe against the local content server in every fault mode: one line per source
# with the verdict the mode must give, and exit code 1 whenever a source is not ok.
# usage: xhprobe_test.sh XHPROBE XHFEED
set -uo pipefail
probe="$1"
xhfeed="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
work="$(mktemp -d)"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

start_server() {  # port file, extra arguments...
  local port_file="$1"; shift
  python3 "$root/tools/content_server.py" --port 0 --port-file "$port_file" --idle-exit 120 --detach \
    --xhfeed "$xhfeed" "$@" &
  for _ in $(seq 1 300); do [ -s "$port_file" ] && return 0; sleep 0.1; done
  echo "content server did not start"; exit 1
}
cleanup() { rm -f "$work/port" "$work/down-port"; sleep 0.3; rm -rf "$work"; }
trap cleanup EXIT

start_server "$work/port"
origin="http://127.0.0.1:$(cat "$work/port")"
set_fault() {
  python3 -c "import urllib.request,sys; urllib.request.urlopen(sys.argv[1]).read()" "$origin/__fault?$1" \
    || fail "cannot switch the server to $1"
}

# run_probe MODE EXPECTED_EXIT "source=verdict pattern"...: the probe's line for each source
# must match its extended regular expression.
run_probe() {
  local mode="$1" expected_exit="$2"; shift 2
  local out rc
  out="$("$probe" --origin "$PROBE_ORIGIN" --timeout "${PROBE_TIMEOUT:-5}" 2>&1)"; rc=$?
  [ "$rc" -eq "$expected_exit" ] || fail "$mode: exit code $rc, expected $expected_exit"$'\n'"$out"
  [ "$(printf '%s\n' "$out" | wc -l)" -eq 6 ] || fail "$mode: not one line per source"$'\n'"$out"
  local check source pattern line
  for check in "$@"; do
    source="${check%%=*}"; pattern="${check#*=}"
    line="$(printf '%s\n' "$out" | grep -E "^$source  ")" || { fail "$mode: no line for $source"; continue; }
    printf '%s\n' "$line" | grep -qE "$pattern" || fail "$mode: $source: '$line' does not match '$pattern'"
  done
}

PROBE_ORIGIN="$origin"
all_sources() {  # verdict pattern for every source
  local s; for s in "live search page 1" "official news page" "guide page" "activity feed" "banner feed" \
    "version feed"; do printf '%s\n' "$s=$1"; done
}
mapfile -t every_unreachable < <(all_sources 'unreachable: ')
mapfile -t every_marker_or_tag < <(all_sources '(markers missing: |tag check failed)')
mapfile -t every_status_404 < <(all_sources '(markers missing: |tag check failed).* \(HTTP 404\)$')

set_fault "mode=none"
run_probe none 0 "live search page 1=ok, 20 rows$" "official news page=ok, 5 rows$" "guide page=ok, 7 rows$" \
  "activity feed=ok, 6 rows$" "banner feed=ok, 3 rows$" "version feed=ok, [0-9]+ rows$"

set_fault "mode=broken-pictures"
run_probe broken-pictures 0 "live search page 1=ok, 20 rows$" "activity feed=ok, 6 rows$"

# The same content behind a redirect or in chunks reads as the program's client reads it.
for mode in redirect chunked; do
  set_fault "mode=$mode"
  run_probe "$mode" 0 "live search page 1=ok, 20 rows$" "official news page=ok, 5 rows$" "guide page=ok, 7 rows$" \
    "activity feed=ok, 6 rows$" "banner feed=ok, 3 rows$" "version feed=ok, [0-9]+ rows$"
done
set_fault "mode=none"

# An error page is read like any other body, and its status is named.
PROBE_ORIGIN="$origin/nowhere" run_probe "not found" 1 "${every_status_404[@]}"

set_fault "mode=wrong-tag"
run_probe wrong-tag 1 "live search page 1=ok, 20 rows$" "activity feed=^activity feed +tag check failed$" \
  "banner feed=tag check failed$" "version feed=ok"

set_fault "mode=empty"
run_probe empty 1 "live search page 1=markers missing: \"<div class=\\\\\"bg\\\\\"></div>\\\\r\\\\n\\\\t" \
  "official news page=markers missing: \"newsList3\"" "guide page=markers missing: \"本周限免\"" \
  "activity feed=tag check failed" "banner feed=tag check failed" \
  "version feed=markers missing: version number"

set_fault "mode=garbage"
run_probe garbage 1 "${every_marker_or_tag[@]}"

set_fault "mode=truncated"
run_probe truncated 1 "activity feed=tag check failed \(answer cut short\)$" "banner feed=tag check failed" \
  "live search page 1=(ok|markers missing).*\(answer cut short\)$"

set_fault "mode=slow&delay_ms=3000"
PROBE_TIMEOUT=1 run_probe slow 1 "${every_unreachable[@]}" "guide page=unreachable: no complete answer within 1 s"
set_fault "mode=none&delay_ms=0"

start_server "$work/down-port" --fault down
PROBE_ORIGIN="http://127.0.0.1:$(cat "$work/down-port")"
run_probe down 1 "${every_unreachable[@]}" "version feed=unreachable: cannot connect: Connection refused"

# Usage errors are not verdicts.
"$probe" --timeout 0 >/dev/null 2>&1; [ $? -eq 2 ] || fail "a time-out of 0 is a usage error"
"$probe" --frobnicate >/dev/null 2>&1; [ $? -eq 2 ] || fail "an unknown option is a usage error"
python3 -c "import urllib.request,sys; urllib.request.urlopen(sys.argv[1]).read()" "$origin/__quit" >/dev/null 2>&1
exit $((failures > 0))
