#!/usr/bin/env bash
# Broken installations asked for a generation on the command line: each case breaks a copy of
# the sample installation after a good run, asks again, and requires a failed run's exit status
# (1) within seconds, the message the user would have seen, and an output folder that holds
# exactly the previous run's files, byte for byte, with no hidden folder left behind.
#   geracao_falhas.sh <vizid> <sample tool> <stand-in> <bimestre>
set -euo pipefail
vizid=$1 amostra=$2 standin=$3 bimestre=$4

source "$(dirname "$0")/principal_substituto.sh"
work=$(mktemp -d)
pid=""
cleanup() {
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  mountpoint -q "$work/cheio" 2>/dev/null && umount "$work/cheio" || true
  rm -rf "$work"
}
trap cleanup EXIT
prepara_ambiente

# Every case gets an installation of its own (the settings name absolute paths); the stand-in
# reads the channel's settings, the same in all.
"$amostra" "$work/modelo" >/dev/null
VIZID_SETTINGS="$work/modelo/vizid.ini" inicia_principal

gera() { # <installation> <output folder>
  VIZID_SETTINGS="$1/vizid.ini" QT_QPA_PLATFORM=offscreen timeout 60 \
    "$vizid" xy --gerar "${bimestre_caso:-$bimestre}" --saida "$2" >"$work/out.txt" 2>"$work/err.txt"
}

isql() { # <database> <statement>
  echo "$2;" | isql-fb -q -user SYSDBA "$1" >/dev/null
}

failures=0
fail() { echo "FAIL $caso: $*" >&2; failures=$((failures + 1)); }

run_case() { # <name> <expected message> <break command...>
  caso=$1 esperado=$2; shift 2
  local inst="$work/$caso" saida="$work/$caso-saida"
  rm -rf "$inst" "$saida"; "$amostra" "$inst" >/dev/null; mkdir -p "$saida"
  gera "$inst" "$saida" || { fail "the good run before the break failed"; cat "$work/err.txt" >&2; return; }
  (cd "$saida" && find . -type f -exec sha256sum {} + | sort) >"$work/antes.txt"
  "$@" "$inst" "$saida"
  local inicio=$SECONDS status=0
  gera "$inst" "${saida_pedida:-$saida}" || status=$?
  saida_pedida=""
  [ "$status" -ne 124 ] || fail "no end within 60 s"
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  [ $((SECONDS - inicio)) -le 30 ] || fail "took $((SECONDS - inicio)) s"
  grep -qF -- "$esperado" "$work/err.txt" || { fail "message not seen: $esperado"; cat "$work/err.txt" >&2; }
  (cd "$saida" && find . -type f -exec sha256sum {} + | sort) >"$work/depois.txt"
  cmp -s "$work/antes.txt" "$work/depois.txt" || fail "the output folder changed"
  [ -z "$(find "$saida" -name '.vizid-geracao-*')" ] || fail "the run's hidden folder was left behind"
  echo "ok: $caso (exit $status): $(grep -v propagateSize "$work/err.txt" | tr "\r\n" "  " | cut -c1-200)"
}

# The breaks: each takes the installation and the output folder.
corta_tabela() { truncate -s 2000 "$1/dados/TABDEF/VIZID_DESPESA_2023.XML"; }
tabela_nao_xml() { echo "isto não é XML" >"$1/dados/TABDEF/VIZID_RECEITA_IC_2024.XML"; }
corta_base() { truncate -s 65536 "$1/dados/ARQ2025/TALV2025.FDB"; }
tira_procedimento() { isql "$1/dados/ARQ2025/TALV2025.FDB" "DROP PROCEDURE CALCULA_APAGAR"; }
arquivo_fixo() { # the disponibility file's name taken by a folder that cannot be replaced
  local nome="$2/${bimestre}º_Bimestre_Disponibilidade de Caixa.IMPT"
  rm -f "$nome"; mkdir -p "$nome/ocupado"; touch "$nome/ocupado/x"
  (cd "$2" && find . -type f -exec sha256sum {} + | sort) >"$work/antes.txt"
}
nome_longo() { # a folder so deep that the longest file names pass the limit
  local fundo="$2/$(printf 'pasta-%.0s' $(seq 20))"
  mkdir -p "$fundo"; saida_pedida=$fundo
}

run_case tabela-cortada "VIZID_DESPESA_2023.XML" corta_tabela
run_case tabela-nao-xml "VIZID_RECEITA_IC_2024.XML" tabela_nao_xml
run_case base-cortada "Base de Dados do sistema não encontrada" corta_base
# The payables procedure is read in the sixth bimester (the payables left at the year's end).
bimestre_caso=6 run_case procedimento-ausente "CALCULA_APAGAR" tira_procedimento
run_case arquivo-insubstituivel "Nenhum arquivo da pasta de saída foi substituído." arquivo_fixo
run_case nome-longo "mais de 259 caracteres" nome_longo
seguinte_danificado() { head -c 65536 /dev/urandom >"$1/dados/ARQ2026/TALV2026.FDB"; }
bimestre_caso=6 run_case seguinte-danificado "TALV2026.FDB: danificado" seguinte_danificado

# A full disk: a tiny filesystem as the output folder, where the test may mount one.
mkdir -p "$work/cheio"
if mount -t tmpfs -o size=64k tmpfs "$work/cheio" 2>/dev/null; then
  caso=disco-cheio
  inst="$work/$caso"; rm -rf "$inst"; "$amostra" "$inst" >/dev/null
  head -c 60000 /dev/zero >"$work/cheio/enchimento.bin" || true
  (cd "$work/cheio" && find . -type f -exec sha256sum {} + | sort) >"$work/antes.txt"
  status=0; gera "$inst" "$work/cheio" || status=$?
  [ "$status" -eq 1 ] || fail "exit status $status, not 1"
  # Whichever write meets the full disk first (a new file, the journal), its sentence ends with
  # its full stop.
  grep -qE 'disco cheio\)?\.' "$work/err.txt" || { fail "message not seen: disco cheio."; cat "$work/err.txt" >&2; }
  grep -qF "Nenhum arquivo da pasta de saída foi substituído." "$work/err.txt" ||
    { fail "message not seen: Nenhum arquivo da pasta de saída foi substituído."; cat "$work/err.txt" >&2; }
  (cd "$work/cheio" && find . -type f -exec sha256sum {} + | sort) >"$work/depois.txt"
  cmp -s "$work/antes.txt" "$work/depois.txt" || fail "the output folder changed"
  echo "ok: $caso (exit $status): $(grep -v propagateSize "$work/err.txt" | tr "\r\n" "  " | cut -c1-200)"
  umount "$work/cheio"
else
  echo "skipped: disco-cheio (this machine does not let the test mount a small tmpfs)"
fi

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
