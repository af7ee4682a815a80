#!/usr/bin/env bash
# Renders data/vantorel.svg into data/vantorel.icns, the macOS bundle icon. Run it after the
# SVG changes and commit both. An .icns is a list of PNG entries, one per size, so no macOS
# tool is needed: rsvg-convert (librsvg2-bin) draws them and Python writes the container.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v rsvg-convert >/dev/null || scripts/setup.sh
pngs=$(mktemp -d)
trap 'rm -rf "$pngs"' EXIT
for size in 16 32 64 128 256 512 1024; do
    rsvg-convert --width "$size" --height "$size" --output "$pngs/$size.png" data/vantorel.svg
done
python3 - "$pngs" data/vantorel.icns <<'PYTHON'
import struct
import sys

folder, target = sys.argv[1], sys.argv[2]
# Entry type and the pixel size it holds; the @2x types share sizes with the plain ones.
entries = [("icp4", 16), ("icp5", 32), ("icp6", 64), ("ic07", 128), ("ic08", 256), ("ic09", 512),
           ("ic10", 1024), ("ic11", 32), ("ic12", 64), ("ic13", 256), ("ic14", 512)]
body = b""
for kind, size in entries:
    with open(f"{folder}/{size}.png", "rb") as png:
        data = png.read()
    body += kind.encode("ascii") + struct.pack(">I", 8 + len(data)) + data
with open(target, "wb") as icns:
    icns.write(b"icns" + struct.pack(">I", 8 + len(body)) + body)
PYTHON
echo "wrote data/vantorel.icns"
