#include "main/guide.h"

#include "ui/dialogs.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QUrl>
#include <QWidget>

namespace tarvo::app {

QString guide_path()
{
    return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("Anleitung.html"));
}

bool open_guide(ui::Dialogs& dialogs, QWidget* parent, const QString& path)
{
    const QFileInfo file(path);
    const QString shown = QDir::toNativeSeparators(file.absoluteFilePath());
    if (!file.isFile()) {
        dialogs.warning(parent, QStringLiteral("Anleitung"),
            QStringLiteral("Die Anleitung wurde nicht gefunden. Sie gehört als „Anleitung.html“ in den "
                           "Programmordner:\n%1\nBitte die Datei aus dem Programmpaket (ZIP) wieder dorthin "
                           "entpacken.")
                .arg(shown));
        return false;
    }
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(file.absoluteFilePath()))) {
        dialogs.warning(parent, QStringLiteral("Anleitung"),
            QStringLiteral("Der Browser konnte die Anleitung nicht öffnen. Bitte die Datei mit einem Doppelklick "
                           "öffnen:\n%1")
                .arg(shown));
        return false;
    }
    return true;
}

void add_guide_key(QWidget* window, ui::Dialogs& dialogs)
{
    auto* key = new QShortcut(QKeySequence(Qt::Key_F1), window);
    key->setObjectName(QStringLiteral("guide_key"));
    QObject::connect(
        key, &QShortcut::activated, window, [window, &dialogs] { open_guide(dialogs, window, guide_path()); });
}

} // namespace tarvo::app
