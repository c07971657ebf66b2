#!/usr/bin/env bash
# Installs the Debian 12 packages Tavrel needs to build, run and test;
# packages already present are skipped.
set -euo pipefail

packages=(
  # build
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-declarative-dev qt6-webengine-dev qt6-multimedia-dev libgl-dev
  libgstreamer-plugins-base1.0-dev
  libasound2-dev libx11-dev libxcb1-dev
  zlib1g-dev
  # run
  libqt6webenginecore6-bin qt6-qpa-plugins qt6-translations-l10n fonts-dejavu-core
  # the sandbox of a course's games and programs
  bubblewrap
  # tests and the headless run
  libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool imagemagick libgl1-mesa-dri
  openbox wmctrl x11-utils
  # the accessibility tree read over AT-SPI on a session bus of the test's own
  at-spi2-core python3-pyatspi gir1.2-atspi-2.0 dbus-x11
  # reads back the text of a printed PDF
  poppler-utils
  # sound and video: the decoders of course media, a sound server for the
  # volume tests, and the ALSA plugin that routes "default" to it
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  gstreamer1.0-libav gstreamer1.0-tools
  pulseaudio pulseaudio-utils libasound2-plugins
  # fuzzing, benchmarks, packaging, the format check
  clang libclang-rt-14-dev ripgrep python3 clang-format
  dpkg-dev fakeroot lintian desktop-file-utils librsvg2-bin
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  echo "All packages present."
  exit 0
fi

echo "Installing: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
# With the recommended packages: the web engine and the X server under test
# need pieces (GL drivers, fonts) that only come as recommendations.
"${sudo_cmd[@]}" apt-get install -y -qq "${missing[@]}"
