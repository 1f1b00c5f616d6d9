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
# as_root COMMAND WHAT: runs the shell command as root. Root runs it
# directly. Anyone else through sudo, when sudo lets them (at once, or once
# their password is given); otherwise through su with root's password, as a
# login shell ("su -"), whose PATH holds the administrators' folders
# (/usr/sbin) that a user's lacks. A user whom adduser made is in no sudo
# group yet, so on a machine with a root password su is the way in. The
# way is chosen once, so that sudo asks at most once.
root_way=""
as_root() {
  if [ -z "$root_way" ]; then
    if [ "$(id -u)" -eq 0 ]; then
      root_way=direct
    elif command -v sudo >/dev/null 2>&1 && { sudo -n true 2>/dev/null || sudo -v; }; then
      root_way=sudo
    else
      root_way=su
    fi
  fi
  case $root_way in
    direct) sh -c "$1" ;;
    sudo) sudo sh -c "$1" ;;
    su)
      echo "$2 needs root: enter root's password."
      su - root -c "$1" ;;
  esac
}
if [ -n "$missing" ]; then
  as_root "apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends$missing" \
    "Installing packages"
fi
# The tests of numbers written in a decimal-comma locale need de_DE.UTF-8,
# which a fresh Debian has not generated.
if [ -n "${1:-}" ] && ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  as_root "localedef -i de_DE -c -f UTF-8 de_DE.UTF-8" "Generating the de_DE.UTF-8 locale"
fi
