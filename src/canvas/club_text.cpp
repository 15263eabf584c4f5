#include "canvas/club_themes.h"

#include "core/errors.h"

#include <QLocale>
#include <QRegularExpression>

#include <array>
#include <charconv>
#include <cmath>

namespace tarvo::canvas {

using reports::MatchRecord;
using reports::SetRecord;
using reports::StarterRow;

namespace {

[[noreturn]] void not_a_number(const QString& text)
{
    throw InputError(QStringLiteral("„%1“ ist keine Zahl.").arg(text));
}

std::optional<double> read_decimal(const QString& text)
{
    QString s = text.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    bool ok = false;
    const double v = QLocale::c().toDouble(s, &ok);
    if (!ok)
        return std::nullopt;
    return v;
}

// The final pins group of a starter text: " 512" or " 512 (B)" at the very end.
const QRegularExpression& pins_group()
{
    // \z: "$" would also match before a final line break, which is not the very end
    static const QRegularExpression re(QStringLiteral(" (\\d+)(\\s*\\(B\\))?\\z"));
    return re;
}

} // namespace

QString number(double n)
{
    // std::to_chars with precision is printf's %g and ignores the process locale
    std::array<char, 64> buffer {};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), n, std::chars_format::general, 6);
    QString text = QString::fromLatin1(buffer.data(), result.ptr - buffer.data());
    text.replace(QLatin1Char('.'), QLatin1Char(','));
    return text;
}

QString number(const QString& text)
{
    const std::optional<double> v = read_decimal(text);
    if (!v)
        not_a_number(text);
    return number(*v);
}

QString number(const Json& value)
{
    if (value.is_number())
        return number(value.get<double>());
    if (value.is_string())
        return number(qstr(value));
    not_a_number(QString::fromStdString(value.dump()));
}

QString points(const QString& text)
{
    QStringList pieces;
    for (const QString& piece : text.split(QLatin1Char(':')))
        pieces.append(number(piece));
    return pieces.join(QStringLiteral(" : "));
}

QString names(const QString& text)
{
    const QRegularExpressionMatch m = pins_group().match(text);
    if (!m.hasMatch())
        return text;
    return text.left(m.capturedStart());
}

QString caption(const MatchRecord& record, const Json& settings)
{
    // a sender of another type is shown as its JSON text, as the renderer shows it
    const auto stored = settings.is_object() ? settings.find("sender") : settings.end();
    const QString sender = stored == settings.end() || stored->is_null() ? QString()
        : stored->is_string()                                            ? qstr(*stored)
                                                                         : QString::fromStdString(stored->dump());
    QStringList lines;
    lines << sender + QStringLiteral(" | ") + record.league;
    lines << record.day + QStringLiteral(". Spieltag · ") + record.date;
    lines << QString();
    lines << record.home + QStringLiteral(" gegen ") + record.away;
    lines << QStringLiteral("Mannschaftspunkte: ") + points(record.mp);
    lines << QStringLiteral("Holz: ") + points(record.result);
    lines << QString();
    int i = 0;
    for (const StarterRow& row : record.rows)
        lines << QStringLiteral("%1. %2 – %3 | SP %4").arg(++i).arg(row.home, row.away, points(row.sp));
    if (!record.report.isEmpty())
        lines << QString() << record.report;
    return lines.join(QLatin1Char('\n'));
}

namespace {

void check_side(int i, const QString& starter, const std::vector<SetRecord>& sets, const reports::SideStats& stats,
    QStringList& messages)
{
    const QString prefix = QStringLiteral("Starter %1: ").arg(i);
    if (sets.size() != 4) {
        messages << prefix + QStringLiteral("Satzdaten fehlen.");
        return;
    }
    qint64 holz = 0, volle = 0, abr = 0, fe = 0, bonus = 0;
    bool negative_bonus = false;
    for (const SetRecord& s : sets) {
        holz += s.holz;
        volle += s.volle;
        abr += s.abr;
        fe += s.fe;
        bonus += s.bonus;
        negative_bonus = negative_bonus || s.bonus < 0;
    }
    const QRegularExpressionMatch m = pins_group().match(starter);
    bool pins_ok = false;
    if (m.hasMatch()) {
        bool ok = false;
        const qlonglong pins = m.captured(1).toLongLong(&ok);
        pins_ok = ok && pins == holz;
    }
    if (!pins_ok)
        messages << prefix + QStringLiteral("geänderte Holz stimmen nicht mit den PDF-Sätzen überein.");
    const std::array<std::pair<const char*, bool>, 4> sums = { {
        { "volle", volle == stats.volle },
        { "abr", abr == stats.abr },
        { "fe", fe == stats.fe },
        { "bonus", bonus == stats.bonus },
    } };
    for (const auto& [key, equal] : sums)
        if (!equal)
            messages << prefix + QString::fromLatin1(key) + QStringLiteral("-Summe stimmt nicht.");
    if (negative_bonus)
        messages << prefix + QStringLiteral("negativer Bonus.");
}

} // namespace

QStringList validate_details(const MatchRecord& record)
{
    QStringList messages;
    int i = 0;
    for (const StarterRow& row : record.rows) {
        ++i;
        check_side(i, row.home, row.home_sets, row.home_stats, messages);
        check_side(i, row.away, row.away_sets, row.away_stats, messages);
        // a record without set data on a side has an empty list there
        if (row.home_sets.empty() || row.away_sets.empty())
            continue;
        double home_sp = 0, away_sp = 0;
        for (const SetRecord& s : row.home_sets)
            home_sp += s.sp;
        for (const SetRecord& s : row.away_sets)
            away_sp += s.sp;
        std::vector<double> stated;
        bool valid = true;
        for (const QString& piece : row.sp.split(QLatin1Char(':'))) {
            const std::optional<double> v = read_decimal(piece);
            if (!v) {
                valid = false;
                break;
            }
            stated.push_back(*v);
        }
        if (!valid)
            messages << QStringLiteral("Starter %1: Satzpunkte ungültig.").arg(i);
        else if (stated != std::vector<double> { home_sp, away_sp })
            messages << QStringLiteral("Starter %1: Satzpunktsumme stimmt nicht.").arg(i);
    }
    return messages;
}

} // namespace tarvo::canvas
