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

# A banner feed of two rows (caption丨picture丨link), the second without a caption.
printf '\xbb\xee\xb6\xaf1\xd8\xadhttp://a.example/p.png\xd8\xadhttp://a.example/x\r\n\xd8\xadhttp://a.example/q.png\xd8\xadhttps://a.example/y' > "$work/plain"
"$tool" encode < "$work/plain" > "$work/served"
check "encode succeeds" test $? -eq 0
check "served form is hex digits and a tag" grep -qE '^[0-9A-F]+$' "$work/served"
"$tool" decode < "$work/served" > "$work/back"
check "decode gives the plain bytes back" cmp -s "$work/plain" "$work/back"
{ cat "$work/served"; printf '\r\n'; } | "$tool" decode > "$work/back2"
check "a line break at the end is ignored" cmp -s "$work/plain" "$work/back2"
{ cat "$work/served"; printf ' \t\r\n  \n'; } | "$tool" decode > "$work/back4"
check "spaces and tabs at the end are ignored too" cmp -s "$work/plain" "$work/back4"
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

# encode refuses a plain feed with a bad row and names the row.
refuse_encode() {  # description, plain bytes (printf format), expected message part, options...
  local what="$1" plain="$2" expected="$3"; shift 3
  local out rc
  out="$(printf "$plain" | "$tool" encode "$@" 2>"$work/err")"; rc=$?
  check "$what: exit code 1" test "$rc" -eq 1
  check "$what: nothing on stdout" test -z "$out"
  check "$what: says '$expected'" grep -qF -- "$expected" "$work/err"
}
act='\xbb\xee\xb6\xaf\xd8\xad2\xd8\xadhttp://a.example/1\xd8\xadhttp://a.example/i1.png\xd8\xad\xd8\xad\xd8\xad\xd8\xad'
sep='\xd8\xad'
refuse_encode "a row with a missing field" "$act\r\n${act%"$sep"}" "activity feed, row 2: 7 fields, an activity has 8"
refuse_encode "a row with an extra field" "$act\r\n${act/i1.png/x}${sep}ftp://a.example/p" "row 2: 9 fields"
refuse_encode "an address that is not web" "${act/http:\/\/a.example\/1/file:///c:/x.bat}" \
  "row 1: field 3 (action) is not an http:// or https:// address: file:///c:/x.bat"
refuse_encode "a picture address that is not web" "$act\r\n$act\r\n${act/http:\/\/a.example\/i1.png/c:\\\\p.png}" \
  "row 3: field 4 (item picture 1) is not an http:// or https:// address"
refuse_encode "a byte that is not GBK" "$act\r\n\xbb\xff$act" "row 2: byte 1 (0xBB) is not GBK text"
refuse_encode "a UTF-8 feed" '\xe6\xb4\xbb\xe5\x8a\xa8\xe4\xb8\xa8a\xe4\xb8\xa8b' "row 1: the text is UTF-8, not GBK" \
  --feed banner
refuse_encode "an unknown kind" 'a\xd8\xadb' "row 1 has 2 fields"
refuse_encode "an activity row in a banner feed" "$act" "banner feed, row 1: 8 fields, a banner has 3" --feed banner
printf "$act" | "$tool" encode --feed activity > "$work/activity"
check "a sound activity feed is enciphered" test -s "$work/activity"
"$tool" decode < "$work/activity" > "$work/activity-back"
check "and deciphers to the same rows" cmp -s "$work/activity-back" <(printf "$act")

"$tool" frobnicate < /dev/null 2>/dev/null
check "unknown command is a usage error" test $? -eq 2
exit $((failures > 0))
