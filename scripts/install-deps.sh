#!/usr/bin/env bash
# Installs every Debian package the project needs. Idempotent: apt-get runs only
# when something is missing. --fuzz adds clang and libFuzzer for scripts/fuzz.sh
# (CI does not need them).
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ ccache mold pkg-config locales
  libgtest-dev libgmock-dev libbenchmark-dev
  libboost-dev libtinyxml2-dev libutfcpp-dev libxerces-c-dev angelscript-dev
  libxml2-utils python3 binutils
  libeigen3-dev libantlr3c-dev antlr3 default-jre-headless
  libsndfile1-dev libsamplerate0-dev libfftw3-dev libzita-convolver-dev sox libsox-fmt-mp3
  dpf-plugins-vst dragonfly-reverb-vst lsp-plugins-vst zam-plugins ardour
  libcairo2-dev libpango1.0-dev libglib2.0-dev libpng-dev libjpeg62-turbo-dev fonts-dejavu-core imagemagick
  librsvg2-bin
  libx11-dev libxkbcommon-dev libxtst-dev libxfixes-dev libxres-dev xvfb xclip x11-apps xdotool openbox
  libegl-dev libgl-dev libglu1-mesa-dev libgl1-mesa-dri
  libcpp-httplib-dev python3-numpy
)

# Optional groups, asked for by the scripts that need them.
FUZZ_PACKAGES=(clang libclang-rt-14-dev)
for option in "$@"; do
  case "$option" in
    --fuzz) PACKAGES+=("${FUZZ_PACKAGES[@]}") ;;
    *) echo "install-deps: unknown option $option" >&2; exit 2 ;;
  esac
done

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ "${#missing[@]}" -gt 0 ]; then
  echo "install-deps: installing ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# Number parsing is tested under a comma-decimal locale; make sure it exists.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
  if [ -f /etc/locale.gen ] && ! grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen; then
    echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  fi
  $SUDO locale-gen >/dev/null 2>&1 || $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
