#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only those missing. On macOS it
# installs nothing: it names what Homebrew still has to install.
set -euo pipefail

if [ "$(uname)" = Darwin ]; then
    missing=()
    xcode-select -p >/dev/null 2>&1 || missing+=("Xcode's command line tools (xcode-select --install)")
    if ! command -v brew >/dev/null; then
        missing+=("Homebrew (https://brew.sh)")
    else
        formulae=()
        for formula in cmake ninja qt qcoro6; do
            brew list --versions "$formula" >/dev/null 2>&1 || formulae+=("$formula")
        done
        [ ${#formulae[@]} -eq 0 ] || missing+=("brew install ${formulae[*]}")
    fi
    [ ${#missing[@]} -eq 0 ] && exit 0
    echo "Missing:" >&2
    printf '  %s\n' "${missing[@]}" >&2
    exit 1
fi

packages=(cmake ninja-build ccache g++ qt6-base-dev qt6-translations-l10n qcoro-qt6-dev libqt6svg6 python3 clang
          libclang-rt-14-dev libc++-dev librsvg2-bin fonts-wqy-microhei adwaita-icon-theme desktop-file-utils
          xvfb xauth xdotool)

missing=()
for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
