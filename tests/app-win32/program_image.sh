#!/usr/bin/env bash
# The built programs' headers as Windows reads them before running them: the architecture of the
# build, the program a GUI program and the demo server a console one (it stands in for a server's
# console, started with its streams on pipes), each large-address-aware (given more than 2 GB of
# address space where the system has it; 64-bit programs are so by default), and each needing only
# DLLs that come with Windows: the compiler's runtime (libstdc++, libgcc, winpthread) is linked in,
# so the folder runs as it is.
# Usage: program_image.sh OBJDUMP PROCESSOR(x86_64|i686) PROGRAM_EXE DEMO_SERVER_EXE
set -euo pipefail
objdump=$1 processor=$2 program=$3 demo=$4

# Windows' own DLLs that our programs may use; one not listed here would have to ship with them.
system_dlls="kernel32.dll user32.dll gdi32.dll comctl32.dll comdlg32.dll shell32.dll ole32.dll
  oleaut32.dll advapi32.dll msvcrt.dll uxtheme.dll dwmapi.dll shcore.dll version.dll ntdll.dll"
case $processor in
  x86_64) format=pei-x86-64 magic='020b' ;;
  i686) format=pei-i386 magic='010b' ;;
  *) echo "unknown processor $processor" >&2; exit 2 ;;
esac

failures=0
fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# check EXE SUBSYSTEM: SUBSYSTEM as objdump names it, "Windows GUI" or "Windows CUI".
check() {
  local exe=$1 subsystem=$2 name headers dll
  name=$(basename "$exe")
  headers=$("$objdump" -p "$exe")
  grep -q "file format $format\$" <<<"$headers" || fail "$name is not $format: $(grep -m1 'file format' <<<"$headers")"
  grep -Eq "^Magic[[:space:]]+$magic" <<<"$headers" || fail "$name: PE magic is not $magic"
  grep -Eq "^Subsystem[[:space:]]+[0-9a-f]+[[:space:]]+\($subsystem\)" <<<"$headers" ||
    fail "$name: $(grep -m1 '^Subsystem' <<<"$headers"), not $subsystem"
  local characteristics
  characteristics=$(awk '/^Characteristics/ { print $2; exit }' <<<"$headers")
  (( ${characteristics:-0} & 0x20 )) || fail "$name is not large-address-aware (characteristics ${characteristics:-none})"
  local dlls
  dlls=$(awk '/DLL Name:/ { print tolower($3) }' <<<"$headers")
  [[ -n $dlls ]] || fail "$name imports no DLL at all (objdump output changed?)"
  for dll in $dlls; do
    [[ " ${system_dlls//$'\n'/ } " == *" $dll "* ]] || fail "$name needs $dll, which Windows does not have"
  done
  echo "$name: $format, $subsystem, characteristics $characteristics, imports: ${dlls//$'\n'/ }"
}

check "$program" "Windows GUI"
check "$demo" "Windows CUI"
[[ $failures -eq 0 ]]
