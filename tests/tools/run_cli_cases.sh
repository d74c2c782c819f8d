#!/usr/bin/env bash
# Runs the dexpac command-line cases of a case file against a dexpac binary.
#
#   run_cli_cases.sh DEXPAC CASES
#
# Each case line is  EXIT | STREAM | TEXT | ARGS  where EXIT is the expected
# exit status, STREAM is stdout or stderr, TEXT must appear in that stream
# (empty: the stream must be empty), and ARGS are dexpac's arguments. A line
#   same | FILE1 | FILE2
# requires two files to be identical, and a line
#   shell | COMMAND
# runs a shell command (to arrange files; no "|" in it) that must succeed. ARGS may begin
# with VAR=value words, set for that run only. $W in any field is a scratch
# folder holding the sample files made below. Blank lines and # comments are
# skipped.
set -uo pipefail
dexpac="$1"
cases="$2"
W="$(mktemp -d)"
trap 'rm -rf "$W"' EXIT

printf 'It was the best of times, it was the worst of times. %.0s' {1..200} >"$W/text.txt"
: >"$W/empty"
head -c 70000 /dev/urandom >"$W/random.bin"
printf 'no magic here' >"$W/plain.bin"
printf '\xff\x69\x19\xff\x00\x00\x10\x00\x01\x02' >"$W/damaged.blk"
printf '\xff\x69\x19\xff\x00\x00\x00\x50\x00\x00' >"$W/toolarge.blk"
printf '\xff\x69\x19\xff\x05' >"$W/short.blk"
mkdir "$W/folder"
mkdir -p "$W/tree/sub/deep" "$W/clash/one" "$W/clash/two"
printf 'alpha\n' >"$W/tree/a.txt"
printf 'MIXED\n' >"$W/tree/Mixed.TXT"
printf 'nihongo\n' >"$W/tree/$(printf '\xe6\x97\xa5\xe6\x9c\xac').txt"
head -c 30000 /dev/urandom >"$W/tree/sub/m30000.bin"
yes 'a line of text for the package' | head -c 70001 >"$W/tree/sub/text.txt"
: >"$W/tree/sub/deep/empty"
: >"$W/clash/one/same.txt"
: >"$W/clash/two/SAME.txt"
printf 'device' >"$W/CON"
printf 'MZ host program' >"$W/host.exe"
printf 'MZ' >"$W/tiny.exe"
mkdir "$W/linked" && ln -s "$W/folder" "$W/linked/INSTALLDIR"
mkdir "$W/payload" "$W/caseclash" "$W/badname"
cp "$W/text.txt" "$W/random.bin" "$W/empty" "$W/payload/"
head -c 30001 "$W/tree/sub/text.txt" >"$W/payload/Block30001.dat"
: >"$W/caseclash/Setup.ini" && : >"$W/caseclash/setup.INI"
: >"$W/badname/NUL.txt"

failed=0
count=0
while IFS= read -r line || [ -n "$line" ]; do
  [[ -z "${line// /}" || "$line" == \#* ]] && continue
  line="${line//\$W/$W}"
  IFS='|' read -r f1 f2 f3 f4 <<<"$line"
  trim() { local s="$1"; s="${s#"${s%%[![:space:]]*}"}"; echo -n "${s%"${s##*[![:space:]]}"}"; }
  f1="$(trim "$f1")"; f2="$(trim "$f2")"; f3="$(trim "$f3")"; f4="$(trim "${f4:-}")"
  count=$((count + 1))
  if [ "$f1" = same ]; then
    if ! cmp -s "$f2" "$f3"; then
      echo "FAIL: $f2 and $f3 differ" >&2
      failed=$((failed + 1))
    fi
    continue
  fi
  if [ "$f1" = shell ]; then
    if ! bash -c "$f2" >"$W/out" 2>&1; then
      echo "FAIL: $f2" >&2
      sed 's/^/  output: /' "$W/out" >&2
      failed=$((failed + 1))
    fi
    continue
  fi
  read -r -a args <<<"$f4"
  assignments=()
  while [ ${#args[@]} -gt 0 ] && [[ "${args[0]}" == [A-Z_]*=* ]]; do
    assignments+=("${args[0]}")
    args=("${args[@]:1}")
  done
  env "${assignments[@]}" "$dexpac" "${args[@]}" >"$W/out" 2>"$W/err"
  status=$?
  [ "$f2" = stdout ] && stream="$W/out" || stream="$W/err"
  problem=""
  [ "$status" = "$f1" ] || problem="exit $status, expected $f1"
  if [ -z "$f3" ]; then
    [ -s "$stream" ] && problem="$problem; $f2 not empty"
  elif ! grep -qF -- "$f3" "$stream"; then
    problem="$problem; $f2 lacks '$f3'"
  fi
  if [ "$status" != 0 ] && [ "$(wc -l <"$W/err")" != 1 ]; then
    problem="$problem; failure message is not one line"
  fi
  if [ -n "$problem" ]; then
    echo "FAIL: dexpac $f4: ${problem#; }" >&2
    sed 's/^/  stdout: /' "$W/out" >&2
    sed 's/^/  stderr: /' "$W/err" >&2
    failed=$((failed + 1))
  fi
done <"$cases"
echo "$count cases, $failed failed"
[ "$failed" = 0 ]
