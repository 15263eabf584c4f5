# zlib as a DLL with its import library (for libpng and libzip).
deps=()
build() {
  # Debian's source lacks the DLL's version resource that zlib's CMake build for MinGW compiles;
  # a copy of the tree gets a bare one (zlib's build also renames files in its source tree)
  rm -rf "$build/tree" && cp -a "$src" "$build/tree"
  local v; v="$(sed -n 's/^#define ZLIB_VERSION "\([0-9.]*\)".*/\1/p' "$src/zlib.h" | tr . ,)"
  mkdir -p "$build/tree/win32"
  printf '1 VERSIONINFO\nFILEVERSION %s,0\nPRODUCTVERSION %s,0\nBEGIN\nEND\n' "$v" "$v" \
    >"$build/tree/win32/zlib1.rc"
  cmake -S "$build/tree" -B "$build/out" -G Ninja "${cmake_cross[@]}"
  nice -n 15 cmake --build "$build/out"
  cmake --install "$build/out"
  # nobody links the static copy, and FindZLIB must not pick it
  rm -f "$prefix/lib/libzlibstatic.a"
}
