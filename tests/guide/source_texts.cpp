#include "source_texts.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>

namespace tarvo::test {

namespace {

bool identifier_char(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Decodes the escapes of an ordinary literal's body, which the source holds as UTF-8.
QString decode(const QString& body)
{
    QString out;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const QChar c = body[i];
        if (c != QLatin1Char('\\') || i + 1 >= body.size()) {
            out += c;
            continue;
        }
        const QChar e = body[++i];
        switch (e.unicode()) {
        case 'n':
            out += QLatin1Char('\n');
            break;
        case 't':
            out += QLatin1Char('\t');
            break;
        case 'r':
            out += QLatin1Char('\r');
            break;
        case '0':
            out += QChar(0);
            break;
        case 'x':
        case 'u':
        case 'U': {
            const qsizetype digits = e == QLatin1Char('u') ? 4 : e == QLatin1Char('U') ? 8 : 2;
            bool ok = false;
            const char32_t code = body.mid(i + 1, digits).toUInt(&ok, 16);
            if (ok) {
                out += QString::fromUcs4(&code, 1);
                i += digits;
            }
            break;
        }
        default:
            out += e; // \" \' \\ \?
        }
    }
    return out;
}

} // namespace

QStringList literals_of(const QString& code)
{
    QStringList texts;
    QString current;
    bool open_run = false; // `current` may still be continued by the next literal
    static const QRegularExpression joiner(QStringLiteral(
        "^\\s*(\\)\\s*\\+\\s*(QStringLiteral|QLatin1String|QString::fromUtf8|QString)\\s*\\(|\\+)?\\s*$"));

    auto flush = [&] {
        if (open_run)
            texts.append(current);
        current.clear();
        open_run = false;
    };

    qsizetype i = 0;
    QString between; // code outside literals and comments since the last literal
    while (i < code.size()) {
        const QChar c = code[i];
        if (c == QLatin1Char('/') && i + 1 < code.size() && code[i + 1] == QLatin1Char('/')) {
            i = code.indexOf(QLatin1Char('\n'), i);
            if (i < 0)
                break;
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < code.size() && code[i + 1] == QLatin1Char('*')) {
            const qsizetype end = code.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? code.size() : end + 2;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            // a digit separator (2'000'000) or a character literal
            if (i > 0 && code[i - 1].isLetterOrNumber()) {
                ++i;
                continue;
            }
            qsizetype j = i + 1;
            while (j < code.size() && code[j] != QLatin1Char('\'')) {
                if (code[j] == QLatin1Char('\\'))
                    ++j;
                ++j;
            }
            i = j + 1;
            between += QLatin1Char('x');
            continue;
        }
        if (c == QLatin1Char('"')) {
            // prefixes (u8, u, U, L) and the raw marker R stand right before the quote
            qsizetype p = i;
            while (p > 0 && identifier_char(code[p - 1]))
                --p;
            const QString prefix = code.mid(p, i - p);
            const bool raw = prefix.endsWith(QLatin1Char('R'));
            QString text;
            qsizetype end;
            if (raw) {
                const qsizetype paren = code.indexOf(QLatin1Char('('), i + 1);
                const QString delimiter = QLatin1Char(')') + code.mid(i + 1, paren - i - 1) + QLatin1Char('"');
                end = code.indexOf(delimiter, paren + 1);
                if (paren < 0 || end < 0)
                    break;
                text = code.mid(paren + 1, end - paren - 1);
                end += delimiter.size();
            } else {
                qsizetype j = i + 1;
                while (j < code.size() && code[j] != QLatin1Char('"')) {
                    if (code[j] == QLatin1Char('\\'))
                        ++j;
                    ++j;
                }
                text = decode(code.mid(i + 1, j - i - 1));
                end = j + 1;
            }
            // the code between the previous literal and this one, without this literal's prefix
            between.chop(prefix.size());
            if (open_run && joiner.match(between).hasMatch())
                current += text;
            else {
                flush();
                current = text;
            }
            open_run = true;
            // a user-defined suffix such as _s belongs to the literal
            while (end < code.size() && identifier_char(code[end]))
                ++end;
            between.clear();
            i = end;
            continue;
        }
        between += c;
        ++i;
    }
    flush();
    return texts;
}

QStringList source_texts(const QString& folder)
{
    QStringList texts;
    QDirIterator it(
        folder, { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (file.open(QIODevice::ReadOnly))
            texts += literals_of(QString::fromUtf8(file.readAll()));
    }
    return texts;
}

} // namespace tarvo::test
