#!/bin/sh
# Checks tests/support/sanitized-run: a run that ends in a crash of the leak
# checker's tracer is run once more and the second run decides; any other
# failure is the result at once; output reaches the caller; nothing is left
# in the temporary folder.
set -u
runner=$(dirname "$0")/sanitized-run
work=$(mktemp -d "${TMPDIR:-/tmp}/sanitized-run-test.XXXXXX") || exit 1
fail() {
    echo "sanitized-run-test: $1" >&2
    rm -rf "$work"
    exit 1
}
# A program that crashes the tracer on its first run only (the count of its
# runs is kept in a file) and then ends as $2 says.
cat >"$work/program" <<'PROGRAM'
#!/bin/sh
echo run >>"$1"
echo "output of run $(wc -l <"$1")"
if [ "$(wc -l <"$1")" -eq 1 ]; then
    echo "Tracer caught signal 11: addr=0x1598 pc=0x7f0000000000 sp=0x7f0000000000" >&2
    echo "==1==LeakSanitizer has encountered a fatal error." >&2
    exit 1
fi
exit "$2"
PROGRAM
for second in 0 3; do
    rm -f "$work/runs"
    out=$(TMPDIR="$work" sh "$runner" sh "$work/program" "$work/runs" "$second" 2>&1)
    status=$?
    [ "$status" -eq "$second" ] || fail "a tracer crash then $second ended with $status"
    [ "$(wc -l <"$work/runs")" -eq 2 ] || fail "a tracer crash was not run once more"
    case "$out" in *"output of run 2"*) ;; *) fail "the second run's output is missing" ;; esac
done
# Another failure, even one that mentions the leak checker, is not run again.
printf '#!/bin/sh\necho run >>"$1"\necho "==1==LeakSanitizer has encountered a fatal error." >&2\nexit 23\n' >"$work/other"
rm -f "$work/runs"
TMPDIR="$work" sh "$runner" sh "$work/other" "$work/runs" >/dev/null 2>&1
status=$?
[ "$status" -eq 23 ] || fail "another failure ended with $status"
[ "$(wc -l <"$work/runs")" -eq 1 ] || fail "another failure was run again"
left=$(find "$work" -name 'sanitized-run.*' | wc -l)
[ "$left" -eq 0 ] || fail "the runner left its log behind"
rm -rf "$work"
