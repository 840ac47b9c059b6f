# Sourced by the command-line tests: the engine's lock and temporary folders and the runtime
# folder inside the test's own work folder, and the stand-in main module started and listening.
# Needs $work and $standin; sets $pid, which the test's cleanup ends.

source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/espera_principal.sh"

prepara_ambiente() {
  export FIREBIRD_LOCK="$work/lock" FIREBIRD_TMP="$work/tmp" XDG_RUNTIME_DIR="$work/run"
  mkdir -p "$FIREBIRD_LOCK" "$FIREBIRD_TMP"
  install -d -m 700 "$XDG_RUNTIME_DIR"
}

# The stand-in reads the channel's settings from VIZID_SETTINGS.
inicia_principal() {
  "$standin" --user teste --user-name Teste --status T --permission T >"$work/standin.log" 2>&1 &
  pid=$!
  # The runs need it listening.
  espera_principal "$work/standin.log" "$pid" || exit 1
}
