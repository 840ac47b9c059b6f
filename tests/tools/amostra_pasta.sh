#!/usr/bin/env bash
# The sample tool writes over nothing: a folder that holds anything (an installation, a file of
# the user's) or an item that is not a folder is refused with status 1, its reason in Portuguese
# and nothing written; so is a parent the user may not write in, told as that permission refused,
# never in the engine's English. An absent folder is made with its missing parents, an empty one
# is taken.
#   amostra_pasta.sh <sample tool>
set -euo pipefail
amostra=$(realpath "$1")

work=$(mktemp -d)
trap 'chmod -R u+w "$work" 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work"
export FIREBIRD_LOCK="$work/lock" FIREBIRD_TMP="$work/tmp"
mkdir -m 1777 "$FIREBIRD_LOCK" "$FIREBIRD_TMP"

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }
# Every file under a folder with its digest, and every folder: what a refused run must keep.
retrato() { (cd "$1" && find . -printf '%y %p %m\n' -type f -exec sha256sum {} + | sort); }

# corre <case> <expected status> <expected error text, or - for none> <command...>
corre() {
  local caso=$1 esperado=$2 texto=$3; shift 3
  local status=0
  "$@" >"$work/out.txt" 2>"$work/err.txt" || status=$?
  [ "$status" -eq "$esperado" ] || fail "$caso: status $status, not $esperado: $(cat "$work/err.txt")"
  if [ "$texto" = - ]; then
    [ ! -s "$work/err.txt" ] || fail "$caso: wrote $(cat "$work/err.txt")"
  else
    [ "$(cat "$work/err.txt")" = "$texto" ] || fail "$caso: wrote $(cat "$work/err.txt")"
    [ ! -s "$work/out.txt" ] || fail "$caso: printed $(cat "$work/out.txt")"
  fi
}
recusa="A instalação de exemplo não foi feita:"

# An absent folder under absent parents is made; a second run into it is refused and leaves the
# installation as it was, a line the user added to TALV.INI included.
inst="$work/novas/pastas/inst"
corre ausente 0 - "$amostra" "$inst"
[ "$(cat "$work/out.txt")" = "$inst" ] || fail "ausente: printed $(cat "$work/out.txt")"
[ -f "$inst/exe/TALV.INI" ] && [ -f "$inst/dados/ARQ2025/TALV2025.FDB" ] || fail "ausente: not built"
printf 'LinhaDoUsuario=1\r\n' >>"$inst/exe/TALV.INI"
antes=$(retrato "$inst")
corre instalacao 1 "$recusa a pasta $inst já existe e não está vazia; escolha uma pasta que não exista ou uma pasta vazia." \
  "$amostra" "$inst"
[ "$(retrato "$inst")" = "$antes" ] || fail "instalacao: the installation changed"

# A folder holding a file of the user's: nothing is built beside it.
mkdir "$work/usuario"; echo "meu" >"$work/usuario/notas.txt"
antes=$(retrato "$work/usuario")
corre arquivo-do-usuario 1 "$recusa a pasta $work/usuario já existe e não está vazia; escolha uma pasta que não exista ou uma pasta vazia." \
  "$amostra" "$work/usuario/"
[ "$(retrato "$work/usuario")" = "$antes" ] || fail "arquivo-do-usuario: the folder changed"

# A file at the name, and a folder below a file.
echo "meu" >"$work/arquivo"
corre arquivo 1 "$recusa $work/arquivo existe e não é uma pasta." "$amostra" "$work/arquivo"
corre abaixo-de-arquivo 1 "$recusa $work/arquivo existe e não é uma pasta." "$amostra" "$work/arquivo/inst"
[ "$(cat "$work/arquivo")" = meu ] || fail "arquivo: the file changed"

# A parent the user may not write in: root runs the case as a user of no account.
como() { "$@"; }
if [ "$(id -u)" -eq 0 ]; then como() { setpriv --reuid=65534 --regid=65534 --clear-groups "$@"; }; fi
mkdir -m 555 "$work/fechada"
corre sem-permissao 1 "$recusa a permissão para gravar na pasta $work/fechada foi negada." \
  como "$amostra" "$work/fechada/inst"
corre sem-permissao-abaixo 1 "$recusa a permissão para gravar na pasta $work/fechada foi negada." \
  como "$amostra" "$work/fechada/mais/inst"
[ -z "$(ls -A "$work/fechada")" ] || fail "sem-permissao: wrote $(ls -A "$work/fechada")"
mkdir -m 777 "$work/aberta"; mkdir -m 555 "$work/aberta/vazia"
corre vazia-sem-permissao 1 "$recusa a permissão para gravar na pasta $work/aberta/vazia foi negada." \
  como "$amostra" "$work/aberta/vazia"
[ -z "$(ls -A "$work/aberta/vazia")" ] || fail "vazia-sem-permissao: wrote there"

# An empty folder is taken.
mkdir "$work/vazia"
corre vazia 0 - "$amostra" "$work/vazia"
[ -f "$work/vazia/vizid.ini" ] || fail "vazia: not built"

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "ok"
