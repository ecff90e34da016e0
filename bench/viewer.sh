#!/usr/bin/env bash
# Opens the main window offscreen on a database of one record and on one of N generated
# records (default 100000), and prints for each run
#   records=<n> first_paint_ms=<n> scroll_end_ms=<n> rss_mb=<n> rows=<n>
# and then the ratios of the large run to the small one:
#   ratio first_paint=<large/small> rss=<large/small>
# and last the N records again with a search in force (Title contains NIGHT; set
# WHERE=FIELD=CRITERION for another), with its first paint against the run without one:
#   where records=<n> first_paint_ms=<n> ... rows=<matching>
#   ratio where_first_paint=<where/all>
# Each database is opened RUNS times (default 3) after one unmeasured opening (which builds
# its index file); the fastest opening counts, as the machine may be busy with other work.
# The three kinds of opening take turns, so that a busy spell slows each of them alike.
#   bench/viewer.sh [N [RUNS]]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
n=${1:-100000}
runs=${2:-3}
build=${REELVANE_BENCH_BUILD:-$root/build-bench-gui}
out=$root/bench/out
mkdir -p "$out"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DREELVANE_TESTS=OFF >/dev/null
cmake --build "$build" --target reelvane-gen reelvane-engine-bench reelvane-viewer-bench -j"$(nproc)" >/dev/null

# database <records>: the path of a generated database of that many records.
database() {
  local db=$out/VIEWER$1.DBF
  if [ ! -f "$db" ]; then
    "$build/bench/reelvane-gen" "$1" -o "$out/viewer$1.csv"
    "$build/bench/reelvane-engine-bench" create "$out/viewer$1.csv" "$db" >/dev/null
  fi
  echo "$db"
}

# opening <records> [bench options]: one opening's line from the viewer bench.
opening() {
  local records=$1
  shift
  QT_QPA_PLATFORM=offscreen "$build/bench/reelvane-viewer-bench" "$(database "$records")" "$@"
}

field() { sed -n "s/.*$1=\([0-9]*\).*/\1/p" <<<"$2"; }

# keep <best> <line>: the line with the lower first paint of the two.
keep() {
  if [ -z "$1" ] || [ "$(field first_paint_ms "$2")" -lt "$(field first_paint_ms "$1")" ]; then echo "$2"; else echo "$1"; fi
}

where_options=(--where "${WHERE:-Title=night}")
opening 1 >/dev/null
opening "$n" >/dev/null
opening "$n" "${where_options[@]}" >/dev/null
small="" large="" where=""
for _ in $(seq "$runs"); do
  small=$(keep "$small" "$(opening 1)")
  large=$(keep "$large" "$(opening "$n")")
  where=$(keep "$where" "$(opening "$n" "${where_options[@]}")")
done
small="records=1 $small"
large="records=$n $large"
where="records=$n $where"
echo "$small"
echo "$large"
awk -v a="$(field first_paint_ms "$large")" -v b="$(field first_paint_ms "$small")" \
    -v c="$(field rss_mb "$large")" -v d="$(field rss_mb "$small")" \
    'BEGIN { printf "ratio first_paint=%.2f rss=%.2f\n", (b > 0 ? a / b : 0), (d > 0 ? c / d : 0) }'
echo "where $where"
awk -v a="$(field first_paint_ms "$where")" -v b="$(field first_paint_ms "$large")" \
    'BEGIN { printf "ratio where_first_paint=%.2f\n", (b > 0 ? a / b : 0) }'
