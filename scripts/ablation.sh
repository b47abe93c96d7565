#!/usr/bin/env bash
# What each speed-only piece of the engine is worth: builds the engine in
# several variants, checks that every variant decides exactly as the first,
# and times the first evaluation in a freshly started process for each of
# them, in rounds that alternate the order of the variants so that the
# machine's drift spreads over all of them.
#
#   bash scripts/ablation.sh [--rounds R] [--sizes "10000 100000 1000000"]
#                            [--procs P] [--trees DIR] [--decisions-may-differ]
#                            VARIANT...
#
# VARIANT is one of
#   kept                   the engine of this tree as it is
#   plain                  every piece left out (RJL_WITHOUT=all)
#   without=piece[,piece]  the named pieces left out (machinery/Tuning.h)
#   rev=GITREV             an earlier commit, for figures from before a change
#
# The first variant is the reference the others must decide exactly as;
# with --decisions-may-differ (an earlier commit before a change of what
# the program decides) a difference is reported and the timing goes on.
# Prints one markdown row per variant: for each size and locale the median of
# fresh/floor over the rounds with its range (each round the median of P
# processes), and the peak resident MiB at the largest size. With --trees the
# generated directory pairs are kept in DIR (and reused when already there);
# otherwise they are removed at the end, also when something fails.
set -euo pipefail
repo="$(cd "$(dirname "$0")/.." && pwd)"

rounds=3
sizes="10000 100000 1000000"
procs=3
trees_dir=""
may_differ=0
locales="C.UTF-8 de_DE.UTF-8"

usage() {
    sed -n '8,17p' "$0" >&2
    exit 2
}

while [ $# -gt 0 ]; do
    case "$1" in
        --rounds) rounds="$2"; shift 2 ;;
        --sizes) sizes="$2"; shift 2 ;;
        --procs) procs="$2"; shift 2 ;;
        --trees) trees_dir="$2"; shift 2 ;;
        --decisions-may-differ) may_differ=1; shift ;;
        -h|--help) usage ;;
        --*) echo "ablation: unknown option $1" >&2; usage ;;
        *) break ;;
    esac
done
[ $# -gt 0 ] || usage
variants=("$@")
for v in "${variants[@]}"; do
    case "$v" in
        kept|plain|without=?*|rev=?*) ;;
        *) echo "ablation: unknown variant $v" >&2; usage ;;
    esac
done

work="$(mktemp -d "${TMPDIR:-/tmp}/rjl-ablation.XXXXXX")"
cleanup() {
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Builds one variant; prints the path of its rjl_bench.
build_variant() {
    local index="$1" variant="$2" src="$repo" without=""
    case "$variant" in
        kept) ;;
        plain) without="all" ;;
        without=*) without="${variant#without=}" ;;
        rev=*)
            src="$work/src-$index"
            mkdir -p "$src"
            git -C "$repo" archive "${variant#rev=}" | tar -x -C "$src"
            ;;
    esac
    local build="$work/build-$index"
    local args=(-S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DRJL_BUILD_BENCHMARKS=ON
                -DBUILD_TESTING=OFF -DRJL_BUILD_WINDOW=OFF)
    [ -n "$without" ] && args+=("-DRJL_WITHOUT=$without")
    cmake "${args[@]}" >"$build.log" 2>&1 || { cat "$build.log" >&2; return 1; }
    cmake --build "$build" --target rjl_bench >>"$build.log" 2>&1 || { cat "$build.log" >&2; return 1; }
    echo "$build/bench/rjl_bench"
}

benches=()
for i in "${!variants[@]}"; do
    echo "building ${variants[$i]} ..." >&2
    benches+=("$(build_variant "$i" "${variants[$i]}")")
done

if [ -n "$trees_dir" ]; then
    mkdir -p "$trees_dir"
    trees_root="$(cd "$trees_dir" && pwd)"
else
    trees_root="$work/trees"
    mkdir -p "$trees_root"
fi
trees=()
for n in $sizes; do
    if [ ! -d "$trees_root/$n/JPG" ]; then
        echo "generating $n files per side ..." >&2
        rm -rf "${trees_root:?}/$n"
        "${benches[0]}" generate "$trees_root/$n" "$n" >&2
    fi
    trees+=("$trees_root/$n")
done

# Every variant must decide as the first: base names, candidates, delete
# lists, captions and messages, byte for byte.
lists="$work/lists"
mkdir -p "$lists"
check_lists() {
    local bench="$1" mode="$2" only=()
    # Benchmarks of earlier commits measure as they check; with the fewest
    # repetitions that costs little.
    if "$bench" 2>&1 | grep -q -- --lists-only; then
        only=(--lists-only)
    fi
    "$bench" run --reps-scale 0.001 "$mode" "$lists" "${only[@]}" --locales "${locales// /,}" "${trees[@]}"
}
echo "lists of ${variants[0]} ..." >&2
check_lists "${benches[0]}" --save-lists >/dev/null
failed=0
for i in "${!variants[@]}"; do
    [ "$i" -eq 0 ] && continue
    if out="$(check_lists "${benches[$i]}" --check-lists)"; then
        echo "${variants[$i]}: every decision identical to ${variants[0]}" >&2
    else
        echo "${variants[$i]}: decides differently from ${variants[0]}:" >&2
        echo "$out" >&2
        failed=1
    fi
done
if [ "$failed" -ne 0 ]; then
    [ "$may_differ" -eq 1 ] || exit 1
    echo "(timing goes on: --decisions-may-differ)" >&2
fi

median() {
    sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

# One line per variant, round, size and locale: fresh/floor and peak MiB,
# each the median of the processes.
results="$work/results"
: >"$results"
count="${#variants[@]}"
for ((round = 0; round < rounds; ++round)); do
    echo "round $((round + 1)) of $rounds ..." >&2
    for n in $sizes; do
        for locale in $locales; do
            for ((k = 0; k < count; ++k)); do
                i=$(((k + round) % count))
                ratios=() peaks=()
                for ((p = 0; p < procs; ++p)); do
                    line="$("${benches[$i]}" fresh "$trees_root/$n/JPG" "$trees_root/$n/RAW" "$locale")"
                    read -r peak _ floor_s eval_s <<<"$line"
                    ratios+=("$(awk -v e="$eval_s" -v f="$floor_s" 'BEGIN { print e / f }')")
                    peaks+=("$(awk -v b="$peak" 'BEGIN { print b / 1048576 }')")
                done
                echo "$i $n $locale $(printf '%s\n' "${ratios[@]}" | median) $(printf '%s\n' "${peaks[@]}" | median)" >>"$results"
            done
        done
    done
done

largest="$(printf '%s\n' $sizes | sort -n | tail -1)"
label() {
    local n="$1"
    if [ "$n" -ge 1000000 ] && [ $((n % 1000000)) -eq 0 ]; then echo "$((n / 1000000))M"
    elif [ "$n" -ge 1000 ] && [ $((n % 1000)) -eq 0 ]; then echo "$((n / 1000))k"
    else echo "$n"; fi
}
# Median (min-max) of the rounds of one cell.
cell() {
    local values
    values="$(awk -v i="$1" -v n="$2" -v l="$3" -v c="$4" '$1 == i && $2 == n && $3 == l { print $c }' "$results")"
    printf '%.2f (%.2f–%.2f)' "$(echo "$values" | median)" "$(echo "$values" | sort -g | head -1)" \
        "$(echo "$values" | sort -g | tail -1)"
}
# How a variant compares with the first in one cell: the change of the
# median, and whether the ranges of the rounds overlap.
against_first() {
    awk -v i="$1" -v n="$2" -v l="$3" '
        $2 == n && $3 == l && $1 == 0 { b[++nb] = $4 }
        $2 == n && $3 == l && $1 == i { v[++nv] = $4 }
        function lo(a, k,   m, j) { m = a[1]; for (j = 2; j <= k; ++j) if (a[j] < m) m = a[j]; return m }
        function hi(a, k,   m, j) { m = a[1]; for (j = 2; j <= k; ++j) if (a[j] > m) m = a[j]; return m }
        function med(a, k,   s, j, t, x) {
            for (j = 1; j <= k; ++j) s[j] = a[j]
            for (j = 2; j <= k; ++j) { x = s[j]; for (t = j - 1; t >= 1 && s[t] > x; --t) s[t + 1] = s[t]; s[t + 1] = x }
            return k % 2 ? s[(k + 1) / 2] : (s[k / 2] + s[k / 2 + 1]) / 2
        }
        END {
            d = (med(v, nv) / med(b, nb) - 1) * 100
            apart = lo(v, nv) > hi(b, nb) || hi(v, nv) < lo(b, nb)
            printf "%+.0f %%%s", d, apart ? "" : "~"
        }' "$results"
}

header="| variant |"
rule="|---|"
for locale in $locales; do
    for n in $sizes; do
        header+=" $locale $(label "$n") |"
        rule+="---|"
    done
done
for locale in $locales; do
    header+=" peak MiB $locale $(label "$largest") |"
    rule+="---|"
done
header+=" against ${variants[0]} |"
rule+="---|"

echo
echo "fresh/floor: one evaluation in a new process against reading both directories;"
echo "median of $rounds rounds (range), each the median of $procs processes."
echo "Against ${variants[0]}: change of the median per cell; ~ where the ranges overlap."
echo
echo "$header"
echo "$rule"
for i in "${!variants[@]}"; do
    row="| ${variants[$i]} |"
    compare=""
    for locale in $locales; do
        for n in $sizes; do
            row+=" $(cell "$i" "$n" "$locale" 4) |"
            [ "$i" -gt 0 ] && compare+="$locale $(label "$n") $(against_first "$i" "$n" "$locale"); "
        done
    done
    for locale in $locales; do
        peak="$(awk -v i="$i" -v n="$largest" -v l="$locale" '$1 == i && $2 == n && $3 == l { print $5 }' "$results" | median)"
        row+=" $(printf '%.0f' "$peak") |"
    done
    row+=" ${compare%; } |"
    echo "$row"
done
