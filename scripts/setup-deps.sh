#!/bin/sh
# Installs the Debian 12 packages that Cardovel and zelt94 need to build and
# run; with "test" also those of the tests, with "fuzz" those of the tests
# and of the fuzz targets.
# usage: sh scripts/setup-deps.sh [test|fuzz]
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config
 qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
 qt6-webengine-dev libpoppler-qt6-dev libpoppler-cpp-dev libqpdf-dev qt6-image-formats-plugins
 libcups2-dev cups cups-bsd cups-daemon cups-client
 libavahi-client-dev libavahi-compat-libdnssd-dev avahi-daemon
 pkexec polkitd desktop-file-utils shared-mime-info systemd sqlite3 fonts-dejavu-core fonts-urw-base35"
# The tests: GoogleTest, the tools they drive (an X server and its input,
# network namespaces, test certificates, a private D-Bus, IPP printers,
# Avahi's command-line tools, PDF rasterising and splitting, timing, screen
# pictures of the end-to-end start, barcodes read back from printed labels)
# and the checks of the build.
TEST_PACKAGES="libgtest-dev xvfb xdotool openssl iproute2 util-linux procps time dbus-daemon
 cups-ipp-utils avahi-utils poppler-utils qpdf python3 locales imagemagick zbar-tools"
case "${1:-}" in
  test) PACKAGES="$PACKAGES $TEST_PACKAGES" ;;
  # The fuzz targets need clang and its libFuzzer and sanitizer runtimes.
  fuzz) PACKAGES="$PACKAGES $TEST_PACKAGES clang libclang-rt-14-dev" ;;
  "") ;;
  *) echo "usage: sh scripts/setup-deps.sh [test|fuzz]" >&2; exit 2 ;;
esac
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  # Root installs directly; anyone else through sudo, or su when sudo is not
  # there (a Debian installed with a root password has no sudo).
  install="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends$missing"
  if [ "$(id -u)" -eq 0 ]; then
    sh -c "$install"
  elif command -v sudo >/dev/null 2>&1; then
    sudo sh -c "$install"
  else
    echo "Installing packages needs root: enter the root password."
    su root -c "$install"
  fi
fi
# The tests of numbers written in a decimal-comma locale need de_DE.UTF-8,
# which a fresh Debian has not generated.
if [ -n "${1:-}" ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  generate="localedef -i de_DE -c -f UTF-8 de_DE.UTF-8"
  if [ "$(id -u)" -eq 0 ]; then
    sh -c "$generate"
  elif command -v sudo >/dev/null 2>&1; then
    sudo sh -c "$generate"
  else
    echo "Generating the de_DE.UTF-8 locale needs root: enter the root password."
    su root -c "$generate"
  fi
fi
