# Qt for Windows: Core, Gui, Widgets and Test with the windows platform plugin and the windowsvista
# style, built with the host's Qt tools (moc, rcc, uic) and only Qt's own bundled libraries.
deps=()
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" \
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
    -DBUILD_SHARED_LIBS=ON \
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF \
    -DQT_BUILD_TOOLS_WHEN_CROSSCOMPILING=OFF \
    -DFEATURE_gui=ON -DFEATURE_widgets=ON -DFEATURE_testlib=ON \
    -DFEATURE_network=OFF -DFEATURE_sql=OFF -DFEATURE_dbus=OFF -DFEATURE_xml=OFF \
    -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF \
    -DFEATURE_opengl=OFF -DFEATURE_dynamicgl=OFF -DFEATURE_vulkan=OFF \
    `# the windows platform plugin draws with GDI; its Direct2D twin is a second, unused plugin` \
    -DFEATURE_direct2d=OFF -DFEATURE_direct2d1_1=OFF \
    `# Qt 6.4.2 builds the DirectWrite font database only with Direct2D, yet its windows plugin asks` \
    `# for it whenever DirectWrite 3 is on: without it the plugin takes the GDI font database` \
    -DFEATURE_directwrite3=OFF \
    `# Debian's source has no wintab.h, the header of tablet input` \
    -DFEATURE_tabletevent=OFF \
    -DFEATURE_icu=OFF -DFEATURE_zstd=OFF -DFEATURE_glib=OFF \
    -DFEATURE_system_zlib=OFF -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF \
    -DFEATURE_system_freetype=OFF -DFEATURE_system_harfbuzz=OFF -DFEATURE_system_pcre2=OFF \
    -DFEATURE_system_doubleconversion=OFF -DFEATURE_system_textmarkdownreader=OFF
  nice -n 15 cmake --build "$build"
  cmake --install "$build" --prefix "$prefix"
}
