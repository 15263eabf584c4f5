# nlohmann's JSON library: headers and its CMake package only.
deps=()
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" -DJSON_BuildTests=OFF -DJSON_Install=ON
  cmake --install "$build"
}
