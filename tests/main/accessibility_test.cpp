// Every window as a keyboard and screen-reader user meets it: names, mnemonics, tab order, Esc.
#include "app_fixture.h"
#include "window_table.h"

#include "reports/parser.h"
#include "ui/keyboard.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMap>
#include <QPalette>
#include <QPointer>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

namespace tarvo::test {
namespace {

std::string describe(const QWidget* w)
{
    return (QString::fromLatin1(w->metaObject()->className()) + QLatin1Char(' ') + w->objectName()
        + QStringLiteral(" \"") + w->accessibleName() + QLatin1Char('"'))
        .toStdString();
}

// What Tab visits, in the order the reading order asks for.
QList<QWidget*> tab_stops(QWidget* window)
{
    QList<QWidget*> stops;
    for (QWidget* w : ui::reading_order(window))
        if (ui::takes_tab_focus(w, window) && w->isVisible() && w->isEnabled())
            stops.append(w);
    return stops;
}

void expect_names(QWidget* window)
{
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!ui::takes_tab_focus(w, window) || !w->isVisible())
            continue;
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(face, nullptr) << describe(w);
        EXPECT_FALSE(face->text(QAccessible::Name).trimmed().isEmpty()) << describe(w);
        // a drop-down's name on Linux is its value, so the name must come from its label or the code
        const auto* button = qobject_cast<QAbstractButton*>(w);
        const bool own_text = (button && !button->text().isEmpty()) || qobject_cast<QTabBar*>(w);
        EXPECT_TRUE(own_text || !w->accessibleName().isEmpty()) << "without a name: " << describe(w);
    }
}

// The button or labelled field's text, or an empty text for other widgets.
QString mnemonic_text(const QWidget* w)
{
    if (auto* button = qobject_cast<const QAbstractButton*>(w); button && !button->text().isEmpty())
        return button->text();
    if (auto* label = qobject_cast<const QLabel*>(w); label && label->buddy())
        return label->text();
    return {};
}

// No two controls seen together share a mnemonic, and a control goes without one only when every
// letter of its text is taken by another (a window with more controls than letters).
void expect_shown_mnemonics(QWidget* window)
{
    QMap<QString, QString> taken;
    QStringList without;
    for (QWidget* w : ui::reading_order(window)) {
        const QString text = mnemonic_text(w);
        if (!w->isVisible() || text.isEmpty())
            continue;
        const QString key = QKeySequence::mnemonic(text).toString();
        if (key.isEmpty()) {
            without.append(text);
            continue;
        }
        EXPECT_FALSE(taken.contains(key))
            << key.toStdString() << " twice: " << taken.value(key).toStdString() << " and " << text.toStdString();
        taken.insert(key, text);
    }
    for (const QString& text : without) {
        for (const QChar c : text) {
            if (c.unicode() < 128 && c.isLetterOrNumber()) {
                EXPECT_TRUE(taken.contains(QKeySequence::mnemonic(QStringLiteral("&") + c).toString()))
                    << text.toStdString() << " has no mnemonic though " << QString(c).toStdString() << " is free";
            }
        }
    }
}

void expect_mnemonics(QWidget* window)
{
    expect_shown_mnemonics(window);
    // the controls of each tab page are seen together with the rest of the window
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        const int shown = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            SCOPED_TRACE(tabs->tabText(i).toStdString());
            tabs->setCurrentIndex(i);
            expect_shown_mnemonics(window);
        }
        tabs->setCurrentIndex(shown);
    }
}

// Tab visits every enabled control once, and never goes back up or to the left on its line.
void expect_tab_order(QWidget* window)
{
    const QList<QWidget*> expected = tab_stops(window);
    ASSERT_FALSE(expected.isEmpty());
    QList<QWidget*> visited { expected.first() };
    QWidget* w = expected.first();
    for (int guard = 0; guard < 100000; ++guard) {
        w = w->nextInFocusChain();
        if (w == expected.first())
            break;
        if (expected.contains(w) && !visited.contains(w))
            visited.append(w);
    }
    ASSERT_EQ(visited.size(), expected.size());
    for (qsizetype i = 0; i < expected.size(); ++i)
        EXPECT_EQ(visited[i], expected[i])
            << i << ": " << describe(visited[i]) << " instead of " << describe(expected[i]);
    // every focusable control is a stop
    for (QWidget* c : window->findChildren<QWidget*>())
        if (ui::takes_tab_focus(c, window) && c->isVisible() && c->isEnabled()) {
            EXPECT_TRUE(expected.contains(c)) << "never reached: " << describe(c);
        }
    constexpr int TOLERANCE = 2;
    for (qsizetype i = 0; i + 1 < expected.size(); ++i) {
        const QRect a(expected[i]->mapTo(window, QPoint(0, 0)), expected[i]->size());
        const QRect b(expected[i + 1]->mapTo(window, QPoint(0, 0)), expected[i + 1]->size());
        const bool next_column = b.left() >= a.right() - TOLERANCE;
        const bool next_line = b.top() >= a.bottom() - TOLERANCE;
        const bool onwards = b.top() >= a.top() - TOLERANCE && b.left() >= a.left() - TOLERANCE;
        EXPECT_TRUE(next_column || next_line || onwards)
            << describe(expected[i]) << " then " << describe(expected[i + 1]) << " goes back";
    }
}

class AccessibilityTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_app->set_preview_options(nowhere());
        write_sample_history(m_data.path());
        m_app->show();
    }

    void load()
    {
        m_app->take_record(reports::parse(data_path(QStringLiteral("reports/Sportwinner_6erMannschaft.pdf"))));
    }

    QWidget* shown(QWidget* window)
    {
        window->show();
        window->activateWindow();
        QCoreApplication::processEvents();
        return window;
    }
};

TEST_F(AccessibilityTest, TheMainWindowBeforeTheFirstLoad)
{
    expect_names(m_app.get());
    expect_mnemonics(m_app.get());
    expect_tab_order(m_app.get());
}

TEST_F(AccessibilityTest, EveryWindowHasNamesMnemonicsAndTabOrder)
{
    load();
    for (const WindowCase& c : window_cases()) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = c.open(*m_app, m_dialogs);
        ASSERT_NE(window, nullptr);
        shown(window);
        expect_names(window);
        expect_mnemonics(window);
        expect_tab_order(window);
        if (window == m_app.get())
            continue;
        if (c.escape_closes) {
            QTest::keyClick(window, Qt::Key_Escape);
            QCoreApplication::processEvents();
            EXPECT_TRUE(window.isNull() || !window->isVisible());
        }
        if (window) {
            window->close();
            delete window;
        }
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != m_app.get() && top->isVisible() && !top->inherits("QMenu"))
                top->close();
    }
    EXPECT_TRUE(m_dialogs.asked().empty()) << m_dialogs.asked().front().text.toStdString();
}

// Windows' high-contrast themes reach the program as the system palette: every control draws its
// text and background in that palette's colours (only the graphics keep their own).
TEST_F(AccessibilityTest, EveryWindowFollowsAHighContrastPalette)
{
    const QPalette before = QApplication::palette();
    QPalette contrast; // as Windows' "Kontrast Nr. 1" gives it
    contrast.setColor(QPalette::Window, Qt::black);
    contrast.setColor(QPalette::WindowText, Qt::white);
    contrast.setColor(QPalette::Base, Qt::black);
    contrast.setColor(QPalette::Text, QColor(0xFF, 0xFF, 0x00));
    contrast.setColor(QPalette::Button, Qt::black);
    contrast.setColor(QPalette::ButtonText, Qt::white);
    contrast.setColor(QPalette::Highlight, QColor(0x1A, 0xEB, 0xFF));
    contrast.setColor(QPalette::HighlightedText, Qt::black);
    contrast.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x3F, 0xF2, 0x3F));
    QApplication::setPalette(contrast);
    load();
    // the surfaces that show a graphic, not text on a control
    const QStringList graphics { QStringLiteral("preview_area"), QStringLiteral("qt_scrollarea_viewport") };
    for (const WindowCase& c : window_cases()) {
        SCOPED_TRACE(c.name);
        QPointer<QWidget> window = c.open(*m_app, m_dialogs);
        ASSERT_NE(window, nullptr);
        shown(window);
        for (QWidget* w : window->findChildren<QWidget*>()) {
            if (!w->isVisible() || graphics.contains(w->objectName())
                || (w->parentWidget() && graphics.contains(w->parentWidget()->objectName())))
                continue;
            for (const QPalette::ColorRole role :
                { QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::Base, QPalette::Button }) {
                EXPECT_EQ(w->palette().color(QPalette::Active, role), contrast.color(QPalette::Active, role))
                    << describe(w) << " role " << int(role);
            }
            EXPECT_FALSE(w->styleSheet().contains(QStringLiteral("color"))) << describe(w);
        }
        if (window == m_app.get())
            continue;
        window->close();
        delete window;
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != m_app.get() && top->isVisible() && !top->inherits("QMenu"))
                top->close();
    }
    QApplication::setPalette(before);
}

} // namespace
} // namespace tarvo::test
