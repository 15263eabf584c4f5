# GoogleTest and GoogleMock as static libraries for the test programs.
deps=()
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=OFF \
    -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_force_shared_crt=ON
  nice -n 15 cmake --build "$build"
  cmake --install "$build"
}
