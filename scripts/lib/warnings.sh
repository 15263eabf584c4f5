# The build scripts' warning setting (sourced by scripts/build, test-sanitize, fuzz and build-windows):
# in CI (CI=true) a warning in the project's own code is an error; elsewhere it stays a warning, so
# that a newer compiler's new warning does not stop a user's build.
#   warning_options                 the cmake options for it (an array)
#   needs_configure BUILD_FOLDER    true where the folder has no build yet (also one whose configuring
#                                   was cut short), or CI finds its warnings lax
warning_options=()
[ "${CI:-}" != true ] || warning_options=(-DTARVO_WARNINGS_AS_ERRORS=ON)

needs_configure() {
  [ -f "$1/CMakeCache.txt" ] && [ -f "$1/build.ninja" ] || return 0
  [ "${CI:-}" = true ] && ! grep -qx 'TARVO_WARNINGS_AS_ERRORS:BOOL=ON' "$1/CMakeCache.txt"
}
