#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace tarvo::test {

// A program text the guide quotes (an element <q>): its fixed pieces, cut where the program fills
// something in (<var>, @SITE_HOST@, @VERSION@) or joins two of its texts (<wbr/>); a <br/> stands
// for a line break.
struct QuotedText {
    QString shown; // as the reader sees it, for messages
    QStringList pieces;
    qint64 line = 0;
};

struct Reference {
    QString target;
    QString alt; // pictures only
    qint64 line = 0;
};

// What the guide's checks read from the guide, which is well-formed XHTML so that it can be read
// strictly.
struct GuideDocument {
    QString error; // empty when the document was read completely
    std::vector<QuotedText> quoted;
    std::vector<Reference> pictures; // <img src>
    std::vector<Reference> links; // <a href>
    QSet<QString> ids;
    QStringList contents; // the targets of the links in <nav>, in order
    QStringList headings; // the ids of the <h2> headings, in order
    QStringList forbidden; // anything that needs the network, runs code or loads a font
    QString title;
};

GuideDocument read_guide(const QString& path);

} // namespace tarvo::test
