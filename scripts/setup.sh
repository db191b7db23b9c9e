#!/bin/sh
# Installs the Debian 12 packages that building, running and testing Quorvel
# need, only those that are missing. Run as root.
set -eu

packages="
    cmake ninja-build g++ pkg-config
    qt6-base-dev libgl-dev qt6-wayland weston xwayland
    fonts-wine python3-fonttools
    libsdl2-dev libsndfile1-dev libpulse-dev libpipewire-0.3-dev espeak-ng sox
    festival festvox-us-slt-hts pocketsphinx pocketsphinx-en-us
    pulseaudio pulseaudio-utils
    pipewire pipewire-bin pipewire-pulse wireplumber
    xvfb imagemagick xdotool
    desktop-file-utils appstream
    libxcb1-dev
    openbox metacity xfwm4 icewm fluxbox fvwm mutter kwin-x11 kwin-style-breeze python3-xlib
    dbus at-spi2-core python3-pyatspi
    orca speech-dispatcher speech-dispatcher-espeak-ng
    build-essential dpkg-dev debhelper lintian autopkgtest
    clang libclang-rt-14-dev
"

missing=""
for p in $packages; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing="$missing $p"
    fi
done

if [ -n "$missing" ]; then
    echo "Installing:$missing"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    # shellcheck disable=SC2086
    apt-get install -y -qq --no-install-recommends $missing
fi
