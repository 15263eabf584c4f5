# RapidJSON: headers only.
deps=()
build() {
  mkdir -p "$prefix/include"
  cp -a "$src/include/rapidjson" "$prefix/include/"
}
