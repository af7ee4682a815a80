#!/usr/bin/env bash
# Syntax-checks every unit of src/, tests/ and bench/ with clang and libc++, the standard
# library family of Apple's compiler, so that what builds with g++ and libstdc++ here also
# builds on macOS: check-libcxx.sh [build folder]. The units and their own flags (defines,
# include folders, language standard) come from the folder's compile_commands.json; the
# folder is configured when it is not yet, and its generated moc files are brought up to date.
set -euo pipefail
cd "$(dirname "$0")/.."
folder=${1:-build-libcxx}
scripts/setup.sh
started=$SECONDS

[ -f "$folder/build.ninja" ] || cmake -S . -B "$folder" -G Ninja -DCMAKE_BUILD_TYPE=Debug >/dev/null
mapfile -t autogen < <(ninja -C "$folder" -t targets all | sed -n 's/^\([^:]*_autogen\): phony$/\1/p')
cmake --build "$folder" --parallel "$(nproc)" --target "${autogen[@]}" >/dev/null

units=$(mktemp -d)
trap 'rm -rf "$units"' EXIT
# One clang response file per unit: only the flags that shape what the source means; the
# g++-only, optimisation, warning and sanitizer flags are left behind.
python3 - "$folder/compile_commands.json" "$PWD" "$units" <<'PYTHON'
import json
import shlex
import sys

commands, root, units = sys.argv[1], sys.argv[2], sys.argv[3]
kept_with_value = {"-I", "-isystem", "-iquote", "-include", "-D"}
count = 0
macos = 0
for entry in json.load(open(commands)):
    source = entry["file"]
    if not any(source.startswith(f"{root}/{area}/") for area in ("src", "tests", "bench")):
        continue
    words = shlex.split(entry["command"])
    flags = []
    index = 1
    while index < len(words):
        word = words[index]
        if word in kept_with_value and index + 1 < len(words):
            flags += [word, words[index + 1]]
            index += 1
        elif word.startswith(("-D", "-I", "-std=")):
            flags.append(word)
        index += 1
    flags += ["-working-directory", entry["directory"], source]
    variants = [flags]
    # A unit with a macOS branch of its own is read a second time down that branch, which no
    # build here compiles otherwise. Qt's headers are still Linux's: this checks our code only.
    if "Q_OS_MACOS" in open(source, encoding="utf-8").read():
        variants.append(["-DQ_OS_MACOS"] + flags)
        macos += 1
    for variant in variants:
        count += 1
        with open(f"{units}/{count}.rsp", "w") as rsp:
            rsp.write(" ".join('"' + flag.replace("\\", "\\\\").replace('"', '\\"') + '"' for flag in variant))
print(f"{count - macos} units, {macos} of them also down their macOS branch", file=sys.stderr)
PYTHON

# Each unit's diagnostics are printed whole, and only when the unit fails.
if ! find "$units" -name '*.rsp' -print0 | xargs -0 -P "$(nproc)" -n 1 sh -c \
    'clang++ -stdlib=libc++ -fsyntax-only -w @"$1" 2>"$1.log" || { cat "$1.log"; exit 1; }' check; then
    echo "libc++ check failed: the units above do not compile against libc++" >&2
    exit 1
fi
echo "libc++ check passed in $((SECONDS - started)) s"
