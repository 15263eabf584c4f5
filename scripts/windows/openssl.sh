# OpenSSL 3 (libcrypto for the update signatures, libssl for libcurl): libraries only.
deps=()
build() {
  cd "$build"
  # the certificates come from Windows' store through libcurl, so no OpenSSL folder is looked up
  "$src/Configure" mingw64 shared no-tests no-engine no-module \
    --cross-compile-prefix=x86_64-w64-mingw32- --prefix="$prefix" --libdir=lib
  nice -n 15 make -j"$jobs" build_libs
  make install_dev install_runtime_libs
}
