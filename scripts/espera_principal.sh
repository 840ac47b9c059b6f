# Sourced: waits for the stand-in main module to say it is listening.
# espera_principal <log> <pid>: returns once the log has its "ready" line; fails, saying why, when
# the process ends first or has not started within two minutes (a start that takes longer is a
# fault of its own, not a slow machine).
espera_principal() {
  local log=$1 processo=$2
  for _ in $(seq 1200); do
    grep -q '^ready' "$log" 2>/dev/null && return 0
    if ! kill -0 "$processo" 2>/dev/null; then
      grep -q '^ready' "$log" 2>/dev/null && return 0
      echo "the stand-in main module ended before it was listening:" >&2
      cat "$log" >&2
      return 1
    fi
    sleep 0.1
  done
  echo "the stand-in main module did not start within two minutes" >&2
  return 1
}
