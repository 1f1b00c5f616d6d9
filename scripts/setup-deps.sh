#!/bin/sh
# Installs the Debian 12 packages that Cardovel, zelt94 and their tests need.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config
 qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
 qt6-webengine-dev libpoppler-qt6-dev libpoppler-cpp-dev poppler-utils libqpdf-dev qpdf qt6-image-formats-plugins
 libcups2-dev cups cups-bsd cups-daemon cups-client cups-ipp-utils
 libavahi-client-dev libavahi-compat-libdnssd-dev avahi-daemon avahi-utils dbus-daemon
 pkexec polkitd xvfb xdotool desktop-file-utils shared-mime-info systemd libgtest-dev sqlite3 openssl iproute2 util-linux procps time fonts-dejavu-core fonts-urw-base35 python3
 locales"
# The fuzz targets need clang and its libFuzzer and sanitizer runtimes; only
# the test run and the fuzz script ask for them ("fuzz" as the argument).
if [ "${1:-}" = fuzz ]; then
  PACKAGES="$PACKAGES clang libclang-rt-14-dev"
fi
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
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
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
