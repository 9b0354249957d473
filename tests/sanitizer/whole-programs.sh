#!/usr/bin/env bash
# The sanitizer run of ./test asan with no ctest arguments: every test program of the
# sanitizer build whole, as one process (the form that catches what one test leaves for a
# later one), several programs at a time; CTest's tests of the built programs; the windowed
# game program under Xvfb.
#
# Usage: tests/sanitizer/whole-programs.sh BUILD_DIR JOBS
#   The environment (ASAN_OPTIONS and the others) is the caller's (./test asan).
#
# test_game is by far the longest program under the sanitizers (over an hour of CPU): it runs
# in up to 12 processes, each a contiguous run of its suites in program order of about the
# same measured time (tests/game/suite_times.txt), a suite longer than a share in a process
# of its own, so that it spreads over the jobs like the other programs. The
# jobs start longest first, by the times of the last run (BUILD_DIR/sanitizer-logs/times)
# when there is one. Each job's output goes to BUILD_DIR/sanitizer-logs/NAME.log; a job fails
# when its process fails or its output holds a sanitizer report, and the logs of failed jobs
# are printed at the end.
set -uo pipefail
build=$1
max_jobs=$2
game_parts=12
window_seconds=60
bin="$build/bin"
times_table="$(cd "$(dirname "$0")/../.." && pwd)/tests/game/suite_times.txt"
logs="$build/sanitizer-logs"
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.status "$logs"/*.time "$logs"/*.cpu
# The whole program, not the one test a ./test -R Suite.Test left in the environment.
unset QF_TEST_FILTER

# Jobs: "name|command..." with the command's words separated by "|".
declare -A weight=()
names=()
declare -A command=()
add_job() {
  local name=$1 guess=$2
  shift 2
  names+=("$name")
  weight[$name]=$guess
  command[$name]=$(printf '%s|' "$@")
}

# The suites of a program in program order, each with its number of tests: "Suite N".
list_suites() {
  (cd "$bin" && "$1" --gtest_list_tests) | awk '
    /^[A-Za-z_][A-Za-z0-9_\/]*\./ { if (suite != "") print suite, n; sub(/\..*/, ""); suite = $0; n = 0; next }
    /^  / { n++ }
    END { if (suite != "") print suite, n }'
}

for program in "$bin"/test_*; do
  [ -f "$program" ] && [ -x "$program" ] || continue
  name=$(basename "$program")
  if [ "$name" = test_game ]; then
    # Each suite weighs its measured time (tests/game/suite_times.txt, as CTest's parts do);
    # a suite not measured, its tests at the measured suites' mean time a test.
    mapfile -t suites < <(list_suites "$program")
    declare -A ms=()
    if [ -f "$times_table" ]; then
      while read -r suite suite_ms; do
        [[ "$suite_ms" =~ ^[0-9]+$ ]] && ms[$suite]=$suite_ms
      done < <(grep -E '^[A-Za-z_][A-Za-z0-9_/]* [0-9]+$' "$times_table")
    fi
    measured_ms=0 measured_tests=0
    for line in "${suites[@]}"; do
      suite=${line% *}
      if [ -n "${ms[$suite]+set}" ]; then
        measured_ms=$(( measured_ms + ms[$suite] ))
        measured_tests=$(( measured_tests + ${line##* } ))
      fi
    done
    per_test=1
    [ "$measured_tests" -gt 0 ] && per_test=$(( (measured_ms + measured_tests / 2) / measured_tests ))
    total=0
    for line in "${suites[@]}"; do
      suite=${line% *}
      [ -n "${ms[$suite]+set}" ] || ms[$suite]=$(( ${line##* } * per_test + 1 ))
      total=$(( total + ms[$suite] ))
    done
    # A suite joins the part in whose share of the total its middle falls: runs of suites in
    # program order of about equal time, and a suite longer than a share a part of its own
    # (the world walk and the playthrough, each many minutes under the sanitizers).
    at=0 current=-1 filter="" weight_ms=0
    for line in "${suites[@]}"; do
      suite=${line% *}
      part=$(( (at + ms[$suite] / 2) * game_parts / total ))
      at=$(( at + ms[$suite] ))
      if [ "$part" -ne "$current" ] && [ -n "$filter" ]; then
        add_job "$name.part$(printf %02d $(( current + 1 )))" "$weight_ms" "$program" --gtest_brief=1 "--gtest_filter=$filter"
        filter="" weight_ms=0
      fi
      current=$part
      filter+="${filter:+:}${suite}.*"
      weight_ms=$(( weight_ms + ms[$suite] ))
    done
    [ -n "$filter" ] && add_job "$name.part$(printf %02d $(( current + 1 )))" "$weight_ms" "$program" --gtest_brief=1 "--gtest_filter=$filter"
  else
    add_job "$name" "$(list_suites "$program" | awk '{ n += $2 } END { print n + 0 }')" "$program" --gtest_brief=1
  fi
done

# CTest's tests that are not a test program's suites ("PROGRAM/Suite"): whole games played
# by the built programs (tests/endtoend).
add_job ctest.programs 500 ctest --test-dir "$build" --output-on-failure -E /

# The game program in a window of an X server of its own, ended by SIGTERM as a desktop
# session ends it: it must exit 0 with no report. Its save and cache folders are fresh ones.
if [ -x "$bin/runner" ] && command -v xvfb-run >/dev/null; then
  home=$(mktemp -d)
  trap 'rm -rf "$home"' EXIT
  add_job runner.windowed 1000000 env -u SDL_VIDEODRIVER XDG_DATA_HOME="$home" XDG_CONFIG_HOME="$home" XDG_CACHE_HOME="$home" \
    xvfb-run -a -s "-screen 0 1280x1024x24" timeout --preserve-status -s TERM -k 60 "$window_seconds" "$bin/runner"
else
  echo "runner.windowed: not run (no runner, or no xvfb-run)" >&2
  names+=(runner.windowed)
  echo 1 >"$logs/runner.windowed.status"
  echo "xvfb-run or the runner program is missing" >"$logs/runner.windowed.log"
fi

# Longest first: last run's seconds, else the guesses (tests in the part or program).
if [ -f "$logs/times" ]; then
  while read -r name seconds; do
    [ -n "${weight[$name]+set}" ] && weight[$name]=$(( seconds * 1000000 ))
  done <"$logs/times"
fi
mapfile -t order < <(for name in "${names[@]}"; do
  [ -n "${command[$name]+set}" ] && echo "${weight[$name]} $name"; done | sort -k1,1nr -k2 | cut -d' ' -f2)

# Runs one job (in a subshell of its own, so its children are the job's processes) and
# writes NAME.status and NAME.time ("wall-seconds cpu-seconds").
run_job() {
  local name=$1 status start=$SECONDS cpu
  IFS='|' read -r -a words <<<"${command[$name]}"
  (cd "$bin" && exec "${words[@]}") >"$logs/$name.log" 2>&1
  status=$?
  if [ "$status" -eq 0 ] && grep -qE '^SUMMARY: [A-Za-z]+Sanitizer|ERROR: [A-Za-z]+Sanitizer|runtime error:' "$logs/$name.log"; then
    status=99
  fi
  # The job's CPU seconds (user and system): the times built-in in this subshell itself
  # gives its children's (in a further subshell they would start again at 0).
  times >"$logs/$name.cpu"
  cpu=$(awk 'NR == 2 { for (i = 1; i <= 2; i++) { split($i, t, /[ms]/); n += t[1] * 60 + t[2] } }
             END { print n + 0 }' "$logs/$name.cpu")
  echo "$status" >"$logs/$name.status"
  echo "$(( SECONDS - start )) $cpu" >"$logs/$name.time"
  if [ "$status" -eq 0 ]; then
    printf 'ok      %-22s %6d s wall, %6.0f s CPU\n' "$name" $(( SECONDS - start )) "$cpu"
  else
    printf 'FAILED  %-22s %6d s wall, exit %s\n' "$name" $(( SECONDS - start )) "$status"
  fi
}

echo "== ${#order[@]} processes under the sanitizers, $max_jobs at a time (logs: $logs)"
start=$SECONDS
for name in "${order[@]}"; do
  while [ "$(jobs -rp | wc -l)" -ge "$max_jobs" ]; do wait -n; done
  run_job "$name" &
done
wait

failed=()
cpu=0
: >"$logs/times.new"
for name in "${names[@]}"; do
  [ "$(cat "$logs/$name.status" 2>/dev/null || echo 1)" = 0 ] || failed+=("$name")
  if [ -f "$logs/$name.time" ]; then
    read -r wall used <"$logs/$name.time"
    cpu=$(awk "BEGIN { print $cpu + $used }")
    echo "$name $wall" >>"$logs/times.new"
  fi
done
mv "$logs/times.new" "$logs/times"
for name in "${failed[@]}"; do
  echo "== $name failed; its output:"
  cat "$logs/$name.log"
done
printf '== %d of %d processes passed in %d s wall, %.0f s of CPU\n' \
  $(( ${#names[@]} - ${#failed[@]} )) "${#names[@]}" $(( SECONDS - start )) "$cpu"
[ "${#failed[@]}" -eq 0 ]
