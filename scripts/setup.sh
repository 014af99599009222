#!/usr/bin/env bash
# Installs what a fresh Debian machine lacks to build and test the programs.
set -euo pipefail

needed=()
have_package() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"; }
for package in g++ cmake make libgtest-dev time; do
  have_package "$package" || needed+=("$package")
done
if [ "${#needed[@]}" -gt 0 ]; then
  as_root=()
  [ "$(id -u)" -eq 0 ] || as_root=(sudo)
  "${as_root[@]}" apt-get update -q
  DEBIAN_FRONTEND=noninteractive "${as_root[@]}" apt-get install -y -q "${needed[@]}"
fi
