#!/usr/bin/env bash
# The packaged program in a fresh Wine prefix of its own, in four steps that CTest runs in order:
#   package_test.sh WORK setup PROGRAM   a new prefix (wineboot), scripts/package of PROGRAM, and the
#                                        portable zip unpacked into C:\绿色 软件\
#   package_test.sh WORK installer CHECK the installer checks; the prefix's files and registry keys
#                                        are listed before and after, and nothing of ours may stay
#   package_test.sh WORK portable CHECK  the zip's program, its version resource, crash reports
#   package_test.sh WORK cleanup         ends the prefix's Wine server and removes WORK
set -uo pipefail
work="$1"
step="$2"
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
export WINEPREFIX="$work/prefix"
export WINEARCH=win64
export WINEDEBUG=-all
# No Mono or Gecko, and no menu entries written into the Linux desktop for the shortcut.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
portable_folder="$WINEPREFIX/drive_c/绿色 软件"

run_check() {  # gtest filter; the check program reads the packages' paths from the environment
  local check="$1" filter="$2"
  local dist="$work/dist"
  XH_SETUP="$(winepath -w "$(ls "$dist"/xinghe-*-setup.exe)")" \
  XH_PORTABLE_EXE="$(winepath -w "$portable_folder/星河助手/xinghe.exe")" \
    "$root/scripts/wine-run" "$check" --gtest_filter="$filter"
}

# Every file and folder below C:\, and every registry key with its values, one a line.
snapshot() {
  local out="$1"
  (cd "$WINEPREFIX/drive_c" && find . -mindepth 1 | sort) >"$out.files"
  : >"$out.keys"
  local hive
  for hive in HKCU HKLM; do
    wine reg export "$hive" "$(winepath -w "$out.$hive.reg")" /y >/dev/null 2>&1 || return 1
    iconv -f UTF-16 -t UTF-8 "$out.$hive.reg" | tr -d '\r' | grep -v '^$' >>"$out.keys"
  done
  sort -o "$out.keys" "$out.keys"
}

case "$step" in
  setup)
    program="$3"
    if [ -d "$WINEPREFIX" ]; then wineserver -k >/dev/null 2>&1; wineserver -w >/dev/null 2>&1; fi
    rm -rf "$work"
    mkdir -p "$work"
    echo "== a new Wine prefix"
    # A server of an earlier prefix at this path may still be going away: one more try.
    wineboot -i >/dev/null 2>&1 || { sleep 3; wineboot -i >/dev/null 2>&1; } || { echo "wineboot failed"; exit 1; }
    echo "== scripts/package of $program"
    "$root/scripts/package" --exe "$program" --out "$work/dist" || exit 1
    mkdir -p "$portable_folder"
    python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
      "$(ls "$work"/dist/xinghe-*-portable.zip)" "$portable_folder" || exit 1
    ls -la "$portable_folder/星河助手"
    ;;
  installer)
    check="$3"
    snapshot "$work/before" || { echo "cannot list the registry"; exit 1; }
    run_check "$check" 'Installer.*'
    status=$?
    snapshot "$work/after" || { echo "cannot list the registry"; exit 1; }
    echo "== files and folders added below C:\\ (before: $(wc -l <"$work/before.files"), after: $(wc -l <"$work/after.files"))"
    comm -13 "$work/before.files" "$work/after.files" | tee "$work/added.files"
    comm -13 "$work/before.keys" "$work/after.keys" >"$work/added.keys"
    echo "== registry keys added (before: $(grep -c '^\[' "$work/before.keys") keys, after: $(grep -c '^\[' "$work/after.keys");" \
         "$(grep -vc '^\[' "$work/added.keys") value lines added or changed)"
    grep '^\[' "$work/added.keys"
    # Ours: the program, its folder, its entry, its event's name, the uninstaller's temporary
    # copy. That copy cannot delete itself while it runs; like every NSIS uninstaller's it stays
    # in the temporary folder, and only it is let pass.
    ours='xinghe|星河|vidazi|~nsu'
    uninstaller_copy='^\./users/[^/]+/Temp/~nsu[0-9A-Za-z]*\.tmp(/Un[_A-Za-z]*\.exe)?$'
    left="$(cat "$work/added.files" "$work/added.keys" | grep -iE "$ours" | grep -vE "$uninstaller_copy")"
    if [ -n "$left" ]; then
      echo "FAIL: something of ours is left after the uninstall:"
      printf '%s\n' "$left"
      status=1
    fi
    exit $status
    ;;
  portable)
    run_check "$3" 'Portable.*:VersionResource.*:CrashReport.*'
    ;;
  cleanup)
    wineserver -k >/dev/null 2>&1
    wineserver -w >/dev/null 2>&1
    rm -rf "$work"
    ;;
  *) echo "usage: package_test.sh WORK setup|installer|portable|cleanup [PROGRAM|CHECK]" >&2; exit 2 ;;
esac
