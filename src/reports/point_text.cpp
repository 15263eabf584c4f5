/*
 * Turns a "surname, given" name into initials plus surname, and brings point values into one plain
 * decimal spelling. point_result cuts its text at the colons and passes the pieces to
 * exact_decimal, which works on digit characters throughout, so nothing is rounded. A malformed
 * number leaves through invalid as an InputError, without a partial result.
 */
#include "core/errors.h"
#include "reports/parser.h"

#include <QStringList>

namespace tarvo::reports {

QString short_name(const QString& name)
{
    // Without a comma indexOf gives -1 and left(-1) returns the whole string, so such a name comes
    // back trimmed and without initials.
    const qsizetype comma = name.indexOf(QLatin1Char(','));
    const QString surname = name.left(comma).trimmed();
    const QString given = comma < 0 ? QString() : name.mid(comma + 1).trimmed();
    QStringList initials;
    for (const QString& part : given.split(QLatin1Char('-'))) {
        const QString p = part.trimmed();
        if (!p.isEmpty())
            initials.append(p.left(1) + QLatin1Char('.'));
    }
    if (initials.isEmpty())
        return surname;
    return initials.join(QLatin1Char('-')) + QLatin1Char(' ') + surname;
}

namespace {

[[noreturn]] void invalid()
{
    throw InputError(QStringLiteral("Ungültiger Punktwert"));
}

// Hand-written: exact decimal text -> plain positional text; no library keeps arbitrary digits unrounded.
QString exact_decimal(const QString& raw)
{
    QString s = raw.trimmed();
    s.replace(QLatin1Char(','), QLatin1Char('.'));
    qsizetype i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == QLatin1Char('+') || s[i] == QLatin1Char('-')))
        negative = s[i++] == QLatin1Char('-');
    QString int_digits, frac_digits;
    // isDigit also accepts digits of other scripts; the limit below 128 keeps the text to ASCII 0
    // to 9.
    while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
        int_digits.append(s[i++]);
    if (i < s.size() && s[i] == QLatin1Char('.')) {
        ++i;
        while (i < s.size() && s[i].isDigit() && s[i].unicode() < 128)
            frac_digits.append(s[i++]);
    }
    if (int_digits.isEmpty() && frac_digits.isEmpty())
        invalid(); // also "inf", "nan" and every other non-number
    qint64 exponent = 0;
    if (i < s.size() && (s[i] == QLatin1Char('e') || s[i] == QLatin1Char('E'))) {
        ++i;
        bool ok = false;
        exponent = s.mid(i).toLongLong(&ok);
        // toLongLong tolerates blanks around a number, so the first character is checked as well
        // and "1e 5" is refused.
        const QChar first = i < s.size() ? s[i] : QChar();
        if (!ok || !(first.isDigit() || first == QLatin1Char('+') || first == QLatin1Char('-')))
            invalid();
        if (exponent > 4096 || exponent < -4096) // a longer text is no point value
            invalid();
        i = s.size();
    }
    if (i != s.size())
        invalid();

    QString digits = int_digits + frac_digits;
    qint64 scale = frac_digits.size() - exponent; // value = digits * 10^-scale
    QString text;
    if (scale <= 0) {
        text = digits + QString(qsizetype(-scale), QLatin1Char('0'));
    } else {
        // Pads until one digit is left before the point: "25e-3" has digits 25 and scale 3,
        // becomes 0025 and then 0.025.
        if (digits.size() <= scale)
            digits = QString(qsizetype(scale - digits.size() + 1), QLatin1Char('0')) + digits;
        text = digits.left(digits.size() - scale) + QLatin1Char('.') + digits.right(scale);
    }
    // The last digit before the point stays: 007.5 becomes 7.5, while 0.5 and a lone 0 are kept.
    qsizetype lead = 0;
    while (lead + 1 < text.size() && text[lead] == QLatin1Char('0') && text[lead + 1] != QLatin1Char('.'))
        ++lead;
    text.remove(0, lead);
    // Zeros are cut only behind a point; without this test 100 would shrink to 1.
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0')))
            text.chop(1);
        if (text.endsWith(QLatin1Char('.')))
            text.chop(1);
    }
    if (negative)
        text.prepend(QLatin1Char('-'));
    return text.replace(QLatin1Char('.'), QLatin1Char(','));
}

} // namespace

QString point_result(const QString& value)
{
    QStringList parts;
    for (const QString& part : value.split(QLatin1Char(':')))
        parts.append(exact_decimal(part));
    return parts.join(QLatin1Char(':'));
}

} // namespace tarvo::reports
