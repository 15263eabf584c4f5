// The generated sample reports read back into the records their match descriptions describe.
#include "core/errors.h"
#include "core/json_form.h"
#include "reports/parser.h"
#include "reports/pdf_text.h"
#include "reports/validate.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace tarvo::reports {
namespace {

using test::data_path;

// Qt's writer; the hand-written one with Helvetica and /Differences [160 /nbspace]; with Helvetica in
// plain WinAnsiEncoding; with an embedded TrueType font in WinAnsiEncoding and no ToUnicode map
const QStringList PRODUCERS
    = { QString(), QStringLiteral("plain/"), QStringLiteral("winansi/"), QStringLiteral("truetype/") };

QString matches_path(const QString& name)
{
    return QDir(data_path()).filePath(QStringLiteral("../../tools/sample_reports/matches/") + name);
}

Json description(const QString& pdf)
{
    const QString name = QString(pdf).replace(QStringLiteral(".pdf"), QStringLiteral(".json"));
    return parse_json(test::read_file(matches_path(name)), name);
}

// 3.5 -> "3,5", 4.0 -> "4": points as the reader writes them
QString points(double v)
{
    QString t = QString::number(v, 'f', 1);
    if (t.endsWith(QStringLiteral(".0")))
        t.chop(2);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
}

struct ExpectedSide {
    std::vector<SetRecord> sets;
    SideStats stats;
    int holz = 0; // the sum of the sets
    int printed = 0; // the total row, which a description may set apart from the sets
    double sp = 0;
    QString text;
};

ExpectedSide side_of(const Json& side)
{
    ExpectedSide s;
    for (const Json& set : side["sets"]) {
        const int bonus = set.size() == 4 ? set[3].get<int>() : 0;
        const int v = set[0].get<int>(), a = set[1].get<int>(), f = set[2].get<int>();
        s.sets.push_back({ v, a, f, v + a + bonus, 0, bonus });
        s.stats.volle += v;
        s.stats.abr += a;
        s.stats.fe += f;
        s.holz += v + a + bonus;
    }
    s.stats.bonus = side.value("bonus", 0);
    s.printed = side.value("printed_holz", s.holz);
    QStringList names;
    for (const Json& p : side["players"])
        names.append(short_name(qstr(p["name"])));
    s.text = names.join(QStringLiteral(" + ")) + QLatin1Char(' ') + QString::number(s.printed)
        + (s.stats.bonus > 0 ? QStringLiteral(" (B)") : QString());
    return s;
}

// The record the reader must give for a description, worked out without the generator's code.
MatchRecord expected_record(const Json& d)
{
    MatchRecord m;
    const Json& expect = d["expect"];
    if (!expect["duration_minutes"].is_null())
        m.duration_minutes = expect["duration_minutes"].get<int>();
    m.source = qstr(d["file"]);
    m.category = qstr(d["category"]);
    m.source_league = qstr(d["league"]);
    m.form = qstr(expect["form"]);
    m.league = qstr(expect["league"]);
    m.home = qstr(d["home"]);
    m.away = qstr(d["away"]);
    m.date = qstr(d["date"]);
    m.day = QString::number(d["day"].get<int>());
    int home_pins = 0, away_pins = 0;
    double home_mp = 0, away_mp = 0;
    for (const Json& s : d["starters"]) {
        ExpectedSide h = side_of(s["home"]), a = side_of(s["away"]);
        for (size_t i = 0; i < 4; ++i) {
            h.sets[i].sp = h.sets[i].holz > a.sets[i].holz ? 1 : h.sets[i].holz == a.sets[i].holz ? 0.5 : 0;
            a.sets[i].sp = 1 - h.sets[i].sp;
            h.sp += h.sets[i].sp;
            a.sp += a.sets[i].sp;
        }
        const double duel = h.sp != a.sp ? (h.sp > a.sp ? 1 : 0) : h.holz != a.holz ? (h.holz > a.holz ? 1 : 0) : 0.5;
        home_mp += duel;
        away_mp += 1 - duel;
        home_pins += h.holz;
        away_pins += a.holz;
        StarterRow row;
        row.home = h.text;
        row.away = a.text;
        row.sp = points(h.sp) + QLatin1Char(':') + points(a.sp);
        row.home_total = h.printed;
        row.away_total = a.printed;
        row.home_parts = h.stats.volle + h.stats.abr + h.stats.bonus;
        row.away_parts = a.stats.volle + a.stats.abr + a.stats.bonus;
        row.home_sets = h.sets;
        row.away_sets = a.sets;
        row.home_stats = h.stats;
        row.away_stats = a.stats;
        for (auto [sum, part] :
            { std::pair { &m.team_stats.home, h.stats }, std::pair { &m.team_stats.away, a.stats } }) {
            sum->volle += part.volle;
            sum->abr += part.abr;
            sum->fe += part.fe;
            sum->bonus += part.bonus;
        }
        m.rows.push_back(row);
    }
    home_mp += home_pins > away_pins ? 2 : home_pins == away_pins ? 1 : 0;
    away_mp += away_pins > home_pins ? 2 : home_pins == away_pins ? 1 : 0;
    m.result = QString::number(home_pins) + QLatin1Char(':') + QString::number(away_pins);
    m.mp = points(home_mp) + QLatin1Char(':') + points(away_mp);
    return m;
}

std::string dump(const MatchRecord& m)
{
    return json_text(to_json(m));
}

struct SampleCase {
    const char* file;
    QStringList check; // the messages of the plausibility check
};

const SampleCase SAMPLES[] = {
    // the five the self-test loads
    { "frauen_4er.pdf", {} },
    { "Jugend U19.pdf", {} },
    { "Sportwinner-Spielbericht.pdf", {} },
    { "Sportwinner_6erMannschaft.pdf", {} },
    { "u14_beispiel.pdf", {} },
    { "wechsel.pdf", {} }, // substitutes on both sides, "Kreisklasse"
    { "bonus_0.pdf", {} }, // "Bonus : 0" gives no (B)
    { "bonus_12.pdf", {} }, // "Bonus : 12" on the away side
    { "ohne_spielzeit.pdf", {} }, // no start and end, "Bezirksliga A N/O"
    { "mitternacht.pdf", {} }, // 23:30 to 01:10, women's six
    { "umlaute.pdf", {} }, // ä ö ü ß in names, teams and venue
    { "unentschieden.pdf", {} }, // 3:3 on level pins
    { "fuenf_starter.pdf", { QStringLiteral("Starterzahl passt nicht zum Formular.") } },
    { "liga_unbekannt.pdf", { QStringLiteral("Liga auswählen.") } },
    { "teilsumme_falsch.pdf",
        { QStringLiteral("Starter 2: PDF-Teilsumme einschließlich Bonus stimmt nicht."),
            QStringLiteral("Einzelholz und Mannschaftsergebnis stimmen nicht überein.") } },
};

TEST(SampleReports, EveryProducerGivesTheDescribedRecord)
{
    for (const SampleCase& c : SAMPLES) {
        const QString file = QString::fromUtf8(c.file);
        const MatchRecord expected = expected_record(description(file));
        for (const QString& producer : PRODUCERS) {
            SCOPED_TRACE((producer + file).toStdString());
            const MatchRecord record = parse(data_path(QStringLiteral("reports/") + producer + file));
            EXPECT_EQ(dump(record), dump(expected));
            EXPECT_EQ(validate(record), c.check);
        }
    }
}

TEST(SampleReports, EveryProducerGivesTheSameRecord)
{
    for (const SampleCase& c : SAMPLES) {
        const QString file = QString::fromUtf8(c.file);
        const std::string qt = dump(parse(data_path(QStringLiteral("reports/") + file)));
        for (const QString& producer : PRODUCERS) {
            SCOPED_TRACE((producer + file).toStdString());
            EXPECT_EQ(dump(parse(data_path(QStringLiteral("reports/") + producer + file))), qt);
        }
    }
}

TEST(SampleReports, SeparatorRowsAreALoneNoBreakSpace)
{
    for (const SampleCase& c : SAMPLES) {
        const QString file = QString::fromUtf8(c.file);
        const auto starters = qsizetype(description(file)["starters"].size());
        for (const QString& producer : PRODUCERS) {
            SCOPED_TRACE((producer + file).toStdString());
            const QStringList lines
                = pdf_text(data_path(QStringLiteral("reports/") + producer + file)).split(QLatin1Char('\n'));
            EXPECT_EQ(lines.count(QString(QChar(0x00A0))), starters - 1);
            for (const QString& line : lines) {
                EXPECT_FALSE(line.startsWith(QLatin1Char(' ')) || line.endsWith(QLatin1Char(' '))
                    || line.contains(QStringLiteral("  ")))
                    << line.toStdString();
            }
        }
    }
}

TEST(SampleReports, SixStarterReportSpansTwoPages)
{
    for (const QString& producer : PRODUCERS) {
        SCOPED_TRACE(producer.toStdString());
        const QString text = pdf_text(
            data_path(QStringLiteral("reports/") + producer + QStringLiteral("Sportwinner_6erMannschaft.pdf")));
        EXPECT_TRUE(text.contains(QStringLiteral("\nSeite 1 von 2\nSpielbericht – Fortsetzung\n")));
        EXPECT_TRUE(text.contains(QStringLiteral("Gastgeber: TSV Oberau Gast: SG Kegelfreunde Unterdorf\n")));
    }
}

struct BadCase {
    const char* file;
    const char* message;
};

const BadCase BAD_CASES[] = {
    { "kein_pdf.pdf", "Die Datei „kein_pdf.pdf“ ist keine PDF-Datei." },
    { "beschaedigt.pdf", "Die PDF-Datei „beschaedigt.pdf“ ist beschädigt und kann nicht gelesen werden." },
    { "passwort.pdf", "Die PDF-Datei „passwort.pdf“ ist mit einem Passwort geschützt." },
    { "ohne_text.pdf",
        "Die PDF-Datei „ohne_text.pdf“ enthält keinen Text (vielleicht ein eingescanntes Bild). Bitte den "
        "Spielbericht als PDF aus dem Ergebnisprogramm speichern." },
    { "ohne_klasse.pdf", "PDF-Aufbau nicht erkannt: Klasse: (.+?) / (.+)" },
    { "ohne_fusszeile.pdf", "PDF-Aufbau nicht erkannt: TP :[^\\n]+" },
    { "fusszeile_kurz.pdf", "Die Fußzeile des Spielberichts („TP :“) ist unvollständig." },
    { "fusszeile_punkte.pdf", "Die Mannschaftspunkte in der Fußzeile des Spielberichts sind keine Zahlen." },
    { "senioren.pdf", "Für die Klasse „Senioren“ gibt es kein Meldeformular." },
};

TEST(SampleReports, BadInputEndsWithOneGermanMessage)
{
    for (const BadCase& c : BAD_CASES) {
        SCOPED_TRACE(c.file);
        std::optional<MatchRecord> record;
        try {
            record = parse(data_path(QStringLiteral("reports/bad/") + QString::fromUtf8(c.file)));
            ADD_FAILURE() << "read a record";
        } catch (const InputError& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.message));
        }
        EXPECT_FALSE(record.has_value());
    }
}

// gap rows of ordinary blanks read as no gap; the starters are told apart by their own rows
TEST(SampleReports, GapRowsOfBlanksGiveTheDescribedRecord)
{
    const QString file = QStringLiteral("bad/luecken_leerzeichen.pdf");
    EXPECT_FALSE(pdf_text(data_path(QStringLiteral("reports/") + file)).contains(QChar(0x00A0)));
    EXPECT_EQ(dump(parse(data_path(QStringLiteral("reports/") + file))), dump(expected_record(description(file))));
}

TEST(SampleReports, PageWithoutTextGivesEmptyText)
{
    EXPECT_EQ(pdf_text(data_path(QStringLiteral("reports/bad/ohne_text.pdf"))), QString());
}

// Cut anywhere, a sample either still reads completely (poppler rebuilt it) or fails with an InputError.
TEST(SampleReports, TruncatedCopiesNeverGiveAPartialRecord)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const QString& producer : PRODUCERS) {
        const QString source = data_path(QStringLiteral("reports/") + producer + QStringLiteral("frauen_4er.pdf"));
        const QByteArray bytes = test::read_file(source);
        const std::string full = dump(parse(source));
        for (const qsizetype keep : { qsizetype(0), qsizetype(5), qsizetype(9), bytes.size() / 4, bytes.size() / 2,
                 bytes.size() * 3 / 4, bytes.size() - 40, bytes.size() - 1 }) {
            SCOPED_TRACE(producer.toStdString() + " " + std::to_string(keep));
            const QString path = dir.filePath(QStringLiteral("frauen_4er.pdf"));
            test::write_file(path, bytes.left(keep));
            try {
                const MatchRecord record = parse(path);
                EXPECT_EQ(dump(record), full);
            } catch (const InputError& e) {
                EXPECT_FALSE(e.message().isEmpty());
            }
        }
    }
}

} // namespace
} // namespace tarvo::reports
