#!/usr/bin/env bash
# The main job end to end: a sample installation, the stand-in main module, and the program asked
# on its command line to generate a bimester; every section's file must be written.
#   geracao_por_comando.sh <vizid> <sample tool> <stand-in> <bimestre>
set -euo pipefail
vizid=$1 amostra=$2 standin=$3 bimestre=$4

source "$(dirname "$0")/principal_substituto.sh"
work=$(mktemp -d)
pid=""
cleanup() { [ -z "$pid" ] || kill "$pid" 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
# A step that fails says which one, with what the program wrote.
trap 'echo "failed at line $LINENO: $BASH_COMMAND" >&2; tail -n 20 "$work"/*.txt >&2 2>/dev/null' ERR
prepara_ambiente
mkdir -p "$work/saida"

"$amostra" "$work/install" >/dev/null
export VIZID_SETTINGS="$work/install/vizid.ini"
inicia_principal

QT_QPA_PLATFORM=offscreen "$vizid" xy --gerar "$bimestre" --saida "$work/saida" \
  >"$work/out.txt" 2>"$work/err.txt" || { cat "$work/err.txt" >&2; exit 1; }

grep -q 'Arquivos Gerados Com Sucesso!' "$work/err.txt"
# The terminal shows the program's own texts, none of the graphics platform's warnings.
platform_warning='This plugin does not support|^qt\.qpa'
if grep -E "$platform_warning" "$work/err.txt" "$work/out.txt"; then
  echo "the generation printed a warning of the graphics platform" >&2; exit 1
fi
# The revenue, remuneration and seven fixed-line sections always write their file; the sample
# fills at least one expense file.
for titulo in "Previsão e Execução das Receitas Orçamentárias" \
              "Disponibilidade de Caixa" \
              "Restos a Pagar CanceladosPrescritos Até o Bimestre - por Exercício de Inscrição"; do
  test -s "$work/saida/${bimestre}º_Bimestre_${titulo}.IMPT" || { echo "missing: $titulo" >&2; exit 1; }
done
# grep reads the whole listing: one that stops at the first match may stop ls with SIGPIPE.
ls "$work/saida" | grep 'Despesas Orçamentárias_Fonte' >/dev/null
test "$(ls "$work/saida" | wc -l)" -eq "$(grep -c '\.IMPT (' "$work/out.txt")"
# Each file of the listing with its own line count and, when it has lines, its own first line.
listados=0
while IFS= read -r linha; do
  case "$linha" in
    *'.IMPT ('*) ;;
    *) continue ;;
  esac
  nome=${linha% (*}
  contagem=${linha##* (}
  contagem=${contagem%% *}
  arquivo="$work/saida/$nome"
  [ "$(tr -cd '\n' <"$arquivo" | wc -c)" -eq "$contagem" ] \
    || { echo "wrong line count: $linha" >&2; exit 1; }
  if [ "$contagem" -gt 0 ]; then
    esperado="    $(head -n 1 "$arquivo" | tr -d '\r' | iconv -f WINDOWS-1252 -t UTF-8)"
    grep -qxF -- "$esperado" "$work/out.txt" || { echo "wrong first line: $linha" >&2; exit 1; }
    [ "$(grep -A1 -xF -- "$linha" "$work/out.txt" | tail -n 1)" = "$esperado" ] \
      || { echo "first line of another file: $linha" >&2; exit 1; }
  fi
  listados=$((listados + 1))
done <"$work/out.txt"
[ "$listados" -gt 1 ]

# The conference reports of the same bimester, written as PDF files without a display.
for tipo in Receita Despesa; do
  QT_QPA_PLATFORM=offscreen "$vizid" xy --relatorio "$tipo" --bimestre "$bimestre" \
    --pdf "$work/$tipo.pdf" >"$work/rel.txt" 2>"$work/relerr.txt" \
    || { cat "$work/relerr.txt" >&2; exit 1; }
  pdftotext -layout "$work/$tipo.pdf" - | grep 'TOTAL GERAL' >/dev/null \
    || { echo "the $tipo report has no summary" >&2; exit 1; }
  if grep -E "$platform_warning" "$work/rel.txt" "$work/relerr.txt"; then
    echo "the $tipo report printed a warning of the graphics platform" >&2; exit 1
  fi
done

# A request the checks refuse ends non-zero with the message the user would have seen.
if QT_QPA_PLATFORM=offscreen "$vizid" xy --gerar "$bimestre" --saida "$work/nao-existe" \
  >"$work/out2.txt" 2>"$work/err2.txt"; then
  echo "a generation into a missing folder reported success" >&2; exit 1
fi
grep -q 'Escolha um Diretório Válido para Salvar o Arquivo !' "$work/err2.txt" \
  || { cat "$work/err2.txt" >&2; exit 1; }

# The program waiting in its main window ends on SIGTERM. It is in its window once it has asked
# the main module for the session (a loaded machine may take a while to get there).
antes=$(grep -c '^request' "$work/standin.log" || true)
QT_QPA_PLATFORM=offscreen "$vizid" xy >"$work/out3.txt" 2>"$work/err3.txt" &
janela=$!
for _ in $(seq 300); do
  [ "$(grep -c '^request' "$work/standin.log" || true)" -gt "$antes" ] && break
  kill -0 "$janela" 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill -0 "$janela" || { echo "the program ended before the signal" >&2; cat "$work/err3.txt" >&2; exit 1; }
kill -TERM "$janela"
status=0
for _ in $(seq 300); do kill -0 "$janela" 2>/dev/null || break; sleep 0.1; done
if kill -0 "$janela" 2>/dev/null; then
  kill -KILL "$janela"; echo "the program did not end on SIGTERM" >&2; exit 1
fi
wait "$janela" || status=$?
[ "$status" -eq 143 ] || { echo "exit status $status after SIGTERM" >&2; exit 1; }
echo "ok: $(ls "$work/saida" | wc -l) files"
