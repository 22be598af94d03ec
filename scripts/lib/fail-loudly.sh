# Sourced first by the set-up scripts. `set -e` alone ends a script without a word when a command
# fails where nobody looks at its status (a command substitution, a pipeline under pipefail), and the
# caller sees only an exit status. With this, the failing command is named on stderr before the
# script ends. Commands whose status is tested (if, ||, &&) and the parts a script runs under
# `set +e` print nothing.
set -Eeuo pipefail
trap '_fail_status=$?; case $- in *e*) printf "%s: line %s: %s failed (exit status %s)\n" \
  "$(basename "$0")" "$LINENO" "$BASH_COMMAND" "$_fail_status" >&2 ;; esac' ERR
