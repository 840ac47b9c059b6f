#!/usr/bin/env bash
# Generations of the command line stopped at any moment. The output folder holds a previous set
# (an earlier run); the database then changes, so that the new set differs from it. Each case
# stops a run into a copy of that folder: SIGKILL while the files are written and while they
# replace the previous set, SIGTERM at the start, before and during the replacement, each where
# the run's test seam holds it (the program stopped in that phase until the test signals it).
# Afterwards the folder must hold one whole set, the previous one or the new one byte for byte,
# with no hidden folder, and the run that found what a killed run left must say what it
# recovered; a start that cannot open its database still recovers the folder it remembers. Two
# runs started at once into one folder: one is refused, the folder holds the other's set. Then
# the report command's refused --pdf paths.
#   geracao_interrompida.sh <vizid> <sample tool> <stand-in>
set -euo pipefail
vizid=$1 amostra=$2 standin=$3

source "$(dirname "$0")/principal_substituto.sh"
work=$(mktemp -d)
pid="" execucao="" outra=""
cleanup() {
  [ -z "$execucao" ] || kill -KILL "$execucao" 2>/dev/null || true
  [ -z "$outra" ] || kill -KILL "$outra" 2>/dev/null || true
  [ -z "$pid" ] || kill "$pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
prepara_ambiente

inst="$work/inst"
"$amostra" "$inst" >/dev/null
export VIZID_SETTINGS="$inst/vizid.ini" QT_QPA_PLATFORM=offscreen
inicia_principal

failures=0
falhas_do_caso=0
fail() { echo "FAIL $caso: $*" >&2; failures=$((failures + 1)); falhas_do_caso=$((falhas_do_caso + 1)); }

# The files of a bimester in a folder, with their digests.
conjunto() { # <folder> <bimester>
  (cd "$1" && find . -maxdepth 1 -type f -name "${2}º_Bimestre_*" -exec sha256sum {} + | sort)
}
oculta() { find "$1" -maxdepth 1 -name '.vizid-geracao-*'; }

gera() { # <folder> <bimester>: a run to its end, its status in $status
  status=0
  timeout 120 "$vizid" xy --gerar "$2" --saida "$1" >"$work/out.txt" 2>"$work/err.txt" || status=$?
}
inicia() { # <folder> [partida|gravando|substituindo]: a run in the background, held in that phase
  VIZID_PARA_NA_FASE=${2:-} "$vizid" xy --gerar 2 --saida "$1" \
    >"$work/out1.txt" 2>"$work/err1.txt" &
  execucao=$!
}
estado() { sed -n 's/^.*) \([A-Za-z]\) .*$/\1/p' "/proc/$1/stat" 2>/dev/null || true; }
retida() { # <pid>: until the run is held where its seam stopped it, within 60 s; gone, at once
  for _ in $(seq 600); do
    case "$(estado "$1")" in
      T) return 0 ;;
      "" | Z | X) return 1 ;;
    esac
    sleep 0.1
  done
  return 1
}
espera() { # <condition...>: until it holds, within 60 s
  for _ in $(seq 600); do "$@" && return 0; sleep 0.1; done
  return 1
}
# The run is writing once its journal says so: a run killed before that (its hidden folder just
# made) left a folder without a journal, which the next run tells apart.
gravando() { grep -qs '^fase=gravando' "$1"/.vizid-geracao-*/diario; }
substituindo() { grep -qs '^fase=substituindo' "$1"/.vizid-geracao-*/diario; }
substituiu() { # an old file already set aside: the replacement is under way
  [ -n "$(ls -A "$1"/.vizid-geracao-*/anteriores 2>/dev/null)" ]
}
termina() { # <signal...>: sent in order to the background run, then its status in $status; a
  # run already gone failed its case where it was to be held, and the script goes on
  for sinal in "$@"; do kill "-$sinal" "$execucao" 2>/dev/null || true; done
  status=0; wait "$execucao" 2>/dev/null || status=$?; execucao=""
}
mensagem() { # <file> <text>
  grep -qF -- "$2" "$1" || { fail "message not seen: $2"; grep -v propagateSize "$1" >&2; }
}
confere() { # <folder> <expected set file>: the set, nothing hidden
  conjunto "$1" 2 >"$work/agora.txt"
  cmp -s "$2" "$work/agora.txt" || fail "the folder does not hold the expected set ($2)"
  [ -z "$(oculta "$1")" ] || fail "a hidden folder was left behind"
}
# A case that failed is told as failed, with what the program said.
resumo() {
  local como=ok
  [ "$falhas_do_caso" -eq 0 ] || como=FAILED
  echo "$como: $caso (exit $status): $(grep -v propagateSize "$1" | tr "\r\n" "  " | cut -c1-240)"
}

# The previous set, then the new one from the changed database.
mkdir -p "$work/anterior" "$work/novo"
caso=anterior; gera "$work/anterior" 2
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; exit 1; }
conjunto "$work/anterior" 2 >"$work/anterior.txt"
echo "UPDATE RECEIT SET VAREC = VAREC + 1;" | isql-fb -q -user SYSDBA "$inst/dados/ARQ2025/TALV2025.FDB" >/dev/null
caso=novo; gera "$work/novo" 2
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; exit 1; }
conjunto "$work/novo" 2 >"$work/novo.txt"
! cmp -s "$work/anterior.txt" "$work/novo.txt" || { echo "the new set equals the previous one" >&2; exit 1; }
ini=$(find "$inst/dados" -iname VIZIDTALV.INI | head -1)

novo_caso() { # <name>: a copy of the previous set of its own
  caso=$1 saida="$work/$1" falhas_do_caso=0
  rm -rf "$saida"; cp -a "$work/anterior" "$saida"
}

# SIGKILL while the files are written: the next run into the folder (not the one the start-up
# remembers) removes what the killed one left and says so; the previous set stays.
novo_caso morte-ao-gravar
inicia "$saida" gravando
retida "$execucao" || fail "the run was never held while writing"
gravando "$saida" || fail "the run held while writing made no journal"
termina KILL
[ -n "$(oculta "$saida")" ] || fail "the killed run left nothing to recover"
sed -i "s|^CAMINHO=.*|CAMINHO=$work/anterior|" "$ini"
gera "$saida" 3
[ "$status" -eq 0 ] || fail "the next run ended with $status"
mensagem "$work/err.txt" "uma geração anterior nesta pasta foi interrompida antes de substituir os arquivos"
confere "$saida" "$work/anterior.txt"
resumo "$work/err.txt"

# A hidden folder that cannot be recovered (its journal damaged): the run into its folder is
# refused with what to do, and every recovery is told once, whether the folder is the one the
# start-up remembers (the run recovers it, not the start-up) or another one (which holds a
# folder of its own that cannot be recovered, told by the start-up).
for lembrada in mesma outra; do
  novo_caso "recuperacao-falha-$lembrada"
  mkdir -p "$saida/.vizid-geracao-falha"; echo "outra coisa" >"$saida/.vizid-geracao-falha/diario"
  pastas=("$saida")
  if [ "$lembrada" = outra ]; then
    rm -rf "$work/lembrada"; mkdir -p "$work/lembrada/.vizid-geracao-falha"
    echo "outra coisa" >"$work/lembrada/.vizid-geracao-falha/diario"
    pastas+=("$work/lembrada")
  fi
  sed -i "s|^CAMINHO=.*|CAMINHO=${pastas[-1]}|" "$ini"
  gera "$saida" 2
  [ "$status" -eq 1 ] || fail "the refused run ended with $status"
  for pasta in "${pastas[@]}"; do
    vezes=$({ grep -oF "Pasta de saída $pasta:" "$work/err.txt" || true; } | wc -l)
    # The run's own folder that refuses it is told by the refusal alone.
    [ "$vezes" -le 1 ] || fail "the recovery of $pasta was told $vezes times"
  done
  mensagem "$work/err.txt" "a pasta de saída $saida guarda a pasta provisória oculta .vizid-geracao-falha, que ainda não foi recuperada"
  mensagem "$work/err.txt" "escolha outra pasta de saída"
  ! grep -qF "Ocorreram Problemas" "$work/err.txt" || fail "the refusal came as a database error"
  conjunto "$saida" 2 >"$work/agora.txt"
  cmp -s "$work/anterior.txt" "$work/agora.txt" || fail "the refused run changed the folder"
  [ -d "$saida/.vizid-geracao-falha" ] || fail "the hidden folder was removed"
  resumo "$work/err.txt"
done

# SIGKILL in the middle of the replacement (held after its first move): the folder is left
# midway until the next start (here the report command's) completes the new one.
novo_caso morte-ao-substituir
inicia "$saida" substituindo
retida "$execucao" || fail "the replacement never started"
substituiu "$saida" || fail "the run held in its replacement set no old file aside"
termina KILL
# Its journal still says it was replacing (the files that changed may already be in place).
substituindo "$saida" || fail "the run was killed after its replacement"
timeout 120 "$vizid" xy --relatorio Receita --bimestre 2 --pdf "$work/$caso.pdf" \
  >"$work/out2.txt" 2>"$work/err2.txt" || fail "the report after the kill failed"
mensagem "$work/err2.txt" "não terminou a substituição dos arquivos (foi interrompida, ou falhou sem poder desfazê-la): a substituição foi concluída"
confere "$saida" "$work/novo.txt"
resumo "$work/err2.txt"

# SIGKILL in the middle of the replacement, then a command-line run into that folder, the one the
# start remembers, that stops at its first check (a health record without its fonte STN): the
# start completes the killed run's set and tells it once, whatever the run does next.
novo_caso morte-e-recusa-na-conferencia
inicia "$saida" substituindo
retida "$execucao" || fail "the replacement never started"
substituiu "$saida" || fail "the run held in its replacement set no old file aside"
termina KILL
substituindo "$saida" || fail "the run was killed after its replacement"
sed -i "s|^CAMINHO=.*|CAMINHO=$saida|" "$ini"
base="$inst/dados/ARQ2025/TALV2025.FDB"
cp "$base" "$work/base-antes.fdb"
echo "UPDATE DESDIS SET FONTE_STN = NULL WHERE COALESCE(EXTRA, 'N') = 'N' AND FUNCAO = '10';" \
  | isql-fb -q -user SYSDBA "$base" >/dev/null
gera "$saida" 2
cp "$work/base-antes.fdb" "$base"
[ "$status" -eq 1 ] || fail "the run stopped at the check ended with $status"
mensagem "$work/err.txt" "Existem Fichas de Despesa que não possuem a Fonte STN"
mensagem "$work/err.txt" "não terminou a substituição dos arquivos (foi interrompida, ou falhou sem poder desfazê-la): a substituição foi concluída"
vezes=$(grep -oF "Pasta de saída $saida:" "$work/err.txt" | wc -l)
[ "$vezes" -eq 1 ] || fail "the recovery was told $vezes times"
confere "$saida" "$work/novo.txt"
resumo "$work/err.txt"

# SIGKILL in the middle of the replacement, then a start whose database cannot be opened (the
# exercise's file gone): the start completes the killed run's set in the folder it remembers
# before it opens any database, tells it once, and ends with the database's failure.
novo_caso morte-e-base-ausente
inicia "$saida" substituindo
retida "$execucao" || fail "the replacement never started"
substituiu "$saida" || fail "the run held in its replacement set no old file aside"
termina KILL
substituindo "$saida" || fail "the run was killed after its replacement"
sed -i "s|^CAMINHO=.*|CAMINHO=$saida|" "$ini"
mv "$base" "$work/base-ausente.fdb"
gera "$saida" 2
mv "$work/base-ausente.fdb" "$base"
[ "$status" -eq 1 ] || fail "the start without its database ended with $status"
mensagem "$work/err.txt" "Base de Dados do sistema não encontrada"
mensagem "$work/err.txt" "não terminou a substituição dos arquivos (foi interrompida, ou falhou sem poder desfazê-la): a substituição foi concluída"
vezes=$({ grep -oF "Pasta de saída $saida:" "$work/err.txt" || true; } | wc -l)
[ "$vezes" -eq 1 ] || fail "the recovery was told $vezes times"
confere "$saida" "$work/novo.txt"
resumo "$work/err.txt"

# SIGTERM before the replacement: the run stops with its message and the previous set stays.
novo_caso sigterm-antes
inicia "$saida" gravando
retida "$execucao" || fail "the run was never held while writing"
gravando "$saida" || fail "the run held while writing made no journal"
termina TERM CONT
[ "$status" -eq 143 ] || fail "exit status $status"
mensagem "$work/err1.txt" "A geração dos arquivos foi interrompida: o programa recebeu um pedido de encerramento (sinal 15)."
mensagem "$work/err1.txt" "Nenhum arquivo da pasta de saída foi substituído."
confere "$saida" "$work/anterior.txt"
resumo "$work/err1.txt"

# SIGTERM early, held at its start once the program asked the main module for its session (its
# databases attached, the run's checks ahead): the run's own message, never the engine's shutdown.
novo_caso sigterm-na-partida
pedidos=$(grep -c '^request' "$work/standin.log" || true)
inicia "$saida" partida
retida "$execucao" || fail "the run was never held at its start"
[ "$(grep -c '^request' "$work/standin.log" || true)" -gt "$pedidos" ] \
  || fail "the run held at its start never asked for its session"
termina TERM CONT
[ "$status" -eq 143 ] || fail "exit status $status"
mensagem "$work/err1.txt" "A geração dos arquivos foi interrompida: o programa recebeu um pedido de encerramento (sinal 15)."
! grep -qi "shutdown" "$work/err1.txt" || fail "the engine's shutdown reached the user"
confere "$saida" "$work/anterior.txt"
resumo "$work/err1.txt"

# SIGTERM during the replacement: the run completes it, says so, and ends with 0.
novo_caso sigterm-durante
inicia "$saida" substituindo
retida "$execucao" || fail "the replacement never started"
substituindo "$saida" || fail "the run held in its replacement has no journal that says so"
termina TERM CONT
[ "$status" -eq 0 ] || fail "exit status $status"
mensagem "$work/err1.txt" "durante a substituição dos arquivos: a substituição foi concluída."
mensagem "$work/err1.txt" "Arquivos Gerados Com Sucesso!"
confere "$saida" "$work/novo.txt"
resumo "$work/err1.txt"

# Two runs started at once into one folder, each on a database of its own (as two programs on a
# server database, which the embedded engine's file lock does not keep apart), each to be held
# in its replacement. Only the one that holds the folder's lock gets there; the other, whenever
# it reaches the folder, must be refused, then the holder completes its set.
caso=duas-geracoes falhas_do_caso=0
"$amostra" "$work/inst2" >/dev/null
echo "UPDATE RECEIT SET VAREC = VAREC + 2;" | isql-fb -q -user SYSDBA "$work/inst2/dados/ARQ2025/TALV2025.FDB" >/dev/null
mkdir -p "$work/outro"
VIZID_SETTINGS="$work/inst2/vizid.ini" gera "$work/outro" 2
[ "$status" -eq 0 ] || { cat "$work/err.txt" >&2; exit 1; }
conjunto "$work/outro" 2 >"$work/outro.txt"
novo_caso duas-geracoes
# The pids holding a flock on a file, once each, as the kernel's table of locks gives them: the
# table, read while other locks come and go, may list a lock twice or miss it (read again).
travada_por() { # <file>
  local ino dono=""
  ino=":$(stat -c %i "$1" 2>/dev/null || true)"
  for _ in $(seq 50); do
    dono=$(awk -v ino="$ino" '$2 == "FLOCK" && substr($6, length($6) - length(ino) + 1) == ino { print $5 }' /proc/locks | sort -u)
    [ -z "$dono" ] || break
    sleep 0.1
  done
  echo "$dono"
}
VIZID_PARA_NA_FASE=substituindo "$vizid" xy --gerar 2 --saida "$saida" \
  >"$work/out-novo.txt" 2>"$work/err-novo.txt" &
execucao=$!
VIZID_SETTINGS="$work/inst2/vizid.ini" VIZID_PARA_NA_FASE=substituindo "$vizid" xy --gerar 2 \
  --saida "$saida" >"$work/out-outro.txt" 2>"$work/err-outro.txt" &
outra=$!
if espera eval '[ "$(estado "$execucao")" = T ] || [ "$(estado "$outra")" = T ]'; then
  dono=$(travada_por "$saida/.vizid-geracao.trava")
  if [ "$dono" = "$execucao" ]; then
    vencedora=novo recusada=outro dono_pid=$execucao recusada_pid=$outra
  else
    vencedora=outro recusada=novo dono_pid=$outra recusada_pid=$execucao
  fi
  [ "$dono" = "$dono_pid" ] || fail "no run holds the folder's lock (holder: '$dono')"
  [ "$(estado "$dono_pid")" = T ] || fail "the run held in its replacement does not hold the folder"
  caso="duas-geracoes ($vencedora holds the folder)"
  status=0; wait "$recusada_pid" 2>/dev/null || status=$?
  [ "$status" -eq 1 ] || fail "the run that found the folder in use ended with $status"
  mensagem "$work/err-$recusada.txt" "A pasta de saída $saida está em uso: o arquivo de trava oculto .vizid-geracao.trava está reservado pelo processo $dono_pid"
  mensagem "$work/err-$recusada.txt" "Os arquivos não foram gerados; gere-os de novo quando ela estiver livre."
  mensagem "$work/err-$recusada.txt" "Nenhum arquivo da pasta de saída foi substituído."
  resumo "$work/err-$recusada.txt"
  kill -CONT "$dono_pid"
  status=0; wait "$dono_pid" 2>/dev/null || status=$?
  execucao="" outra=""
  [ "$status" -eq 0 ] || fail "the run that held the folder ended with $status"
  mensagem "$work/err-$vencedora.txt" "Arquivos Gerados Com Sucesso!"
  confere "$saida" "$work/$vencedora.txt"
  resumo "$work/err-$vencedora.txt"
else
  fail "no replacement started"
fi

# The report command writes its PDF to a file of the name given, and only there. The paths that
# are no file are the test's own: a folder and a named pipe, which must stay what they are.
mkdir -p "$work/pasta-pdf"
mkfifo "$work/fila.pdf"
while IFS='|' read -r caso pdf esperado; do
  falhas_do_caso=0
  antes=$(ls -A "$work/pasta-pdf" | wc -l)
  status=0
  timeout 60 "$vizid" xy --relatorio Receita --bimestre 2 --pdf "$pdf" \
    >"$work/out3.txt" 2>"$work/err3.txt" || status=$?
  [ "$status" -ne 0 ] || fail "exit status 0"
  mensagem "$work/err3.txt" "$esperado"
  [ "$(ls -A "$work/pasta-pdf" | wc -l)" -eq "$antes" ] || fail "a file was written"
  [ -d "$work/pasta-pdf" ] && [ -p "$work/fila.pdf" ] || fail "a path that is no file was replaced"
  resumo "$work/err3.txt"
done <<EOF
pdf-pasta|$work/pasta-pdf|O caminho depois de --pdf é uma pasta, não um arquivo: $work/pasta-pdf
pdf-barra-final|$work/pasta-pdf/nova/|O caminho depois de --pdf não é um arquivo que se possa gravar
pdf-pasta-ausente|$work/pasta-pdf/nao-existe/r.pdf|A pasta do arquivo PDF informado depois de --pdf não existe
pdf-fila|$work/fila.pdf|O caminho depois de --pdf não é um arquivo que se possa gravar: $work/fila.pdf
EOF

[ "$failures" -eq 0 ] || { echo "$failures failure(s)" >&2; exit 1; }
