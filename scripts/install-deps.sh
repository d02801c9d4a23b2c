#!/usr/bin/env bash
# Installs the project's build and test dependencies from Debian's packages.
# Idempotent and quiet: when everything is present it only checks and returns.
set -euo pipefail

bookworm_pkgs=(cmake ninja-build g++ ccache pkg-config clang lld libsdl2-dev libstb-dev libepoxy-dev
  libgtest-dev libgmock-dev libbenchmark-dev libgl1-mesa-dri libegl1 libgles-dev
  python3 imagemagick sox netpbm python3-pil flac lame sndfile-programs openmpt123)
trixie_pkgs=(libimgui-dev libminiaudio-dev)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${bookworm_pkgs[@]}" "${trixie_pkgs[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

export DEBIAN_FRONTEND=noninteractive

# Dear ImGui 1.90.1 and miniaudio come from trixie, pinned low so that nothing else moves.
trixie_list=/etc/apt/sources.list.d/hv-trixie.sources
if [ ! -f "$trixie_list" ]; then
  src=/etc/apt/sources.list.d/debian.sources
  if [ -f "$src" ]; then
    # The machine's own Debian entry (the first stanza, not security) with the suite changed.
    awk 'BEGIN{RS="";ORS="\n\n"} NR==1' "$src" \
      | sed -E 's/^Suites:.*/Suites: trixie/' | $SUDO tee "$trixie_list" >/dev/null
  else
    line=$(grep -E '^deb .*debian/? bookworm ' /etc/apt/sources.list | head -n 1)
    echo "${line/ bookworm / trixie }" | $SUDO tee /etc/apt/sources.list.d/hv-trixie.list >/dev/null
    trixie_list=""
  fi
  printf 'Package: *\nPin: release n=trixie\nPin-Priority: 100\n' \
    | $SUDO tee /etc/apt/preferences.d/hv-trixie-pin >/dev/null
fi

$SUDO apt-get update -qq >/dev/null
bw=()
for p in "${missing[@]}"; do
  case " ${trixie_pkgs[*]} " in *" $p "*) ;; *) bw+=("$p") ;; esac
done
if [ ${#bw[@]} -gt 0 ]; then
  $SUDO apt-get install -y -qq --no-install-recommends "${bw[@]}" >/dev/null
fi
$SUDO apt-get install -y -qq --no-install-recommends libimgui-dev/trixie libminiaudio-dev/trixie >/dev/null
