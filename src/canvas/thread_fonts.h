#pragma once

namespace tarvo::canvas {

// Frees this thread's font cache here, on this thread; every worker thread that may have drawn
// text calls it as its last step. Qt for Windows would free it only after the thread's end, on a
// watcher thread of its own, where its FreeType engine releases the thread's faces through the
// watcher's table: the ended thread's table still names them and frees them a second time. On
// Linux Qt frees the cache on the thread itself; there this does nothing.
void release_thread_fonts();

} // namespace tarvo::canvas
