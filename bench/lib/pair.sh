# Shared by the benchmarks that time one of our commands against a reference command on the
# same data, in one run. Source it; it needs nothing else.

# Runs a command (its output dropped) after flushing dirty pages; prints its wall time in seconds.
seconds() {
    sync
    t0=$(date +%s.%N)
    "$@" > /dev/null
    t1=$(date +%s.%N)
    echo "$t0 $t1" | awk '{ printf "%.4f\n", $2 - $1 }'
}

# pair RUN REF_FUNCTION OURS_FUNCTION ARG: one timed run of each; prints "ref ours". The
# second writer of a run meets the first one's dirty pages being written back, so the order
# alternates with the run number.
pair() {
    if [ $(($1 % 2)) -eq 1 ]; then
        a=$($2 "$4"); b=$($3 "$4")
    else
        b=$($3 "$4"); a=$($2 "$4")
    fi
    echo "$a $b"
}

# best LABEL OURS_NAME REF_NAME TIMES_FILE: the best time of each and their ratio.
best() {
    awk -v set="$1" -v ours_name="$2" -v ref_name="$3" \
        'NR == 1 || $1 < ref { ref = $1 } NR == 1 || $2 < ours { ours = $2 }
         END { printf "%-6s %s %.3f s   %s %.3f s   ratio %.2f\n", set, ours_name, ours, ref_name, ref, ours / ref }' "$4"
}

# machine: the line that says what the ratios were measured on (cores this run may use, and
# the load average before it started).
machine() {
    echo "cores $(nproc)   load $(cut -d' ' -f1-3 /proc/loadavg)   $(uname -r)"
}

# median_ratio LABEL OURS_NAME REF_NAME TIMES_FILE: from lines "ref ours", the median of each
# and the median of the per-round ratios, which holds on a shared, noisy machine where the
# best time of each side does not.
median_ratio() {
    awk -v set="$1" -v ours_name="$2" -v ref_name="$3" '
        function median(a, n,   i, j, t) {
            for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) {
                t = a[j]; a[j] = a[j - 1]; a[j - 1] = t
            }
            return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
        }
        { n++; ref[n] = $1; ours[n] = $2; ratio[n] = $2 / $1 }
        END {
            lo = hi = ratio[1]
            for (i = 2; i <= n; i++) { if (ratio[i] < lo) lo = ratio[i]; if (ratio[i] > hi) hi = ratio[i] }
            printf "%-8s %s %.3f s   %s %.3f s   (medians)   ratio %.2f (median of %d rounds; %.2f to %.2f)\n",
                   set, ours_name, median(ours, n), ref_name, median(ref, n), median(ratio, n), n, lo, hi
        }' "$4"
}
