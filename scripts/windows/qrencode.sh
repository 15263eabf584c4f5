# libqrencode for the QR codes of the upload address.
deps=()
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DWITH_TOOLS=OFF -DWITH_TESTS=OFF -DWITHOUT_PNG=ON
  nice -n 15 cmake --build "$build"
  cmake --install "$build"
}
