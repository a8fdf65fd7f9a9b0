#!/usr/bin/env bash
# Runs fuzz targets, at most JOBS at a time, each for SECONDS, on its corpus:
#   fuzz/run_fuzzers.sh BUILD CORPUS SECONDS [TARGET...]
# CORPUS/<target>/ is the corpus (start it with fuzz/make_seeds.sh CORPUS); findings go to
# CORPUS/findings/<target>/, the log of each run to CORPUS/logs/<target>.log.
set -euo pipefail
build=${1:?usage: fuzz/run_fuzzers.sh BUILD CORPUS SECONDS [TARGET...]}
corpus=${2:?missing CORPUS}
seconds=${3:?missing SECONDS}
shift 3
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(bdf_font bdf_to_pcf pcf_font pcf_relayout pcf_info snf_info open_font_file
                                     fonts_scale font_directory scan_text to_otb to_ttf to_psf scale psf_font hex_font otb_font)
jobs=${JOBS:-4}
# ASan's quarantine of freed blocks (256 MB by default) would take half the memory limit; the
# process-wide atom table, which only grows, takes a little more with every new name.
export ASAN_OPTIONS=${ASAN_OPTIONS:-quarantine_size_mb=32}
# A single allocation over 512 MB is a finding at once. The process as a whole may grow to
# twice that: the atom table keeps every property name it has seen, and over millions of
# mutated inputs in one process that alone passes 512 MB (an empty input then gets the blame).
rss_limit=${RSS_LIMIT_MB:-1024}
mkdir -p "$corpus/logs"
for t in "${targets[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do wait -n || true; done
  mkdir -p "$corpus/$t" "$corpus/findings/$t"
  "$build/fuzz/fuzz_$t" -max_total_time="$seconds" -rss_limit_mb="$rss_limit" -malloc_limit_mb=512 -timeout=1 \
    -artifact_prefix="$corpus/findings/$t/" -print_final_stats=1 "$corpus/$t" \
    > "$corpus/logs/$t.log" 2>&1 &
done
wait || true
for t in "${targets[@]}"; do
  echo "$t: $(grep -E '^#[0-9]+.*(DONE|pulse|NEW|REDUCE)' "$corpus/logs/$t.log" | tail -1)"
  ls "$corpus/findings/$t"
done
