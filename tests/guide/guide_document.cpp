#include "guide_document.h"

#include <QFile>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace tarvo::test {

namespace {

const QStringList FORBIDDEN_ELEMENTS = { QStringLiteral("script"), QStringLiteral("link"), QStringLiteral("iframe"),
    QStringLiteral("object"), QStringLiteral("embed"), QStringLiteral("form"), QStringLiteral("base"),
    QStringLiteral("audio"), QStringLiteral("video"), QStringLiteral("source") };

// Blanks and line breaks of the HTML text run together as one blank, as a browser shows them.
QString collapse(const QString& text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return QString(text).replace(space, QStringLiteral(" "));
}

// Finishes one quoted text: the blanks that only the HTML layout put around a line break or at
// the ends go; pieces that hold nothing but blanks go too.
QuotedText finish(QStringList pieces, const QString& shown, qint64 line)
{
    static const QRegularExpression leading(QStringLiteral("^ +"));
    static const QRegularExpression trailing(QStringLiteral(" +$"));
    for (QString& piece : pieces)
        piece.replace(QStringLiteral(" \n"), QStringLiteral("\n")).replace(QStringLiteral("\n "), QStringLiteral("\n"));
    pieces.first().remove(leading);
    pieces.last().remove(trailing);
    QStringList kept;
    for (const QString& piece : pieces)
        if (!piece.trimmed().isEmpty())
            kept.append(piece);
    return { collapse(shown).trimmed(), kept, line };
}

} // namespace

GuideDocument read_guide(const QString& path)
{
    GuideDocument guide;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        guide.error = QStringLiteral("cannot read ") + path;
        return guide;
    }
    QXmlStreamReader xml(&file);
    bool in_nav = false;
    bool in_title = false;
    bool in_style = false;
    int q_depth = 0;
    int var_depth = 0;
    QStringList pieces;
    QString shown;
    qint64 q_line = 0;
    static const QRegularExpression placeholder(QStringLiteral("@(SITE_HOST|VERSION)@"));

    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            const QString name = xml.name().toString();
            const QXmlStreamAttributes attributes = xml.attributes();
            for (const QXmlStreamAttribute& a : attributes) {
                if (a.name().startsWith(QStringLiteral("on")))
                    guide.forbidden.append(
                        QStringLiteral("event handler %1 in line %2").arg(a.name()).arg(xml.lineNumber()));
                if (a.name() == QStringLiteral("style") && a.value().contains(QStringLiteral("url(")))
                    guide.forbidden.append(
                        QStringLiteral("url() in a style attribute in line %1").arg(xml.lineNumber()));
            }
            if (attributes.hasAttribute(QStringLiteral("id")))
                guide.ids.insert(attributes.value(QStringLiteral("id")).toString());
            if (FORBIDDEN_ELEMENTS.contains(name))
                guide.forbidden.append(QStringLiteral("<%1> in line %2").arg(name).arg(xml.lineNumber()));
            if (name == QStringLiteral("nav"))
                in_nav = true;
            else if (name == QStringLiteral("title"))
                in_title = true;
            else if (name == QStringLiteral("style"))
                in_style = true;
            else if (name == QStringLiteral("h2"))
                guide.headings.append(attributes.value(QStringLiteral("id")).toString());
            else if (name == QStringLiteral("img"))
                guide.pictures.push_back({ attributes.value(QStringLiteral("src")).toString(),
                    attributes.value(QStringLiteral("alt")).toString(), xml.lineNumber() });
            else if (name == QStringLiteral("a")) {
                const QString href = attributes.value(QStringLiteral("href")).toString();
                guide.links.push_back({ href, {}, xml.lineNumber() });
                if (in_nav)
                    guide.contents.append(href);
            } else if (name == QStringLiteral("q")) {
                if (q_depth++ == 0) {
                    pieces = QStringList { QString() };
                    shown.clear();
                    q_line = xml.lineNumber();
                }
            } else if (name == QStringLiteral("var") && q_depth > 0) {
                if (var_depth++ == 0)
                    pieces.append(QString());
            } else if (name == QStringLiteral("wbr") && q_depth > 0) {
                // where the program joins two texts of its own, so each stands in the sources apart
                pieces.append(QString());
            } else if (name == QStringLiteral("br") && q_depth > 0) {
                pieces.last() += QLatin1Char('\n');
                shown += QLatin1Char('\n');
            }
        } else if (xml.isEndElement()) {
            const QString name = xml.name().toString();
            if (name == QStringLiteral("nav"))
                in_nav = false;
            else if (name == QStringLiteral("title"))
                in_title = false;
            else if (name == QStringLiteral("style"))
                in_style = false;
            else if (name == QStringLiteral("q") && --q_depth == 0)
                guide.quoted.push_back(finish(pieces, shown, q_line));
            else if (name == QStringLiteral("var") && q_depth > 0 && --var_depth == 0)
                pieces.append(QString());
        } else if (xml.isCharacters()) {
            const QString text = xml.text().toString();
            if (in_title)
                guide.title += text;
            if (in_style) {
                for (const char* word : { "url(", "@import", "@font-face" })
                    if (text.contains(QLatin1String(word)))
                        guide.forbidden.append(QStringLiteral("%1 in the style sheet").arg(QLatin1String(word)));
            }
            if (q_depth > 0) {
                shown += text;
                if (var_depth > 0)
                    continue;
                // the host and the version are filled in when the guide is built
                const QString run = collapse(text);
                qsizetype from = 0;
                for (auto it = placeholder.globalMatch(run); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    pieces.last() += run.mid(from, m.capturedStart() - from);
                    pieces.append(QString());
                    from = m.capturedEnd();
                }
                pieces.last() += run.mid(from);
            }
        }
    }
    if (xml.hasError())
        guide.error = QStringLiteral("%1 in line %2").arg(xml.errorString()).arg(xml.lineNumber());
    return guide;
}

} // namespace tarvo::test
