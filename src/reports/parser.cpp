#include "reports/parser.h"

#include "core/errors.h"
#include "core/numbers.h"
#include "reports/pdf_text.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <map>

namespace tarvo::reports {

namespace {

// \s and \d as Unicode classes, so that U+00A0 counts as white space
constexpr auto UNICODE_CLASSES = QRegularExpression::UseUnicodePropertiesOption;
constexpr auto PER_LINE = QRegularExpression::UseUnicodePropertiesOption | QRegularExpression::MultilineOption;

const QString KLASSE = QStringLiteral("Klasse: (.+?) / (.+)");
const QString DATUM = QStringLiteral("Datum: (\\d{2}\\.\\d{2}\\.\\d{4})");
const QString SPIELTAG = QStringLiteral("/ (\\d+)\\. Spieltag");
const QString GASTGEBER = QStringLiteral("Gastgeber: (.+?) Gast: (.+)");
const QString FOOTER = QStringLiteral("TP :[^\\n]+");

const QRegularExpression& rx(const QString& pattern, QRegularExpression::PatternOptions options = UNICODE_CLASSES)
{
    thread_local std::map<std::pair<QString, int>, QRegularExpression> cache;
    auto key = std::make_pair(pattern, int(options.toInt()));
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.emplace(key, QRegularExpression(pattern, options)).first;
    return it->second;
}

QRegularExpressionMatch search(const QString& pattern, const QString& text)
{
    QRegularExpressionMatch m = rx(pattern).match(text);
    if (!m.hasMatch())
        throw InputError(QStringLiteral("PDF-Aufbau nicht erkannt: ") + pattern);
    return m;
}

QList<QRegularExpressionMatch> all_matches(const QString& pattern, const QString& text)
{
    QList<QRegularExpressionMatch> list;
    auto it = rx(pattern, PER_LINE).globalMatch(text);
    while (it.hasNext())
        list.append(it.next());
    return list;
}

const QString TOO_LARGE = QStringLiteral("Zahl im Spielbericht ist zu groß: ");

// \d matches every Unicode decimal digit, so the value is read code point by code point
int to_int(const QString& digits)
{
    const std::optional<long long> value = digits_value(digits, 1'000'000'000);
    if (!value)
        throw InputError(TOO_LARGE + digits);
    return int(*value);
}

// a sum of the report's numbers, which fails like a number too large where it leaves int
int sum(int a, int b)
{
    const std::optional<int> value = checked_add(a, b);
    if (!value)
        throw InputError(TOO_LARGE + QString::number(qint64(a) + b));
    return *value;
}

double to_points(const QString& comma_text)
{
    return QString(comma_text).replace(QLatin1Char(','), QLatin1Char('.')).toDouble();
}

const QString HOME_LINE = QStringLiteral("^(\\d+) (\\d+) (\\d+) (\\d+) (\\d+,\\d+)$");
const QString AWAY_LINE = QStringLiteral("^(\\d+,\\d+) (\\d+) (\\d+) (\\d+) (\\d+)$");
const QString NAME_LINE = QStringLiteral("^\\d{6} / [^\\n]+\\n([^\\n]+, [^\\n]+)");
const QString BONUS = QStringLiteral("Bonus : (\\d+)");

int first_bonus(const QString& text)
{
    const QRegularExpressionMatch m = rx(BONUS).match(text);
    return m.hasMatch() ? to_int(m.captured(1)) : 0;
}

QString side_text(const QStringList& names, int holz, int bonus)
{
    QStringList shorts;
    for (const QString& n : names)
        shorts.append(short_name(n));
    QString text = shorts.join(QStringLiteral(" + ")) + QLatin1Char(' ') + QString::number(holz);
    if (bonus > 0)
        text += QStringLiteral(" (B)");
    return text;
}

SetRecord set_record(int volle, int abr, int fe, int holz, double sp)
{
    return { volle, abr, fe, holz, sp, holz - volle - abr };
}

// One starter position; false when the block holds none.
bool read_block(const QString& block, StarterRow& row)
{
    const auto away_lines = all_matches(AWAY_LINE, block);
    if (away_lines.isEmpty())
        return false;
    const auto home_lines = all_matches(HOME_LINE, block);
    if (home_lines.isEmpty())
        throw InputError(QStringLiteral("Heimsumme fehlt"));
    const QRegularExpressionMatch home_total = home_lines.last();
    const QRegularExpressionMatch away_total = away_lines.last();
    const QString left = block.left(home_total.capturedStart());
    const QString right = block.mid(home_total.capturedEnd());

    QStringList home_names, away_names;
    for (const auto& m : all_matches(NAME_LINE, left))
        home_names.append(m.captured(1));
    for (const auto& m : all_matches(NAME_LINE, right))
        away_names.append(m.captured(1));
    if (home_names.isEmpty() || away_names.isEmpty())
        throw InputError(QStringLiteral("Spielernamen nicht eindeutig erkannt"));

    const int hv = to_int(home_total.captured(1)), ha = to_int(home_total.captured(2)),
              hf = to_int(home_total.captured(3)), hh = to_int(home_total.captured(4));
    const QString home_sp = home_total.captured(5);
    const QString away_sp = away_total.captured(1);
    const int ah = to_int(away_total.captured(2)), af = to_int(away_total.captured(3)),
              aa = to_int(away_total.captured(4)), av = to_int(away_total.captured(5));
    const int home_bonus = first_bonus(left);
    const int away_bonus = first_bonus(right);

    for (const auto& m : all_matches(HOME_LINE, left))
        row.home_sets.push_back(set_record(to_int(m.captured(1)), to_int(m.captured(2)), to_int(m.captured(3)),
            to_int(m.captured(4)), to_points(m.captured(5))));
    const auto right_away = all_matches(AWAY_LINE, right);
    for (qsizetype i = 0; i + 1 < right_away.size(); ++i) {
        const auto& m = right_away[i];
        row.away_sets.push_back(set_record(to_int(m.captured(5)), to_int(m.captured(4)), to_int(m.captured(3)),
            to_int(m.captured(2)), to_points(m.captured(1))));
    }
    if (row.home_sets.size() != 4 || row.away_sets.size() != 4)
        throw InputError(QStringLiteral("Vier Sätze je Starter konnten nicht erkannt werden."));

    row.home = side_text(home_names, hh, home_bonus);
    row.away = side_text(away_names, ah, away_bonus);
    row.sp = point_result(home_sp + QLatin1Char(':') + away_sp);
    row.home_total = hh;
    row.away_total = ah;
    row.home_parts = sum(sum(hv, ha), home_bonus);
    row.away_parts = sum(sum(av, aa), away_bonus);
    row.home_stats = { hv, ha, hf, home_bonus };
    row.away_stats = { av, aa, af, away_bonus };
    return true;
}

// The body cut into one block per starter position. The report separates two positions by a row
// holding only U+00A0; a re-save or re-print may draw that row as a plain blank or not at all. So a
// block is also cut where a new position starts: at a pass line ("NNNNNN / …") after an away row
// whose first following row of numbers is a home row. The pass line of an away substitute, also
// after an away row, is followed by away rows, and a block between two U+00A0 rows holds no such
// line, so a report with its gap rows gives the same blocks as before.
QStringList starter_blocks(const QString& body)
{
    static const QRegularExpression separator(QStringLiteral("\\n\\s*\\x{a0}\\s*\\n"), UNICODE_CLASSES);
    static const QRegularExpression pass_line(QStringLiteral("^\\d{6} / "), UNICODE_CLASSES);
    // the patterns only on rows that can match them: a row of numbers starts with a digit, a home row
    // holds its points after the last blank, an away row before the first
    const auto home_row = [](const QString& line) {
        return !line.isEmpty() && line[0].isDigit()
            && line.indexOf(QLatin1Char(',')) > line.lastIndexOf(QLatin1Char(' '))
            && rx(HOME_LINE).match(line).hasMatch();
    };
    const auto away_row = [](const QString& line) {
        const qsizetype comma = line.indexOf(QLatin1Char(','));
        return !line.isEmpty() && line[0].isDigit() && comma > 0 && comma < line.indexOf(QLatin1Char(' '))
            && rx(AWAY_LINE).match(line).hasMatch();
    };
    const auto is_pass_line = [](const QString& line) {
        return line.size() > 9 && line[7] == QLatin1Char('/') && pass_line.match(line).hasMatch();
    };
    QStringList blocks;
    for (const QString& part : body.split(separator)) {
        const QStringList lines = part.split(QLatin1Char('\n'));
        qsizetype start = 0;
        bool after_away = false;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (away_row(lines[i])) {
                after_away = true;
                continue;
            }
            if (!after_away || !is_pass_line(lines[i]))
                continue;
            qsizetype numbers = i + 1;
            while (numbers < lines.size() && !home_row(lines[numbers]) && !away_row(lines[numbers]))
                ++numbers;
            if (numbers < lines.size() && home_row(lines[numbers])) {
                blocks.append(lines.mid(start, i - start).join(QLatin1Char('\n')));
                start = i;
                after_away = false;
            }
        }
        blocks.append(start == 0 ? part : lines.mid(start).join(QLatin1Char('\n')));
    }
    return blocks;
}

struct LeagueAlias {
    const char* printed;
    const char* term;
};
constexpr LeagueAlias ALIASES[] = {
    { "Kreisliga", "Kreisliga Nord" },
    { "Bezirksliga", "Bezirksliga Ofr." },
    { "Bezirksoberliga", "Bezirksoberliga" },
    { "Kreisklasse", "Kreisklasse Nord" },
    { "Bezirksliga A N/O", "Bezirksliga A" },
};

QString find_league(const FormEntry& form, const QString& category, const QString& source_league)
{
    QString term;
    if (category.contains(QStringLiteral("Jugend")))
        term = category.contains(QStringLiteral("19")) ? QStringLiteral("U19") : QStringLiteral("U14");
    else
        term = source_league;
    for (const LeagueAlias& a : ALIASES)
        if (term == QString::fromUtf8(a.printed))
            term = QString::fromUtf8(a.term);
    QStringList fits;
    for (const QString& league : form.leagues)
        if (league == term || league.startsWith(term + QLatin1Char(' ')))
            fits.append(league);
    return fits.size() == 1 ? fits.first() : QString();
}

// Infinity and NaN are numbers to a decimal reader, which then refuses them as no finite point value
bool non_finite_word(const QString& token)
{
    static const QRegularExpression word(
        QStringLiteral("^[+-]?(inf(inity)?|s?nan[0-9]*)$"), QRegularExpression::CaseInsensitiveOption);
    return word.match(token).hasMatch();
}

void add(SideStats& total, const SideStats& s)
{
    total.volle = sum(total.volle, s.volle);
    total.abr = sum(total.abr, s.abr);
    total.fe = sum(total.fe, s.fe);
    total.bonus = sum(total.bonus, s.bonus);
}

} // namespace

MatchRecord parse_text(const QString& text, const QString& source)
{
    MatchRecord m;
    const auto klasse = search(KLASSE, text);
    m.category = klasse.captured(1);
    m.source_league = klasse.captured(2);
    m.date = search(DATUM, text).captured(1);
    m.day = search(SPIELTAG, text).captured(1);
    const auto teams = search(GASTGEBER, text);
    m.home = teams.captured(1);
    m.away = teams.captured(2);

    // the body runs from the line after "Gastgeber:" up to the footer
    const qsizetype host = text.indexOf(QStringLiteral("Gastgeber:"));
    const qsizetype newline = text.indexOf(QLatin1Char('\n'), host);
    const qsizetype footer_at = text.indexOf(QStringLiteral("TP :"));
    QString body;
    if (newline >= 0 && footer_at > newline)
        body = text.mid(newline + 1, footer_at - newline - 1);
    else if (newline >= 0 && footer_at < 0)
        search(FOOTER, text); // no footer at all: the footer's own failure

    for (const QString& block : starter_blocks(body)) {
        StarterRow row;
        if (read_block(block, row))
            m.rows.push_back(std::move(row));
    }

    const QString footer = search(FOOTER, text).captured(0);
    static const QRegularExpression blanks(QStringLiteral("\\s+"), UNICODE_CLASSES);
    const QStringList tokens = footer.split(blanks, Qt::SkipEmptyParts);
    if (tokens.size() < 13)
        throw InputError(QStringLiteral("Die Fußzeile des Spielberichts („TP :“) ist unvollständig."));
    m.result = tokens[7] + QLatin1Char(':') + tokens[12];
    for (const QString& token : { tokens[9], tokens[10] }) {
        try {
            point_result(token);
        } catch (const InputError&) {
            if (non_finite_word(token))
                throw; // the point reader's own "Ungültiger Punktwert"
            throw InputError(
                QStringLiteral("Die Mannschaftspunkte in der Fußzeile des Spielberichts sind keine Zahlen."));
        }
    }
    m.mp = point_result(tokens[9] + QLatin1Char(':') + tokens[10]);

    if (m.category.contains(QStringLiteral("Jugend")))
        m.form = QStringLiteral("Jugend – 4er");
    else
        m.form = m.category + (m.rows.size() == 6 ? QStringLiteral(" – 6er") : QStringLiteral(" – 4er"));
    const FormEntry* form = find_form(m.form);
    if (!form)
        throw InputError(QStringLiteral("Für die Klasse „%1“ gibt es kein Meldeformular.").arg(m.category));
    m.league = find_league(*form, m.category, m.source_league);

    static const QRegularExpression times(
        QStringLiteral("Spielbeginn: (\\d{2}):(\\d{2}) Spielende: (\\d{2}):(\\d{2})"), UNICODE_CLASSES);
    const auto t = times.match(text);
    if (t.hasMatch()) {
        const int start = to_int(t.captured(1)) * 60 + to_int(t.captured(2));
        const int end = to_int(t.captured(3)) * 60 + to_int(t.captured(4));
        m.duration_minutes = ((end - start) % 1440 + 1440) % 1440;
    }

    m.source = source;
    for (const StarterRow& row : m.rows) {
        add(m.team_stats.home, row.home_stats);
        add(m.team_stats.away, row.away_stats);
    }
    return m;
}

MatchRecord parse(const QString& path)
{
    const QString text = pdf_text(path);
    const QString shown = QFileInfo(path).fileName();
    if (text.trimmed().isEmpty()) // a scanned page or a photo saved as PDF
        throw InputError(QStringLiteral("Die PDF-Datei „%1“ enthält keinen Text (vielleicht ein eingescanntes Bild). "
                                        "Bitte den Spielbericht als PDF aus dem Ergebnisprogramm speichern.")
                             .arg(shown));
    return parse_text(text, shown);
}

} // namespace tarvo::reports
