#!/usr/bin/env bash
# A new user's path: a fresh copy of the repository (its tracked files as they stand, and
# nothing else), then the README's commands as printed in its "<!-- run: NAME -->" blocks,
# in order and as written, in a scratch home; then what each block made. A line ending in
# "# needs a console" is checked for its program only; one ending in "# needs a display"
# runs on Qt's offscreen platform and must still be showing the dialog when it is stopped.
#   new_user_path.sh SOURCE_DIR
set -euo pipefail
source=$(cd "$1" && pwd)
fail() { echo "new_user_path: $*" >&2; exit 1; }
git -C "$source" rev-parse --git-dir >/dev/null 2>&1 || { echo "$source is no git checkout: skipped"; exit 77; }

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
repo=$scratch/repo
home=$scratch/home
mkdir -p "$repo" "$home" "$scratch/blocks"

# What a clone of the next commit holds: the tracked files with their changes (a commit
# made aside, no branch or stash moved), so a file the project needs but git does not know
# fails here.
# (None during a merge with paths unresolved: the last commit then.)
commit=$(git -C "$source" -c user.name=test -c user.email=test@invalid stash create 2>/dev/null) ||
  { echo "the working tree cannot be committed aside: HEAD is copied" >&2; commit=HEAD; }
git -C "$source" archive "${commit:-HEAD}" | tar -x -C "$repo"

# The blocks, each a script; a marked line becomes its check.
awk -v dir="$scratch/blocks" -v q="'" '
  /^<!-- run: [a-z0-9-]+ -->$/ { name = $3; next }
  name != "" && /^```sh$/ { n++; file = sprintf("%s/%02d-%s.sh", dir, n, name); inside = 1; next }
  inside && /^```$/ { inside = 0; name = ""; close(file); next }
  inside && / # needs a console$/ {
    split($0, word, " ")
    printf "command -v %s >/dev/null || { echo \"%s is missing\" >&2; exit 1; }\n", word[1], word[1] > file
    next
  }
  inside && / # needs a display$/ {
    line = $0
    sub(/ *# needs a display$/, "", line)
    if (index(line, q)) { print "a display line holds a quote: " line > "/dev/stderr"; exit 1 }
    printf "status=0; QT_QPA_PLATFORM=offscreen timeout 5 bash -c %s%s%s || status=$?\n", q, line, q > file
    printf "[ $status = 124 ] || { echo \"%s: no dialog shown (status $status)\" >&2; exit 1; }\n", line > file
    next
  }
  inside { print > file }
' "$repo/README.md"
ls "$scratch/blocks" | grep -q . || fail "the README has no <!-- run: NAME --> blocks"

# The user's own environment, with nothing of ours in it: a home of its own, no display.
run_block() {
  (cd "$repo" && env -i PATH="$home/.local/bin:/usr/local/bin:/usr/bin:/bin" HOME="$home" \
     LANG=C.UTF-8 XDG_RUNTIME_DIR="$scratch" bash -euo pipefail "$1")
}

seen=""
for block in "$scratch/blocks"/*.sh; do
  name=$(basename "$block" .sh)
  name=${name#*-}
  seen="$seen $name"
  start=$SECONDS
  out=$(run_block "$block" 2>"$scratch/stderr") ||
    fail "the '$name' commands failed: $(cat "$scratch/stderr")$(printf '\n')$out"
  echo "$name: $((SECONDS - start)) s"
  case $name in
    install)
      # ./run.sh's part (before cmake's "-- Install" lines): a short result, one line a
      # file, not the build's noise.
      said=$(sed '/^-- Install/,$d' <<<"$out")
      lines=$(wc -l <<<"$said")
      [ "$lines" -le 15 ] || fail "./run.sh printed $lines lines: $said"
      grep -q '^  norvane6x12.pcf  *PCF, 95 glyphs, 12 pixels' <<<"$said" || fail "./run.sh: $said"
      ! grep -q 'Building CXX\|Linking' <<<"$said" || fail "./run.sh shows the build's progress"
      for program in fonttool fonttool-convert; do
        [ -x "$home/.local/bin/$program" ] || fail "$program is not in ~/.local/bin"
      done
      # man finds the pages from the PATH alone.
      (export HOME="$home" PATH="$home/.local/bin:$PATH"; man -w fonttool-convert) | grep -q "^$home/" ||
        fail "man does not find the installed page" ;;
    terminal)
      # Listed, and what a GTK program at 96 dpi gets for "Cell 9".
      grep -qx 'Cell:style=Regular:pixelsize=12' <<<"$out" || fail "fc-list shows no 12-pixel Cell: $out"
      grep -qx ':pixelsize=12' <<<"$out" || fail "Cell 9 at 96 dpi is not the 12-pixel font: $out" ;;
    hidpi)
      grep -qx ':pixelsize=24' <<<"$out" || fail "Cell 9 at twice 96 dpi is not the 24-pixel font: $out" ;;
    ttf)
      grep -q 'Cell 12px' <<<"$out" || fail "fc-list shows no scalable Cell 12px: $out"
      [ "$(head -c 4 "$home/cell-12.woff2")" = wOF2 ] || fail "~/cell-12.woff2 is no WOFF2 font" ;;
    console)
      [ "$(gzip -dc "$home/cell-12.psf.gz" | head -c 4 | od -An -tx1 | tr -d ' \n')" = 72b54a86 ] ||
        fail "~/cell-12.psf.gz is no compressed PSF2 font" ;;
    x11)
      [ "$(head -n 1 <<<"$out" | tr -d '\r')" = 3 ] || fail "fonts.dir does not list the 3 samples: $out"
      info=$("$home/.local/bin/fonttool-convert" --info "$home/fonts/misc/norvane6x12.pcf.gz")
      for field in "compression: gzip" "glyph pad: 4" "scan unit: 4" "bit order: lsb" "byte order: lsb"; do
        grep -qx "$field" <<<"$info" || fail "the re-laid font: no '$field' in $info"
      done ;;
  esac
done
for name in install terminal hidpi ttf console x11 dialog; do
  grep -qw "$name" <<<"$seen" || fail "the README has no '$name' commands"
done
echo "the README's commands ran as printed:$seen"
