#include "main/fonts.h"

#include "ui/fonts.h"

namespace tarvo::app {

QFont ui_font(int point_size, bool bold)
{
    return ui::ui_font(point_size, bold);
}

} // namespace tarvo::app
