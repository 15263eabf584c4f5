# OpenSSL 3 (libcrypto for the update signatures, libssl for libcurl): libraries only.
deps=()
build() {
  cd "$build"
  "$src/Configure" mingw64 shared no-tests no-engine no-module \
    --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$prefix" --libdir=lib
  # the folders compiled in (configuration, modules) must be ones only administrators can write on
  # Windows, never a path of this machine: that would be C:\var\... there, which any user can create
  local ssl="C:/Program Files/Common Files/SSL"
  local dirs=("OPENSSLDIR=$ssl" "ENGINESDIR=$ssl/engines-3" "MODULESDIR=$ssl/ossl-modules")
  nice -n 15 make -j"$jobs" "${dirs[@]}" build_libs
  make "${dirs[@]}" install_dev install_runtime_libs
}
