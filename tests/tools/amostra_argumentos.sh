#!/usr/bin/env bash
# The sample tool takes no option for its folder: "--help", "-h", "-" and a wrong count get the
# usage and status 2, and nothing is written where it runs.
#   amostra_argumentos.sh <sample tool>
set -euo pipefail
amostra=$(realpath "$1")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/aqui"
cd "$work/aqui"
for argumentos in "--help" "-h" "-" "--" "-pasta" "" "um dois"; do
  # shellcheck disable=SC2086 # the words of a case are its arguments
  if "$amostra" $argumentos >"$work/out.txt" 2>"$work/err.txt"; then status=0; else status=$?; fi
  [ "$status" -eq 2 ] || { echo "[$argumentos] ended with $status, not 2" >&2; exit 1; }
  [ ! -s "$work/out.txt" ] || { echo "[$argumentos] printed: $(cat "$work/out.txt")" >&2; exit 1; }
  [ "$(cat "$work/err.txt")" = "usage: vizid_sample_installation <folder>" ] \
    || { echo "[$argumentos] wrote: $(cat "$work/err.txt")" >&2; exit 1; }
  [ -z "$(ls -A)" ] || { echo "[$argumentos] wrote here: $(ls -A)" >&2; exit 1; }
done
