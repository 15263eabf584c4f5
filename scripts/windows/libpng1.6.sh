# libpng, the PNG writer of the program's graphics.
deps=(zlib)
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" \
    -DPNG_SHARED=ON -DPNG_STATIC=OFF -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
  nice -n 15 cmake --build "$build"
  cmake --install "$build"
}
