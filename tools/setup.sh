#!/usr/bin/env bash
# Installs every Debian package that building, testing and running Harven 3 need.
# Idempotent: packages already present are skipped, and `apt-get update` runs at most once,
# only when something is missing.
set -euo pipefail

packages=(
  build-essential g++ cmake ninja-build pkg-config
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  juce-modules-source juce-modules-source-data
  libboost-dev libboost-serialization-dev libboost-filesystem-dev libboost-system-dev
  librapidxml-dev libsqlite3-dev libsqlite3-0 zlib1g-dev
  libflac-dev libvorbis-dev libogg-dev libpng-dev libjpeg-dev
  libfreetype-dev libfontconfig-dev fonts-dejavu-core fonts-font-awesome
  libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev libxcomposite-dev libxtst-dev
  libgl-dev libglu1-mesa-dev libasound2-dev libcurl4-gnutls-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  clang libclang-rt-14-dev
  fst-dev ardour python3-numpy xdotool openbox gdb
  zip unzip
  locales
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

# The tests read and write numbers under a decimal-comma locale, as a host that sets its user's
# German locale leaves the process: generate it once.
comma_locale() {
  locale -a 2>/dev/null | grep -qix 'de_DE.utf8' && return 0
  echo "setup: generating the de_DE.UTF-8 locale"
  "${sudo_cmd[@]}" localedef -i de_DE -f UTF-8 de_DE.UTF-8
}

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then sudo_cmd=(sudo); fi

if [ ${#missing[@]} -eq 0 ]; then
  echo "setup: all ${#packages[@]} packages present"
  comma_locale
  exit 0
fi

echo "setup: installing ${#missing[@]} missing packages: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
# Another installation may hold the package manager's lock: wait for it instead of failing.
apt=(apt-get -o DPkg::Lock::Timeout=600)
"${sudo_cmd[@]}" "${apt[@]}" update -q
"${sudo_cmd[@]}" "${apt[@]}" install -y -q --no-install-recommends "${missing[@]}"
comma_locale
