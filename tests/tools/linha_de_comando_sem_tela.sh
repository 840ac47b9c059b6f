#!/usr/bin/env bash
# The command line without a display: with DISPLAY unset and with a DISPLAY that nothing answers,
# a generation, a report, a refused folder and a refused argument end as on the offscreen
# platform, with the same exit status, the same texts and the same files, and no text of the
# graphics platform. A platform the user named stays the one, and when it cannot start the
# program says so and ends with its own status; so does the window program without a display.
#   linha_de_comando_sem_tela.sh <vizid> <sample tool> <stand-in>
set -euo pipefail
vizid=$1 amostra=$2 standin=$3

source "$(dirname "$0")/principal_substituto.sh"
work=$(mktemp -d)
pid="" pid_sem_runtime="" canal_sem_runtime=""
cleanup() {
  for p in "$pid" "$pid_sem_runtime"; do [ -z "$p" ] || kill "$p" 2>/dev/null || true; done
  [ -z "$canal_sem_runtime" ] || rm -f "$canal_sem_runtime"
  rm -rf "$work"
}
trap cleanup EXIT
prepara_ambiente

"$amostra" "$work/install" >/dev/null
export VIZID_SETTINGS="$work/install/vizid.ini"
inicia_principal

# A display nothing listens on: no socket of its number, in the file system or abstract.
n=90
while [ -e "/tmp/.X11-unix/X$n" ] || grep -q "/tmp/.X11-unix/X$n\$" /proc/net/unix; do
  n=$((n + 1))
done

failures=0
fail() { echo "FAIL $*" >&2; failures=$((failures + 1)); }

# One run with the environment given (the test runner's platform, display and Wayland display
# taken away first), into a fresh output folder whose files are kept with its texts.
#   corre <name> <VAR=value ...> -- <arguments>
corre() {
  local nome=$1; shift
  local ambiente=()
  while [ "$1" != -- ]; do ambiente+=("$1"); shift; done
  shift
  rm -rf "$work/saida" "$work/Receita.pdf"; mkdir "$work/saida"
  local status=0
  env -u QT_QPA_PLATFORM -u DISPLAY -u WAYLAND_DISPLAY "${ambiente[@]}" "$vizid" "$@" \
    >"$work/$nome.out" 2>"$work/$nome.err" || status=$?
  echo "$status" >"$work/$nome.status"
  rm -rf "$work/$nome.saida"; mv "$work/saida" "$work/$nome.saida"
}

# The texts of the graphics platform that a run without a display wrote before.
platform_text='qt\.qpa|Qt platform plugin|could not connect to display|This plugin does not support'

pedidos=(geracao relatorio pasta argumento)
argumentos() { # <request>: its arguments in args, as the README writes them
  case "$1" in
    geracao) args=(xy --gerar 2 --saida "$work/saida/") ;;
    relatorio) args=(xy --relatorio Receita --bimestre 2 --pdf "$work/Receita.pdf") ;;
    pasta) args=(xy --gerar 2 --saida "$work/nao-existe/") ;;
    argumento) args=(xy --gerar 9 --saida "$work/saida/") ;;
  esac
}
for pedido in "${pedidos[@]}"; do
  argumentos "$pedido"
  corre "$pedido.offscreen" QT_QPA_PLATFORM=offscreen -- "${args[@]}"
  [ "$pedido" != relatorio ] || [ -s "$work/Receita.pdf" ] || fail "$pedido: no PDF on offscreen"
  for ambiente in sem-display display-parado; do
    case "$ambiente" in
      sem-display) var=() ;;
      display-parado) var=(DISPLAY=":$n") ;;
    esac
    caso="$pedido.$ambiente"
    corre "$caso" "${var[@]}" -- "${args[@]}"
    [ "$pedido" != relatorio ] || [ -s "$work/Receita.pdf" ] || fail "$caso: no PDF"
    for parte in status out err; do
      cmp -s "$work/$pedido.offscreen.$parte" "$work/$caso.$parte" \
        || fail "$caso: $parte differs from the offscreen run: $(head -c 600 "$work/$caso.$parte")"
    done
    diff -r "$work/$pedido.offscreen.saida" "$work/$caso.saida" >/dev/null \
      || fail "$caso: the files differ from the offscreen run's"
    if grep -E "$platform_text" "$work/$caso.out" "$work/$caso.err"; then
      fail "$caso: a text of the graphics platform"
    fi
  done
done
# What the offscreen runs end with, so that an equal run is a working one.
expected_status=(0 0 1 2)
for i in "${!pedidos[@]}"; do
  [ "$(cat "$work/${pedidos[i]}.offscreen.status")" = "${expected_status[i]}" ] \
    || fail "${pedidos[i]}: exit $(cat "$work/${pedidos[i]}.offscreen.status") on offscreen"
done
grep -q 'Arquivos Gerados Com Sucesso!' "$work/geracao.offscreen.err" || fail "geracao: no success"
[ -n "$(ls "$work/geracao.offscreen.saida")" ] || fail "geracao: no file on offscreen"

# Without a runtime folder (root over sudo, a service): the channel goes to the program's own
# private folder, and the run writes what it writes with one, none of the library's lines about
# the folder among it. The stand-in listens there under a name of this test's own.
sed "s/^ClasseModuloPrincipal=.*/ClasseModuloPrincipal=SemRuntime$$\r/" "$VIZID_SETTINGS" \
  >"$work/sem-runtime.ini"
env -u XDG_RUNTIME_DIR VIZID_SETTINGS="$work/sem-runtime.ini" \
  "$standin" --user teste --user-name Teste --status T --permission T \
  >"$work/standin-sem-runtime.log" 2>&1 &
pid_sem_runtime=$!
espera_principal "$work/standin-sem-runtime.log" "$pid_sem_runtime" || exit 1
canal_sem_runtime=$(sed -n 's/^ready //p' "$work/standin-sem-runtime.log")
case "$canal_sem_runtime" in "$work"/*) fail "the channel is in the runtime folder" ;; esac
argumentos geracao
corre geracao.sem-runtime -u XDG_RUNTIME_DIR VIZID_SETTINGS="$work/sem-runtime.ini" -- "${args[@]}"
for parte in status out err; do
  cmp -s "$work/geracao.offscreen.$parte" "$work/geracao.sem-runtime.$parte" \
    || fail "sem-runtime: $parte differs: $(head -c 600 "$work/geracao.sem-runtime.$parte")"
done
diff -r "$work/geracao.offscreen.saida" "$work/geracao.sem-runtime.saida" >/dev/null \
  || fail "sem-runtime: the files differ from the offscreen run's"

# Runs that cannot start their platform: the program's own text alone, its own status, nothing
# written. The platform the user named (xcb, without a display) is not replaced by offscreen.
sem_tela() { # <name> <expected text> <VAR=value ...> -- <arguments>
  local nome=$1 texto=$2; shift 2
  corre "$nome" "$@"
  [ "$(cat "$work/$nome.status")" = 3 ] || fail "$nome: exit $(cat "$work/$nome.status")"
  [ "$(cat "$work/$nome.err")" = "$texto" ] || fail "$nome: wrote $(head -c 600 "$work/$nome.err")"
  [ ! -s "$work/$nome.out" ] || fail "$nome: wrote to stdout"
  [ -z "$(ls -A "$work/$nome.saida")" ] || fail "$nome: wrote files"
}
sem_tela plataforma-pedida 'Não foi possível iniciar a plataforma gráfica "xcb".' \
  QT_QPA_PLATFORM=xcb -- xy --gerar 2 --saida "$work/saida/"
sem_tela janela-sem-display \
  'Não há tela disponível para abrir o programa: a variável DISPLAY não está definida.' -- xy
sem_tela janela-display-parado \
  "Não há tela disponível para abrir o programa: a tela \":$n\" (DISPLAY) não pôde ser aberta." \
  DISPLAY=":$n" -- xy

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
echo "ok"
