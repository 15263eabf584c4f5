/*
 * Creates a button and switches off autoDefault, which starts out true inside a QDialog.
 */
#include "ui/buttons.h"

#include <QPushButton>

namespace tarvo::ui {

QPushButton* push_button(QWidget* parent, const QString& name, const QString& text)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    return b;
}

} // namespace tarvo::ui
