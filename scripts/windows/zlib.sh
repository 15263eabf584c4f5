# zlib as zlib1.dll with its import library, built with zlib's own makefile for MinGW.
deps=()
build() {
  # the makefile builds in the source tree, so a copy keeps the unpacked source clean
  rm -rf "$build/tree" && cp -a "$src" "$build/tree"
  nice -n 15 make -C "$build/tree" -f win32/Makefile.gcc -j"$jobs" PREFIX=x86_64-w64-mingw32- \
    SHARED_MODE=1 BINARY_PATH="$prefix/bin" INCLUDE_PATH="$prefix/include" LIBRARY_PATH="$prefix/lib" \
    all install
}
