# Stages of the test command, sourced by test.sh and fuzz.sh. Each stage writes
# its whole output to a log under build/, prints one line, and adds to the
# counts `passed` and `failed`; the tail of the log follows a failure. A stage
# never stops the script, so that every later stage still runs.

passed=${passed:-0}
failed=${failed:-0}
jobs=${JOBS:-$(nproc)}
tail_lines=40

# A failed stage shows where its log is and how it ends.
show_tail() { # log
  echo "    log: $1"
  tail -n "$tail_lines" "$1" | sed 's/^/    | /'
}

# Configures and builds one variant (the target `all` unless `build_target`
# names another); keeps going past a failing target so that the tests of the
# others still run. A failed build counts as one failure.
build_stage() { # label dir cmake-options...
  local label=$1 dir=$2
  shift 2
  mkdir -p "$dir"
  local log="$dir/build.log"
  if { cmake -S "$root" -B "$dir" "$@" &&
       cmake --build "$dir" -j"$jobs" --target "${build_target:-all}" -- -k; } >"$log" 2>&1; then
    echo "$label build: ok"
  else
    echo "$label build: FAILED"
    show_tail "$log"
    failed=$((failed + 1))
  fi
}

# Runs every test of a build; each test counts once.
ctest_stage() { # label dir
  local label=$1 dir=$2 log="$2/ctest.log"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" >"$log" 2>&1
  local summary
  summary=$(grep -E '^[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1)
  if [ -z "$summary" ]; then
    echo "$label tests: FAILED (no test ran)"
    show_tail "$log"
    failed=$((failed + 1))
    return
  fi
  local total bad
  total=$(sed -E 's/.* out of ([0-9]+).*/\1/' <<<"$summary")
  bad=$(sed -E 's/.* ([0-9]+) tests failed.*/\1/' <<<"$summary")
  passed=$((passed + total - bad))
  failed=$((failed + bad))
  if [ "$bad" -eq 0 ]; then
    echo "$label tests: $total of $total ok"
  else
    echo "$label tests: $bad of $total FAILED (log: $log)"
    sed -n '/The following tests FAILED:/,$p' "$log" | sed 's/^/    | /'
  fi
}

# Runs every fuzz target (one per fuzz/*_fuzz.cpp) of a fuzz build for
# `seconds` seconds; each target counts once, a missing one as a failure.
fuzz_stage() { # dir seconds
  local dir=$1 seconds=$2 source target name log corpus
  mkdir -p "$dir/artifacts" "$dir/logs"
  for source in "$root"/fuzz/*_fuzz.cpp; do
    name=$(basename "$source" _fuzz.cpp)
    target="$dir/fuzz/${name}_fuzz"
    log="$dir/logs/$name.log"
    if [ ! -x "$target" ]; then
      echo "fuzz $name: FAILED (not built)"
      failed=$((failed + 1))
      continue
    fi
    corpus="$dir/corpus/$name"
    mkdir -p "$corpus"
    local seeds=()
    [ -d "$root/fuzz/corpus/$name" ] && seeds+=("$root/fuzz/corpus/$name")
    if "$target" -max_total_time="$seconds" -print_final_stats=1 \
        -artifact_prefix="$dir/artifacts/${name}-" "$corpus" "${seeds[@]}" >"$log" 2>&1; then
      local runs cov
      runs=$(sed -nE 's/^stat::number_of_executed_units: *([0-9]+).*/\1/p' "$log" | tail -n 1)
      cov=$(grep -oE 'cov: [0-9]+' "$log" | tail -n 1 | sed 's/cov: //')
      echo "fuzz $name: ok, ${runs:-?} runs in ${seconds}s, coverage ${cov:-?}"
      passed=$((passed + 1))
    else
      echo "fuzz $name: FAILED"
      show_tail "$log"
      failed=$((failed + 1))
    fi
  done
}

# The closing line: every test, fuzz target and failed build counted.
summary_line() {
  echo "total: $passed passed, $failed failed"
  [ "$failed" -eq 0 ]
}
