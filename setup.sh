#!/usr/bin/env bash
# Installs what the build needs on Debian 12, builds Tarnfell Amplifier (Release) and installs the VST3, LV2 and
# Standalone for the current user.
set -euo pipefail
cd "$(dirname "$0")"

packages=(
    g++ cmake ninja-build pkg-config
    juce-modules-source
    libasound2-dev libfreetype-dev libpng-dev libjpeg-dev zlib1g-dev libflac-dev
    libx11-dev libxext-dev libxinerama-dev libxrandr-dev libxcursor-dev
    libgtest-dev libbenchmark-dev python3-aubio
    xvfb xauth fonts-dejavu-core fonts-dejavu-extra
)

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    sudo_cmd=()
    [ "$(id -u)" = 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build

artefacts="build/processor/TarnfellAmplifier_artefacts/Release"
mkdir -p "$HOME/.vst3" "$HOME/.lv2" "$HOME/.local/bin"
rm -rf "$HOME/.vst3/Tarnfell Amplifier.vst3" "$HOME/.lv2/Tarnfell Amplifier.lv2"
cp -R "$artefacts/VST3/Tarnfell Amplifier.vst3" "$HOME/.vst3/"
cp -R "$artefacts/LV2/Tarnfell Amplifier.lv2" "$HOME/.lv2/"
install -m 755 "$artefacts/Standalone/Tarnfell Amplifier" "$HOME/.local/bin/tarnfell-amplifier"
echo "Installed: ~/.vst3/Tarnfell Amplifier.vst3, ~/.lv2/Tarnfell Amplifier.lv2, ~/.local/bin/tarnfell-amplifier"
