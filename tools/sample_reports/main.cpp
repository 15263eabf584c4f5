// make-sample-reports MATCHES_DIR OUT_DIR
// Writes every MATCHES_DIR/*.json as OUT_DIR/<file> (Qt) and as OUT_DIR/plain/<file>,
// OUT_DIR/winansi/<file> and OUT_DIR/truetype/<file> (hand-written PDF, three font forms), and every
// MATCHES_DIR/bad/*.json as the broken fixture OUT_DIR/bad/<file>.
// make-sample-reports --sources MATCHES_DIR OUT_DIR NAME... writes the named matches as the inputs
// of other producers (NAME.table.html, NAME.floating.html, NAME.fodt, NAME.ps, NAME.space-gaps.ps,
// NAME.no-gaps.ps);
// producer_forms.sh prints them to PDF.
#include "match_sheet.h"
#include "page_layout.h"
#include "pdf_writers.h"
#include "source_documents.h"

#include "core/errors.h"
#include "core/json_form.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHashFunctions>

#include <cstdio>

using namespace tarvo;
using namespace tarvo::samples;

namespace {

void save(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
        throw OperationError(QStringLiteral("„%1“ kann nicht geschrieben werden.").arg(path));
    std::printf("%s\n", qPrintable(QDir::toNativeSeparators(path)));
}

QList<std::pair<Json, QString>> descriptions(const QString& folder)
{
    QList<std::pair<Json, QString>> list;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({ QStringLiteral("*.json") }, QDir::Files, QDir::Name)) {
        QFile f(dir.filePath(name));
        if (!f.open(QIODevice::ReadOnly))
            throw InputError(QStringLiteral("„%1“ kann nicht gelesen werden.").arg(f.fileName()));
        list.append({ parse_json(f.readAll(), name), name });
    }
    return list;
}

QString title_of(const MatchSheet& m)
{
    return QStringLiteral("Spielbericht %1 – %2").arg(m.home, m.away);
}

void write_sample(const Json& d, const QString& what, const QString& out)
{
    const MatchSheet m = read_sheet(d, what);
    const auto pages = lay_out(m);
    // the match day at six in the evening stands in for the time of writing
    const QByteArray created
        = QDate::fromString(m.date, QStringLiteral("dd.MM.yyyy")).toString(QStringLiteral("yyyyMMdd")).toLatin1()
        + "180000";
    save(QDir(out).filePath(m.file), qt_pdf(pages, title_of(m), created));
    save(QDir(out).filePath(QStringLiteral("plain/") + m.file), plain_pdf(pages, title_of(m)));
    save(QDir(out).filePath(QStringLiteral("winansi/") + m.file),
        plain_pdf(pages, title_of(m), PlainFont::helvetica_win_ansi));
    save(QDir(out).filePath(QStringLiteral("truetype/") + m.file),
        plain_pdf(pages, title_of(m), PlainFont::truetype_win_ansi));
}

void write_bad(const Json& d, const QString& what, const QString& out)
{
    const MatchSheet m = read_sheet(d, what);
    const QString path = QDir(out).filePath(QStringLiteral("bad/") + m.file);
    if (m.fault == QStringLiteral("not_pdf")) {
        save(path, QByteArray("Mannschaftsaufstellung als Textnotiz, kein PDF.\n"));
        return;
    }
    auto pages = lay_out(m);
    if (m.fault == QStringLiteral("blank_gaps")) // a gap row of ordinary blanks, which reads as no gap at all
        for (Page& page : pages)
            for (Cell& cell : page.cells)
                if (cell.text == QString(QChar(0x00A0)))
                    cell.text = QStringLiteral("   ");
    QByteArray bytes = plain_pdf(
        pages, title_of(m), PlainFont::helvetica_nbspace, m.fault == QStringLiteral("password") ? "geheim" : "");
    if (m.fault == QStringLiteral("damaged"))
        bytes.truncate(d.value("keep_bytes", 64)); // cut off inside the first object: no catalog, no pages
    save(path, bytes);
}

void write_sources(const QString& matches, const QString& out, const QStringList& names)
{
    for (const QString& name : names) {
        QFile f(QDir(matches).filePath(name + QStringLiteral(".json")));
        if (!f.open(QIODevice::ReadOnly))
            throw InputError(QStringLiteral("„%1“ kann nicht gelesen werden.").arg(f.fileName()));
        const auto pages = lay_out(read_sheet(parse_json(f.readAll(), name), name));
        const QDir dir(out);
        save(dir.filePath(name + QStringLiteral(".table.html")), html_table(pages));
        save(dir.filePath(name + QStringLiteral(".floating.html")), html_floating(pages));
        save(dir.filePath(name + QStringLiteral(".fodt")), flat_odt(pages));
        save(dir.filePath(name + QStringLiteral(".ps")), postscript(pages));
        save(dir.filePath(name + QStringLiteral(".space-gaps.ps")), postscript(pages, GapRows::space));
        save(dir.filePath(name + QStringLiteral(".no-gaps.ps")), postscript(pages, GapRows::none));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QHashSeed::setDeterministicGlobalSeed(); // Qt writes its font objects in hash order
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() >= 4 && args[1] == QStringLiteral("--sources")) {
        try {
            write_sources(args[2], args[3], args.mid(4));
        } catch (const Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            return 2;
        }
        return 0;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "Aufruf: make-sample-reports SPIELE-ORDNER AUSGABE-ORDNER\n");
        return 2;
    }
    try {
        for (const auto& [d, name] : descriptions(args[1]))
            write_sample(d, name, args[2]);
        for (const auto& [d, name] : descriptions(QDir(args[1]).filePath(QStringLiteral("bad"))))
            write_bad(d, name, args[2]);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
    return 0;
}
