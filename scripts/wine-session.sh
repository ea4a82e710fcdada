# Sourced by the scripts that run our Windows programs under Wine (tests, benchmarks).
# wine_session_start PREFIX [GRAPHICS]: with the DISPLAY the programs are to use (Wine's desktop
# and tray live in its services), makes the Wine prefix once, then starts a persistent wineserver
# with Wine's own services and one idle program kept running until wine_session_end, which the
# calling script runs when it exits: it ends everything of the prefix and removes the session's
# temporary folder (TMPDIR, from the start on). GRAPHICS chooses Wine's
# graphics driver before the services start ("null": windows drawn without a display, for tests
# that show windows with no X server). WINE_SESSION_TRACE, if set, adds Wine debug channels
# ("+systray"); the services then write their traces to standard error. WINE_SESSION_LOADER
# chooses the Wine loader, /usr/lib/wine/wine64 (64-bit programs, the default) or
# /usr/lib/wine/wine (32-bit programs, whose prefix is then made 32-bit only).
#
# Why the idle program: Wine ends its services (explorer, services, plugplay...) whenever its last
# program ends, and starts them again with the next one. A program started while they are going
# or coming costs two seconds and now and then dies before its main or hangs on a service born
# inside it; a test run of two hundred program starts met that about one run in three.
wine_session_start() {
  # Wine keeps its server's socket folder below TMPDIR and leaves it there when the server ends:
  # each session gets a temporary folder of its own, which wine_session_end removes.
  wine_session_tmp=$(mktemp -d -t velmor-wine.XXXXXX)
  export TMPDIR=$wine_session_tmp
  wine_session_loader=${WINE_SESSION_LOADER:-/usr/lib/wine/wine64}
  export WINEPREFIX=$1 WINEDEBUG="-all${WINE_SESSION_TRACE:+,$WINE_SESSION_TRACE}" WINEDLLOVERRIDES="mscoree,mshtml="
  if [[ ! -d "$WINEPREFIX/drive_c" ]]; then
    echo "=== Wine: preparing $WINEPREFIX"
    local prefix_arch=win64
    [[ $(basename "$wine_session_loader") == wine ]] && prefix_arch=win32
    WINEARCH=$prefix_arch "$wine_session_loader" wineboot --init
    /usr/lib/wine/wineserver -w
  fi
  # A wineserver left running for this prefix (a run by hand, or one with another display) gives
  # way to a persistent one of our own.
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w
  if [[ -n "${2:-}" ]]; then
    "$wine_session_loader" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d "$2" /f >/dev/null
    # Until the services that reg started without the driver are gone.
    /usr/lib/wine/wineserver -w
  fi
  /usr/lib/wine/wineserver -p
  # The services inherit wineboot's standard error: kept only for the traces asked for.
  local services_errors=/dev/null
  [[ -n ${WINE_SESSION_TRACE:-} ]] && services_errors=/dev/stderr
  "$wine_session_loader" wineboot >/dev/null 2>"$services_errors" </dev/null
  # The idle program: a command prompt waiting on a pipe that nobody writes to.
  wine_session_idle=$(mktemp -u -t velmor-wine-idle.XXXXXX)
  mkfifo "$wine_session_idle"
  exec {wine_session_idle_fd}<>"$wine_session_idle"
  rm -f "$wine_session_idle"
  "$wine_session_loader" cmd.exe <&"$wine_session_idle_fd" >/dev/null 2>&1 &
  exec {wine_session_idle_fd}<&-
}

# wine_session_temp_dir: the prefix's temporary folder (the programs' %TEMP%) as a Unix path.
# Wine takes it from the prefix's registry, not from TMPDIR.
wine_session_temp_dir() {
  local windows_path
  windows_path=$("$wine_session_loader" cmd.exe /c echo %TEMP% </dev/null | tr -d '\r')
  "$wine_session_loader" winepath.exe -u "$windows_path" </dev/null | tr -d '\r'
}

wine_session_end() {
  /usr/lib/wine/wineserver -k 2>/dev/null || true
  /usr/lib/wine/wineserver -w 2>/dev/null || true
  if [[ -n ${wine_session_tmp:-} ]]; then
    rm -rf "$wine_session_tmp"
  fi
}
