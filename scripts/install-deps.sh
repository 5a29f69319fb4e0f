#!/usr/bin/env bash
# Installs what building, running and testing need on Debian 12, when missing.
# Usage: scripts/install-deps.sh [--package]
#   --package  also what building and checking the packages needs
set -euo pipefail
packages=(
    cmake g++ make pkg-config
    qt6-base-dev qt6-base-dev-tools qt6-serialport-dev libgl-dev
    qt6-qpa-plugins qt6-translations-l10n
    clang libclang-rt-14-dev
    weasyprint python3-markdown poppler-utils
    fonts-dejavu-core fonts-liberation2
    xvfb xdotool xclip x11-apps
    at-spi2-core python3-pyatspi dbus-daemon
    sway wtype grim qt6-wayland
    librsvg2-bin desktop-file-utils appstream
)
if [ "${1:-}" = "--package" ]; then
    packages+=(dpkg-dev file lintian debootstrap debian-archive-keyring)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    SUDO=""
    [ "$(id -u)" -eq 0 ] || SUDO="sudo"
    $SUDO apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
