#include "studio.h"

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <utility>

namespace tarvo::guide {

namespace {

// Fonts for Linux: the folders of fonts-open-sans, fonts-dejavu-core and fonts-droid-fallback (for
// signs such as the full-width plus) and nothing else, with one
// way of smoothing, so that the same program gives the same pictures on every machine.
const char* FONTS_CONF = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <dir>/usr/share/fonts/truetype/open-sans</dir>
  <dir>/usr/share/fonts/truetype/dejavu</dir>
  <dir>/usr/share/fonts/truetype/droid</dir>
  <cachedir>CACHE</cachedir>
  <selectfont>
    <rejectfont>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuMath*</glob>
      <glob>/usr/share/fonts/truetype/dejavu/DejaVuSerif*</glob>
    </rejectfont>
  </selectfont>
  <alias binding="same"><family>sans-serif</family><prefer><family>Open Sans</family></prefer></alias>
  <alias binding="same"><family>Sans Serif</family><prefer><family>Open Sans</family></prefer></alias>
  <alias binding="same"><family>Sans</family><prefer><family>Open Sans</family></prefer></alias>
  <alias binding="same"><family>Segoe UI</family><prefer><family>Open Sans</family></prefer></alias>
  <alias><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="font">
    <edit name="antialias" mode="assign"><bool>true</bool></edit>
    <edit name="hinting" mode="assign"><bool>true</bool></edit>
    <edit name="hintstyle" mode="assign"><const>hintslight</const></edit>
    <edit name="rgba" mode="assign"><const>none</const></edit>
    <edit name="lcdfilter" mode="assign"><const>lcdnone</const></edit>
  </match>
</fontconfig>
)";

// A plain frame with the window's title, as the system draws it around every window: the reader
// finds the window by the title the guide names.
QImage framed(const QImage& content, const QString& title)
{
    constexpr int bar = 30;
    QImage image(content.width() + 2, content.height() + bar + 1, QImage::Format_RGB32);
    image.fill(QColor(0x8c, 0x8c, 0x8c));
    QPainter painter(&image);
    painter.fillRect(1, 1, content.width(), bar - 1, QColor(0xe4, 0xe8, 0xee));
    QFont font(QStringLiteral("Open Sans"));
    font.setPixelSize(14);
    painter.setFont(font);
    painter.setPen(QColor(0x1b, 0x1b, 0x1b));
    painter.drawText(QRect(12, 1, content.width() - 24, bar - 1), Qt::AlignVCenter | Qt::AlignLeft, title);
    painter.drawImage(1, bar, content);
    return image;
}

void settle()
{
    for (int i = 0; i < 10; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    }
}

} // namespace

QString prepare_surroundings(const QString& scratch)
{
    QDir dir(scratch);
    dir.mkpath(QStringLiteral("fontcache"));
    dir.mkpath(QStringLiteral("data"));
    QFile conf(dir.filePath(QStringLiteral("fonts.conf")));
    if (conf.open(QIODevice::WriteOnly))
        conf.write(QByteArray(FONTS_CONF).replace("CACHE", dir.filePath(QStringLiteral("fontcache")).toUtf8()));
    conf.close();
    qputenv("FONTCONFIG_FILE", conf.fileName().toUtf8());
    qputenv("QT_FONT_DPI", "96");
    qputenv("QT_SCALE_FACTOR", "1");
    qunsetenv("QT_SCREEN_SCALE_FACTORS");
    qunsetenv("QT_QPA_PLATFORMTHEME");
    qunsetenv("QT_STYLE_OVERRIDE");
    // every window finds the same empty data folder (Windows: LOCALAPPDATA, Linux: XDG_DATA_HOME)
    const QString data = dir.filePath(QStringLiteral("data"));
    qputenv("LOCALAPPDATA", data.toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    return dir.filePath(QStringLiteral("data/TARVO-Spielbericht"));
}

void Studio::shoot(QWidget* window, const QString& name)
{
    // the pointer rests outside every window, so nothing is shown as hovered
    QCursor::setPos(4000, 4000);
    settle();
    const QString path = m_out.filePath(name + QStringLiteral(".png"));
    framed(window->grab().toImage().convertToFormat(QImage::Format_RGB32), window->windowTitle()).save(path);
    m_written.append(path);
}

bool Studio::wait_until(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > 20000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    settle();
    return true;
}

void Studio::Dialogs::arm()
{
    const QString name = std::exchange(m_studio.m_next_box, QString());
    QTimer::singleShot(300, [this, name] {
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        if (!name.isEmpty())
            m_studio.shoot(box, name);
        if (auto* dialog = qobject_cast<QDialog*>(box))
            dialog->reject();
        else
            box->close();
    });
}

void Studio::Dialogs::information(QWidget* parent, const QString& title, const QString& text)
{
    arm();
    m_real.information(parent, title, text);
}

void Studio::Dialogs::warning(QWidget* parent, const QString& title, const QString& text)
{
    arm();
    m_real.warning(parent, title, text);
}

void Studio::Dialogs::error(QWidget* parent, const QString& title, const QString& text)
{
    arm();
    m_real.error(parent, title, text);
}

bool Studio::Dialogs::ask_yes_no(QWidget* parent, const QString& title, const QString& text)
{
    arm();
    return m_real.ask_yes_no(parent, title, text);
}

ui::Answer Studio::Dialogs::ask_yes_no_cancel(QWidget* parent, const QString& title, const QString& text)
{
    arm();
    return m_real.ask_yes_no_cancel(parent, title, text);
}

} // namespace tarvo::guide
