#!/usr/bin/env bash
# Makes the seed corpora of the fuzz targets from the project's own fonts:
#   fuzz/make_seeds.sh OUT [BUILD]
# OUT/<target>/ gets the seeds of each target. BUILD is a normal build directory whose
# fonttool-convert writes the PCF seeds (default build/). Needs compress, gzip, python3.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:?usage: fuzz/make_seeds.sh OUT [BUILD]}
build=${2:-build}
convert="$build/fonttool-convert"
[ -x "$convert" ] || { echo "no $convert: build the project first" >&2; exit 1; }

targets=(bdf_font bdf_to_pcf pcf_font pcf_relayout pcf_info snf_info open_font_file fonts_scale font_directory scan_text to_otb
         to_ttf to_psf scale psf_font hex_font otb_font)
for t in "${targets[@]}"; do mkdir -p "$out/$t"; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# PCF files in four layouts (pad 1 MSB, pad 4 unit 4 LSB, ...).
layouts=("1 1 msb msb" "4 4 lsb lsb" "2 2 msb lsb" "8 1 lsb msb")
for bdf in examples/*.bdf; do
  base=$(basename "$bdf" .bdf)
  cp "$bdf" "$out/open_font_file/$base.bdf"
  compress -c "$bdf" > "$out/open_font_file/$base.bdf.Z"
  gzip -9 -n -c "$bdf" > "$out/open_font_file/$base.bdf.gz"
  i=0
  for layout in "${layouts[@]}"; do
    read -r pad unit bit byte <<< "$layout"
    "$convert" --glyph-pad="$pad" --scan-unit="$unit" --bit-order="$bit" --byte-order="$byte" \
      -o "$work/$base-$i.pcf" "$bdf"
    cp "$work/$base-$i.pcf" "$out/pcf_info/"
    i=$((i + 1))
  done
  gzip -n -c "$work/$base-0.pcf" > "$out/open_font_file/$base.pcf.gz"
done

# A font whose metrics take the full 12-byte records: a glyph 200 pixels wide.
{
  printf 'STARTFONT 2.1\nFONT -norvane-wide-medium-r-normal--2-20-75-75-c-20-iso8859-1\n'
  printf 'SIZE 2 75 75\nFONTBOUNDINGBOX 200 2 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 2\n'
  printf 'FONT_DESCENT 0\nENDPROPERTIES\nCHARS 2\n'
  printf 'STARTCHAR space\nENCODING 32\nSWIDTH 500 0\nDWIDTH 4 0\nBBX 2 2 0 0\nBITMAP\n80\n40\nENDCHAR\n'
  row="F0$(printf '0%.0s' $(seq 46))0F"
  printf 'STARTCHAR wide\nENCODING 65\nSWIDTH 500 0\nDWIDTH 200 0\nBBX 200 2 0 0\nBITMAP\n'
  printf '%s\n%s\nENDCHAR\nENDFONT\n' "$row" "$row"
} > "$work/wide.bdf"
"$convert" -o "$work/wide-0.pcf" "$work/wide.bdf"
cp "$work/wide-0.pcf" "$out/pcf_info/"

python3 - "$out" "$work" <<'PY'
import glob, os, struct, sys
out, work = sys.argv[1], sys.argv[2]

def put(target, name, data):
    with open(os.path.join(out, target, name), "wb") as f:
        f.write(data)

# The first byte of a BDF or whole-PCF seed picks the layout (see fuzz_support.h).
for path in sorted(glob.glob("examples/*.bdf")):
    text = open(path, "rb").read()
    base = os.path.basename(path)[:-4]
    for layout in (0x03, 0x14, 0x2C, 0x08):
        put("bdf_font", "%s-%02x" % (base, layout), bytes([layout]) + text)
    put("bdf_to_pcf", base, bytes([0x03]) + text)
    put("to_otb", base + ".bdf", bytes([0x03]) + text)
    put("to_ttf", base + ".bdf", bytes([0x03]) + text)
    put("to_psf", base + ".bdf", bytes([0x03]) + text)
    # The second byte of a scale seed picks the factor: 2 + byte % 7.
    for factor in (0, 2, 6):
        put("scale", "%s-x%d.bdf" % (base, factor + 2), bytes([0x03, factor]) + text)
for path in sorted(glob.glob(os.path.join(work, "*.pcf"))):
    put("pcf_font", os.path.basename(path), bytes([0x17]) + open(path, "rb").read())
    put("to_otb", os.path.basename(path), bytes([0x17]) + open(path, "rb").read())
    put("to_ttf", os.path.basename(path), bytes([0x17]) + open(path, "rb").read())
    put("to_psf", os.path.basename(path), bytes([0x17]) + open(path, "rb").read())
    put("scale", os.path.basename(path), bytes([0x17, 0x01]) + open(path, "rb").read())
    put("pcf_relayout", os.path.basename(path), bytes([0x17, 0x2A]) + open(path, "rb").read())

# SNF version 4, as the directory tests lay it out: the 108-byte header, one glyph
# record, its image, the property records (name offset, value, string flag), the strings.
def snf(props):
    strings, records = b"", b""
    for name, value in props:
        records += struct.pack("<I", len(strings)); strings += name + b"\0"
        if isinstance(value, bytes):
            records += struct.pack("<II", len(strings), 1); strings += value + b"\0"
        else:
            records += struct.pack("<II", value, 0)
    header = bytearray(108)
    for offset, word in ((0, 4), (28, 97), (32, 97), (44, len(props)), (48, len(strings)),
                         (56, 0), (60, 2), (92, 2), (104, 4)):
        header[offset:offset + 4] = struct.pack("<I", word)
    glyph = bytearray(16); glyph[2] = 2; glyph[4] = 2; glyph[6] = 2
    return bytes(header) + bytes(glyph) + bytes([0xC0, 0x40, 0, 0]) + records + strings

snf_font = snf([(b"FONT", b"-norvane-test-medium-r-normal--2-20-75-75-c-20-iso8859-1"),
                (b"POINT_SIZE", 20), (b"WEIGHT_NAME", b"Medium")])
put("snf_info", "one-glyph.snf", snf_font)
put("snf_info", "no-properties.snf", snf([]))

scale = (b"2\nsans.pcf -norvane-sans-medium-r-normal--18-180-75-75-p-90-iso10646-1\n"
         b"fixed.pcf.gz -norvane-fixed-*-r-*--12-*-75-75-c-60-iso8859-1\n")
put("fonts_scale", "two-entries", scale)
put("fonts_scale", "crlf", scale.replace(b"\n", b"\r\n"))
put("fonts_scale", "count-only", b"0\n")

# A directory: files joined by the separator, the first byte of each its name's index.
sep = b"\n=====\n"
bdf = open("examples/norvane-symbols.bdf", "rb").read()
pcf = open(os.path.join(work, "norvane-symbols-0.pcf"), "rb").read()
put("font_directory", "bdf-and-scale", b"\x04" + bdf + sep + b"\x08" + scale)
put("font_directory", "pcf-snf", b"\x00" + pcf + sep + b"\x02" + snf_font)
put("font_directory", "two-forms", b"\x00" + pcf + sep + b"\x09" + bdf)

for name, data in (("count", b"%d\n\0 12\n"), ("scale-line", b"%s %[^\n]\n\0a.pcf -x-y-z\n"),
                   ("mixed", b"%d %s %3s %lf %c %hx %g %[a-z] %i%n\0 -12 word abcdef 1.5e3 Z ff 2.5 abc 0x1f"),
                   ("literal", b"x%%y %*d %d\0x%y 1 2")):
    put("scan_text", name, data)
PY
# The readers of what the converter writes: its own PSF and OTB files of the examples, and
# a few .hex lines of each width; each behind a layout byte.
seed() {  # target name layout-byte file
  { printf "\\x$3"; cat "$4"; } > "$out/$1/$2"
}
for bdf in examples/*.bdf; do
  base=$(basename "$bdf" .bdf)
  if "$convert" --to=psf -o "$work/$base.psf" "$bdf" 2>/dev/null; then
    seed psf_font "$base.psf" 00 "$work/$base.psf"
  fi
  if "$convert" --to=otb -o "$work/$base.otb" "$bdf" 2>/dev/null; then
    seed otb_font "$base.otb" 13 "$work/$base.otb"
  fi
done
{
  printf '0041:0000000018242442427E424242420000\n'
  printf '4E00:00000000000000000000FFFE00000000000000000000000000000000000000000\n' | cut -c1-69
  printf '20:%096d\n' 0
  printf '1F600:%0128d\n' 0
} > "$work/few.hex"
seed hex_font few.hex 00 "$work/few.hex"

for t in "${targets[@]}"; do echo "$t: $(ls "$out/$t" | wc -l) seeds"; done
