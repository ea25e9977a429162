#!/usr/bin/env bash
# The xhfeed tool: round trip, and clear failures with exit code 1 for feeds it must reject.
set -uo pipefail
tool="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() {  # description, condition...
  local what="$1"; shift
  if "$@"; then :; else echo "FAIL: $what"; failures=$((failures + 1)); fi
}

printf '\xbb\xee\xb6\xaf1\xd8\xad\r\n\xd8\xad\xd8\xad' > "$work/plain"
"$tool" encode < "$work/plain" > "$work/served"
check "encode succeeds" test $? -eq 0
check "served form is hex digits and a tag" grep -qE '^[0-9A-F]+$' "$work/served"
"$tool" decode < "$work/served" > "$work/back"
check "decode gives the plain bytes back" cmp -s "$work/plain" "$work/back"
{ cat "$work/served"; printf '\r\n'; } | "$tool" decode > "$work/back2"
check "a line break at the end is ignored" cmp -s "$work/plain" "$work/back2"
tr 'A-F' 'a-f' < "$work/served" | head -c -9 > "$work/lower"
tail -c 9 "$work/served" >> "$work/lower"
"$tool" decode < "$work/lower" > "$work/back3"
check "lower-case digits decode" cmp -s "$work/plain" "$work/back3"

tag="$(tail -c 9 "$work/served")"
reject() {  # description, input
  local out err rc
  out="$(printf '%s' "$2" | "$tool" decode 2>"$work/err")"; rc=$?
  err="$(cat "$work/err")"
  check "$1: exit code 1" test "$rc" -eq 1
  check "$1: nothing on stdout" test -z "$out"
  check "$1: message on stderr" grep -q '^xhfeed: ' "$work/err"
}
reject "another key" "$("$tool" encode --key zz < "$work/plain")"
reject "bad digit" "4G$tag"
reject "odd length" "414$tag"
reject "shorter than a tag" "${tag:1}"
reject "empty input" ""

"$tool" frobnicate < /dev/null 2>/dev/null
check "unknown command is a usage error" test $? -eq 2
exit $((failures > 0))
