# Shared by the bench scripts: the build to measure (BUILD_DIR, default build/) and
# the helpers of the end-to-end tests (own Xvfb, scratch folder, key events, polling).
ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
export KRV_BUILD_DIR=$(cd "${1:-$ROOT/build}" && pwd)
export KRV_SHOT_CHECK="$KRV_BUILD_DIR/tests/e2e/shot_check"
source "$ROOT/tests/e2e/e2e_lib.sh"
