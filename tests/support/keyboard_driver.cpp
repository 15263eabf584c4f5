#include "keyboard_driver.h"

#include "ui/keyboard.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

namespace tarvo::test {

namespace {

QWidget* target(QWidget* window)
{
    QWidget* focus = QApplication::focusWidget();
    return focus && focus->window() == window->window() ? focus : window;
}

} // namespace

void activate(QWidget* window)
{
    window->show();
    window->raise();
    window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(window));
}

void press(QWidget* window, QKeySequence keys)
{
    QTest::keySequence(target(window), keys);
    QCoreApplication::processEvents();
}

void press_mnemonic(QWidget* window, const QString& text)
{
    QString shown;
    for (QWidget* w : ui::reading_order(window)) {
        if (auto* button = qobject_cast<QAbstractButton*>(w); button && ui::plain_text(button->text()) == text)
            shown = button->text();
        else if (auto* label = qobject_cast<QLabel*>(w); label && ui::plain_text(label->text()) == text)
            shown = label->text();
        if (!shown.isEmpty())
            break;
    }
    ASSERT_FALSE(shown.isEmpty()) << "no control reads " << text.toStdString();
    const QKeySequence keys = QKeySequence::mnemonic(shown);
    ASSERT_FALSE(keys.isEmpty()) << "no mnemonic on " << text.toStdString();
    press(window, keys);
}

void type(QWidget* window, const QString& text)
{
    for (const QChar c : text) {
        QWidget* to = target(window);
        if (c.unicode() < 128) {
            QTest::keyClick(to, char(c.unicode()));
            continue;
        }
        // QTest knows only ASCII keys; an umlaut arrives as the text of a key the layout has
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(to, &press);
        QApplication::sendEvent(to, &release);
    }
    QCoreApplication::processEvents();
}

} // namespace tarvo::test
