#!/usr/bin/env bash
# Builds the libFuzzer targets (clang, AddressSanitizer, UBSan) and runs each
# for a set time on a copy of its seed corpus in fuzz/corpus, so the repository
# is never written to. Prints the executions per target; inputs that fail are
# kept in BUILD/fuzz-artifacts for replay (BUILD/fuzz/TARGET FILE).
# Usage: scripts/fuzz.sh [seconds per target, default 60] [build dir, default build-fuzz]
#                       [extra cmake options...]
set -euo pipefail
cd "$(dirname "$0")/.."
./scripts/install-deps.sh
seconds=${1:-60}
build=${2:-build-fuzz}
shift $(( $# < 2 ? $# : 2 ))
targets=(fuzz_locofile fuzz_portfile fuzz_decoder fuzz_panel)
# Inputs no longer than a target needs: a loco file of 1 100 lines (past the
# table's 1 026) fits 2 KiB; the decoder's longest answer, 4 100 bytes and
# their piece lengths, 8 KiB. Longer ones only cost time.
declare -A maxlen=([fuzz_locofile]=2048 [fuzz_portfile]=256 [fuzz_decoder]=8192 [fuzz_panel]=256)

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
    -DQUENROW_FUZZ=ON -DBUILD_TESTING=OFF "$@" > /dev/null
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
artifacts="$PWD/$build/fuzz-artifacts"
mkdir -p "$artifacts"
status=0
for t in "${targets[@]}"; do
    mkdir -p "$work/$t"
    cp fuzz/corpus/"$t"/* "$work/$t/"
    result=ok
    (cd "$work" && "$OLDPWD/$build/fuzz/$t" -max_total_time="$seconds" -max_len="${maxlen[$t]}" -print_final_stats=1 \
        -artifact_prefix="$artifacts/$t-" "$work/$t") > "$work/$t.log" 2>&1 || { result=FAILED; status=1; }
    execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/$t.log")
    rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/$t.log")
    printf '%-14s %10s executions in %ss (%s a second), corpus %s -> %s inputs: %s\n' "$t" "${execs:-?}" \
        "$seconds" "${rate:-?}" "$(ls fuzz/corpus/"$t" | wc -l)" "$(ls "$work/$t" | wc -l)" "$result"
    if [ "$result" != ok ]; then
        grep -E 'fuzz check failed|ERROR|SUMMARY|^    #[0-9]' "$work/$t.log" | head -30
        echo "input kept in $artifacts"
    fi
done
exit $status
