#include "canvas/thread_fonts.h"

#ifdef _WIN32
// Qt's font cache has no public way to be freed; its own cleanup for the ending main thread
#include <QtGui/private/qfont_p.h>
#endif

namespace tarvo::canvas {

void release_thread_fonts()
{
#ifdef _WIN32
    QFontCache::cleanup();
#endif
}

} // namespace tarvo::canvas
