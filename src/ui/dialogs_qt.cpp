/*
 * Puts the program's message boxes and choosers on Qt's modal dialogs. The notices and both
 * questions go through show_box, which sets the captions, blocks until the user answers and
 * returns the standard button; the question methods turn that into a bool or an Answer. File,
 * folder and colour choices use Qt's static functions, where cancelling gives an empty text or an
 * invalid colour.
 */
#include "ui/dialogs.h"

#include <QAbstractButton>
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QStringList>

namespace tarvo::ui {

QString filter_text(const QList<FileFilter>& filters)
{
    QStringList parts;
    // The two-argument arg() fills both places in one pass, so a "%2" inside a filter's name stays
    // as it is.
    for (const FileFilter& f : filters)
        parts.append(QStringLiteral("%1 (%2)").arg(f.name, f.patterns));
    return parts.join(QStringLiteral(";;"));
}

namespace {

QMessageBox::StandardButton show_box(QWidget* parent, QMessageBox::Icon icon, const QString& title, const QString& text,
    QMessageBox::StandardButtons buttons, QMessageBox::StandardButton default_button)
{
    QMessageBox box(icon, title, text, buttons, parent);
    box.setDefaultButton(default_button);
    // the German button texts do not depend on an installed Qt translation; Alt and the letter answer
    if (auto* b = box.button(QMessageBox::Yes))
        b->setText(QStringLiteral("&Ja"));
    // button() returns null for a button the box was not given, so a notice with only Ok keeps
    // Qt's caption.
    if (auto* b = box.button(QMessageBox::No))
        b->setText(QStringLiteral("&Nein"));
    if (auto* b = box.button(QMessageBox::Cancel))
        b->setText(QStringLiteral("&Abbrechen"));
    const int result = box.exec();
    return static_cast<QMessageBox::StandardButton>(result);
}

} // namespace

void QtDialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Information, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Warning, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

void QtDialogs::error(QWidget* parent, const QString& title, const QString& text)
{
    show_box(parent, QMessageBox::Critical, title, text, QMessageBox::Ok, QMessageBox::Ok);
}

bool QtDialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text)
{
    // Closing the box also reports No, because Qt takes a single button with the No role as the
    // escape button.
    return show_box(parent, QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

Answer QtDialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text)
{
    switch (show_box(parent, QMessageBox::Question, title, text,
        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Cancel)) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    // Cancel is the escape button when present, so closing the box arrives here and not at No.
    default:
        return Answer::Cancel;
    }
}

QString QtDialogs::open_file(
    QWidget* parent, const QString& title, const QList<FileFilter>& filters, const QString& start_folder)
{
    return QFileDialog::getOpenFileName(parent, title, start_folder, filter_text(filters));
}

QString QtDialogs::choose_folder(QWidget* parent, const QString& title, const QString& start_folder)
{
    return QFileDialog::getExistingDirectory(parent, title, start_folder);
}

std::optional<QColor> QtDialogs::choose_colour(QWidget* parent, const QString& title, const QColor& initial)
{
    const QColor chosen = QColorDialog::getColor(initial, parent, title);
    if (!chosen.isValid())
        return std::nullopt;
    return chosen;
}

} // namespace tarvo::ui
