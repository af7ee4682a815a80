#!/usr/bin/env bash
# Installs what is missing, builds and launches the workbench.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup.sh
scripts/build.sh build -DCMAKE_BUILD_TYPE=RelWithDebInfo
if [ "$(uname)" = Darwin ]; then
    exec open "build/Vantorel 工作台.app"
fi
exec build/vantorel
