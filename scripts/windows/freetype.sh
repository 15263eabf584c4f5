# FreeType, the font rasteriser poppler reads embedded fonts with; no optional codecs.
deps=()
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON \
    -DFT_DISABLE_BROTLI=ON
  nice -n 15 cmake --build "$build"
  cmake --install "$build"
}
