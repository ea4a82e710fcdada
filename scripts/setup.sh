#!/usr/bin/env bash
# Installs every package the build, the tests and the benchmarks need.
# Idempotent: packages already present are left alone, and apt is not touched at all then.
# `setup.sh windows` installs what the Windows build and its tests need instead.
set -euo pipefail

packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev
  # The transcript's block compression.
  libzstd-dev
  clang libclang-rt-14-dev
  fonts-dejavu-core
  # Liberation Mono, which fontconfig shows for "Courier New", the console's design face.
  fonts-liberation
  xvfb xauth xdotool x11-utils xclip procps
  openbox trayer imagemagick
  at-spi2-core python3-pyatspi dbus-daemon dbus-bin
  # The Debian package: the icon rendered at each size, the programs' library dependencies
  # (dpkg-shlibdeps), the validators its test runs, and `file`, which reads the icons' sizes.
  librsvg2-bin dpkg-dev lintian appstream desktop-file-utils file
)
if [[ "${1:-}" == windows ]]; then
  packages=(
    cmake make libgtest-dev
    # The POSIX-threads compilers: std::thread and std::mutex need them.
    g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix
    # zlib for both, which compresses the transcript's blocks there.
    libz-mingw-w64-dev
    # Wine for both builds: wine64 runs the 64-bit programs, wine32 (from the i386 architecture,
    # added below when missing) the 32-bit ones.
    wine wine64 wine32:i386
    # The program icon, rendered from its SVG.
    librsvg2-bin imagemagick
    # The end-to-end session and the benchmark under Wine: an X server (xvfb-run needs xauth), a
    # window manager, a tray, the tools that drive and read them, and Wine's own fonts (Tahoma,
    # the dialogs' face).
    xvfb xauth openbox tint2 xdotool xclip x11-utils procps fonts-wine
    # The downloads: the portable zip, the installer, and their test's unzip.
    zip unzip nsis
  )
fi

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[[ $(id -u) -eq 0 ]] || sudo="sudo"
for p in "${missing[@]}"; do
  arch=${p#*:}
  [[ "$arch" != "$p" ]] || continue
  if [[ "$arch" != "$(dpkg --print-architecture)" ]] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
    echo "Adding the $arch architecture"
    $sudo dpkg --add-architecture "$arch"
  fi
done
$sudo apt-get update -q
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q --no-install-recommends "${missing[@]}"
