# Boost's headers only: Asio and Beast carry WebDriver BiDi's WebSocket and are header-only, so
# nothing is compiled (the headers find the Windows compiler through Boost's own configuration).
# The source keeps each library's headers in libs/<name>/include; they are merged into one tree,
# as Boost's own "b2 headers" does.
deps=()
build() {
  mkdir -p "$prefix/include"
  find "$src/libs" -type d -name include -exec test -d '{}/boost' ';' -print | while read -r dir; do
    cp -a "$dir/." "$prefix/include/"
  done
  test -f "$prefix/include/boost/beast/websocket.hpp" && test -f "$prefix/include/boost/version.hpp"
}
