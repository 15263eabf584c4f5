# libdeflate, the compressor of the graphics' unfiltered PNG data: a static library (its own Makefile).
deps=()
build() {
  rm -rf "$build/tree" && cp -a "$src" "$build/tree"
  nice -n 15 make -C "$build/tree" -j"$jobs" CC="$triple-gcc-posix" AR="$triple-ar" libdeflatestatic.lib
  mkdir -p "$prefix/lib" "$prefix/include"
  cp "$build/tree/libdeflatestatic.lib" "$prefix/lib/libdeflate.a"
  cp "$build/tree/libdeflate.h" "$prefix/include/"
}
