# What the benchmark scripts share; a script sets `root` (the source tree) and `build` (its
# build folder) and then sources this file.

# bench_build NAME WINDOWS TARGET...: configures $build once as a Release build without
# tests (WINDOWS "off" leaves out the Qt program and print library) and builds the targets;
# on failure prints $build/NAME-build.log and ends the script.
bench_build() {
  local name=$1 windows=$2
  shift 2
  local gui=()
  [ "$windows" = off ] && gui=(-DREELVANE_GUI=OFF)
  mkdir -p "$build"
  if ! { [ -f "$build/CMakeCache.txt" ] ||
         cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release "${gui[@]}" -DREELVANE_TESTS=OFF; } >"$build/$name-build.log" 2>&1 ||
     ! cmake --build "$build" --target "$@" -j2 >>"$build/$name-build.log" 2>&1; then
    cat "$build/$name-build.log" >&2
    exit 1
  fi
}

now() { date +%s%N; }

# seconds <command...>: runs the command (its standard output discarded) and prints its wall
# time.
seconds() {
  local start end
  start=$(now)
  "$@" >/dev/null
  end=$(now)
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) / 1e9 }'
}

# sqlite_videos CSV DB [typed]: the generated collection's CSV imported into the table v of the
# sqlite3 database DB, its forty columns untyped, or with "typed" the numbers as INTEGER and
# REAL (for queries that compare them).
sqlite_videos() {
  local year=year runtime=runtime listprice=listprice purchprice=purchprice
  if [ "${3:-}" = typed ]; then
    year="year INTEGER" runtime="runtime INTEGER" listprice="listprice REAL" purchprice="purchprice REAL"
  fi
  sqlite3 "$2" "CREATE TABLE v(title,star1,star2,star3,star4,star5,star6,producer,director,releasedby,$year,\
$runtime,rating,category,picture,sound,format,personalra,medianum,recspeed,countersta,countersto,descriptio,content,\
miscellane,keywords,laserforma,$listprice,oscarnom,oscaraward,checkout,checkdate,checkname,$purchprice,purchdate,\
wherepurch,viewed,writers,userdef1,userdef2);" &&
    sqlite3 "$2" ".import --csv --skip 1 $1 v"
}
