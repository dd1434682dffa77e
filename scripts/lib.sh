# Shared by scripts/run and scripts/test: package installation and the build.
# shellcheck shell=bash

ZEPHORN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# Debian 12 packages the build, the tests and the program need.
ZEPHORN_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libmpv-dev libssl-dev
  qt6-httpserver-dev qt6-websockets-dev libqrencode-dev
  xdg-utils
  libgtest-dev libgmock-dev libbenchmark-dev
  ccache
  # the fuzz harnesses: clang and its libFuzzer runtime
  clang-14 libclang-rt-14-dev
)

# Debian 12 packages only the tests need (scripts/test installs them too): lame writes song files
# with ID3v2 tags and the endurance run's songs (scripts/soak installs it too); desktop-file-utils
# and appstream validate the desktop entry and the metainfo;
# dpkg-dev's dpkg-shlibdeps gives the .deb its dependencies; libglib2.0-dev reads the playlist
# association back as the desktop does; dbus runs a private session bus on which playerctl drives
# the program as the desktop's media controls do; chromium (headless) loads the exported web page
# and drives the guest page of party mode, and zbar-tools' zbarimg reads its QR code back from a
# screenshot.
ZEPHORN_TEST_PACKAGES=(
  lame desktop-file-utils appstream dpkg-dev libglib2.0-dev
  dbus playerctl chromium zbar-tools
)

zephorn_sudo() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# Installs the packages that are missing, saying which; does nothing when all are there.
zephorn_install_missing() {
  local missing=() pkg
  for pkg in "${ZEPHORN_PACKAGES[@]}" "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$pkg")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing Debian packages: ${missing[*]}"
  zephorn_sudo apt-get update -qq
  zephorn_sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# zephorn_build BUILD_DIR BUILD_TYPE [extra cmake args...]
zephorn_build() {
  local dir="$1" type="$2"
  shift 2
  # ccache makes rebuilds after a fresh clone or a branch switch cheap; paths below the checkout
  # are hashed relative to it, so two checkouts share the cache.
  export CCACHE_BASEDIR="$ZEPHORN_ROOT"
  cmake -S "$ZEPHORN_ROOT" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" \
    -DCMAKE_CXX_COMPILER_LAUNCHER=ccache "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)"
}
