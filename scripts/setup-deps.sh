#!/bin/sh
# Installs the Debian 12 packages that Cardovel, zelt94 and their tests need.
set -eu
PACKAGES="build-essential cmake ninja-build pkg-config
 qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libgl-dev
 libpoppler-qt6-dev libqpdf-dev
 libcups2-dev cups cups-bsd cups-daemon cups-client cups-ipp-utils
 libavahi-client-dev libavahi-compat-libdnssd-dev avahi-daemon avahi-utils dbus-daemon
 pkexec libgtest-dev sqlite3 iproute2 util-linux procps time fonts-dejavu-core python3"
missing=""
for p in $PACKAGES; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
if [ -n "$missing" ]; then
  SUDO=""
  [ "$(id -u)" -eq 0 ] || SUDO="sudo"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y --no-install-recommends $missing
fi
