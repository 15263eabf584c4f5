/*
 * Checks how a match record becomes the values of the website's form. Text fields and drop-down
 * selections come out as separate ordered lists of name and value, and the tests pin down names,
 * order and rewritten values.
 */
#include "handoff/payload.h"

#include <gtest/gtest.h>

using namespace tarvo::handoff;
using tarvo::reports::MatchRecord;
using tarvo::reports::StarterRow;

namespace {

// Builds a record with the given number of starter rows, numbered from 500 at home and 480 away.
// Substitutes stay unset, so that field is expected to be empty.
MatchRecord record(int rows)
{
    MatchRecord m;
    m.home = QStringLiteral("SKC Musterstadt");
    m.away = QStringLiteral("KC Beispiel");
    m.mp = QStringLiteral("5.5:2.5");
    m.result = QStringLiteral("3040:2990");
    m.date = QStringLiteral("05.09.2024");
    m.day = QStringLiteral("7");
    m.report = QStringLiteral("Bericht");
    for (int i = 0; i < rows; ++i) {
        StarterRow r;
        r.home = QStringLiteral("E. Mustermann %1").arg(500 + i);
        r.away = QStringLiteral("M. Beispiel %1").arg(480 + i);
        r.sp = QStringLiteral("2.50:1.50");
        m.rows.push_back(r);
    }
    return m;
}

// Drops the values and keeps the order, so the sequence of names can be compared alone.
QStringList keys(const FieldList& list)
{
    QStringList k;
    for (const auto& [key, value] : list)
        k.append(key);
    return k;
}

} // namespace

TEST(Payload, TextFieldsInOrderWithPointValuesRewritten)
{
    const Payload p = payload(record(4));
    // Six fields for the match plus three per starter row: 6 + 4 * 3 = 18, and with six rows 24.
    // The indexes below rely on this size.
    ASSERT_EQ(p.text.size(), 18u);
    EXPECT_EQ(keys(p.text).mid(0, 9),
        (QStringList { QStringLiteral("heim"), QStringLiteral("gast"), QStringLiteral("mannschaftspunkte"),
            QStringLiteral("ergebnis"), QStringLiteral("bemerkungen"), QStringLiteral("auswechselspieler"),
            QStringLiteral("1-starter-heim"), QStringLiteral("1-starter-gast"), QStringLiteral("1-starter-sp") }));
    EXPECT_EQ(p.text[2].second, QStringLiteral("5,5:2,5"));
    EXPECT_EQ(p.text[3].second, QStringLiteral("3040:2990"));
    EXPECT_EQ(p.text[4].second, QStringLiteral("Bericht"));
    EXPECT_EQ(p.text[5].second, QString());
    // Points get a decimal comma and lose trailing zeros, so "2.50:1.50" becomes "2,5:1,5".
    EXPECT_EQ(p.text[8].second, QStringLiteral("2,5:1,5"));
    EXPECT_EQ(p.text[17].first, QStringLiteral("4-starter-sp"));
    EXPECT_EQ(payload(record(6)).text.size(), 24u);
}

TEST(Payload, DateSelectionsWithoutLeadingZeros)
{
    MatchRecord m = record(4);
    m.substitutes = QStringLiteral("K. Ersatz");
    // Whole points have nothing to rewrite and must come out unchanged.
    m.mp = QStringLiteral("6:2");
    const Payload p = payload(m);
    EXPECT_EQ(p.text[2].second, QStringLiteral("6:2"));
    EXPECT_EQ(p.text[5].second, QStringLiteral("K. Ersatz"));
    // The date "05.09.2024" is split into three selections, with 05 and 09 reduced to 5 and 9.
    const FieldList expected = { { QStringLiteral("datum-day"), QStringLiteral("5") },
        { QStringLiteral("datum-month"), QStringLiteral("9") },
        { QStringLiteral("datum-year"), QStringLiteral("2024") }, { QStringLiteral("spieltag"), QStringLiteral("7") } };
    EXPECT_EQ(p.select, expected);
}
