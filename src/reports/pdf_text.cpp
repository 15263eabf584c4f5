#include "reports/pdf_text.h"

#include "core/errors.h"
#include "core/system_text.h"
#include "platform/shared_library.h"
#include "platform/system_error.h"
#include "reports/pdf_reader_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <stdexcept>
#include <string>

namespace tarvo::reports {

namespace {

// The module's file: in an installation below "_internal" beside the program, in the build tree in
// the build's module folder; else its bare name, which the system looks up where it finds the
// program's libraries.
std::string module_file()
{
    const QString name = QStringLiteral(TARVO_PDF_READER_FILE);
    QStringList places;
    if (QCoreApplication::instance()) {
        const QDir program(QCoreApplication::applicationDirPath());
        places << program.filePath(QStringLiteral("_internal/") + name) << program.filePath(name);
    }
    places << QDir(QStringLiteral(TARVO_MODULE_DIR)).filePath(name);
    for (const QString& place : places)
        if (QFileInfo(place).isFile())
            return QDir::toNativeSeparators(place).toStdString();
    return name.toStdString();
}

// The PDF reader module, loaded with the first PDF; PlatformError with the system's text when it
// or its function cannot be loaded (the next PDF tries again).
TarvoPdfTextFunction pdf_reader()
{
    static const TarvoPdfTextFunction function = [] {
        try {
            const platform::SharedLibrary module(module_file());
            TarvoPdfTextFunction loaded = nullptr;
            module.resolve(loaded, TARVO_PDF_TEXT_FUNCTION);
            return loaded;
        } catch (const platform::SystemError& e) {
            throw PlatformError(
                QStringLiteral("Der PDF-Leser des Programms kann nicht geladen werden. Bitte TARVO-Spielbericht "
                               "neu installieren."),
                system_text(e));
        }
    }();
    return function;
}

// what the module hands back: the text, or the technical text of an unexpected failure
struct Reading {
    QString text;
    std::string failure;
};

void take_text(void* context, const uint16_t* text, size_t length)
{
    static_cast<Reading*>(context)->text
        = QString::fromUtf16(reinterpret_cast<const char16_t*>(text), qsizetype(length));
}

void take_failure(void* context, const char* text)
{
    static_cast<Reading*>(context)->failure = text;
}

} // namespace

QString pdf_text(const QString& path)
{
    const QString shown = QFileInfo(path).fileName();
    QFile probe(path);
    if (!probe.open(QIODevice::ReadOnly))
        throw InputError(QStringLiteral("Die Datei „%1“ kann nicht gelesen werden.").arg(shown));
    if (!probe.read(1024).contains("%PDF-"))
        throw InputError(QStringLiteral("Die Datei „%1“ ist keine PDF-Datei.").arg(shown));
    probe.close();

    const TarvoPdfTextFunction read = pdf_reader();
    Reading reading;
    switch (read(QFile::encodeName(path).constData(), take_text, take_failure, &reading)) {
    case TARVO_PDF_OK:
        return reading.text;
    case TARVO_PDF_ENCRYPTED:
        throw InputError(QStringLiteral("Die PDF-Datei „%1“ ist mit einem Passwort geschützt.").arg(shown));
    case TARVO_PDF_DAMAGED:
        throw InputError(QStringLiteral("Die PDF-Datei „%1“ ist beschädigt und kann nicht gelesen werden.").arg(shown));
    default:
        throw std::runtime_error(reading.failure);
    }
}

} // namespace tarvo::reports
