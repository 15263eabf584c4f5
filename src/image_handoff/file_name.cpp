#include "image_handoff/image_handoff.h"

#include "core/errors.h"

#include <QRegularExpression>
#include <QStringList>

namespace tarvo::image_handoff {

namespace {

[[noreturn]] void unreadable()
{
    throw InputError(QStringLiteral("Datum oder Spieltag ungültig."));
}

int whole_number(const QString& text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    const QString t = text.trimmed();
    if (!digits.match(t).hasMatch())
        unreadable();
    return t.toInt();
}

// "2425": a season starts in July.
QString season(const QString& date)
{
    const QStringList parts = date.trimmed().split(QLatin1Char('.'));
    if (parts.size() != 3)
        unreadable();
    whole_number(parts[0]);
    const int month = whole_number(parts[1]);
    const int year = whole_number(parts[2]);
    if (month < 1 || month > 12)
        unreadable();
    const int start = month >= 7 ? year : year - 1;
    const auto two = [](int n) { return QStringLiteral("%1").arg(((n % 100) + 100) % 100, 2, 10, QLatin1Char('0')); };
    return two(start) + two(start + 1);
}

// ASCII letters, digits and hyphens only: ß becomes ss, accents fall away ("ü" becomes "u").
QString cleaned(const QString& text)
{
    QString t = text;
    t.replace(QChar(0x00DF), QStringLiteral("ss"));
    t = t.normalized(QString::NormalizationForm_KD);
    QString out;
    for (const QChar c : t) {
        const char16_t u = c.unicode();
        if ((u >= u'A' && u <= u'Z') || (u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9') || u == u'-')
            out.append(c);
    }
    return out;
}

// Whole words only: a word character on either side keeps the text.
QRegularExpression whole_words(const QString& alternatives, bool ignore_case)
{
    QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
    if (ignore_case)
        options |= QRegularExpression::CaseInsensitiveOption;
    return QRegularExpression(QStringLiteral("(?<!\\w)(?:") + alternatives + QStringLiteral(")(?!\\w)"), options);
}

QString league_part(const reports::MatchRecord& record)
{
    static const QRegularExpression words = whole_words(QStringLiteral("Männer|Frauen|Nord|Ofr\\."), false);
    QString league = record.source_league.isEmpty() ? record.league : record.source_league;
    return cleaned(league.remove(words).trimmed());
}

QString team_part(QString team)
{
    static const QRegularExpression words
        = whole_words(QStringLiteral("SKC|SKK|KV|TSV|TTC|FW|ESV|SpG|JSpG|03|63|1910|1926"), true);
    team.remove(words);
    if (team.contains(QStringLiteral("Franken")))
        team.remove(QStringLiteral("Arlenau"));
    const QString part = cleaned(team).left(70);
    return part.isEmpty() ? QStringLiteral("Team") : part;
}

} // namespace

QString filename(const reports::MatchRecord& record)
{
    return season(record.date) + QLatin1Char('_') + league_part(record) + QLatin1Char('_')
        + QString::number(whole_number(record.day)) + QLatin1Char('_') + team_part(record.home) + QLatin1Char('-')
        + team_part(record.away) + QStringLiteral(".png");
}

} // namespace tarvo::image_handoff
