# poppler's core library with the unstable headers its text output device is used through;
# no frontends (glib, Qt, C++), no utilities, no image codecs, no colour management, no NSS.
# (Splash is part of the core library in this version and cannot be left out.)
deps=(freetype)
build() {
  cmake -S "$src" -B "$build" -G Ninja "${cmake_cross[@]}" -DBUILD_SHARED_LIBS=ON \
    -DENABLE_UNSTABLE_API_ABI_HEADERS=ON -DFONT_CONFIGURATION=win32 \
    -DENABLE_UTILS=OFF -DENABLE_CPP=OFF -DENABLE_GLIB=OFF -DENABLE_GOBJECT_INTROSPECTION=OFF \
    -DENABLE_QT5=OFF -DENABLE_QT6=OFF -DENABLE_BOOST=OFF -DENABLE_LIBCURL=OFF -DENABLE_ZLIB=OFF \
    -DENABLE_LIBOPENJPEG=none -DENABLE_DCTDECODER=none -DENABLE_CMS=none -DENABLE_NSS3=OFF \
    -DENABLE_GPGME=OFF -DWITH_Cairo=OFF -DCMAKE_DISABLE_FIND_PACKAGE_Cairo=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_PNG=ON -DCMAKE_DISABLE_FIND_PACKAGE_TIFF=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_JPEG=ON -DCMAKE_DISABLE_FIND_PACKAGE_NSS3=ON \
    -DCMAKE_DISABLE_FIND_PACKAGE_Boost=ON -DCMAKE_DISABLE_FIND_PACKAGE_ECM=ON \
    -DBUILD_GTK_TESTS=OFF -DBUILD_QT5_TESTS=OFF -DBUILD_QT6_TESTS=OFF -DBUILD_CPP_TESTS=OFF \
    -DBUILD_MANUAL_TESTS=OFF -DRUN_GPERF_IF_PRESENT=OFF
  nice -n 15 cmake --build "$build"
  cmake --install "$build"
}
