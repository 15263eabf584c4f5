#include "canvas/club_themes.h"
#include "core/errors.h"
#include "layout/render_context.h"
#include "layout/template_renderer.h"

#include <QRegularExpression>

namespace tarvo::layout {

using canvas::names;
using canvas::number;
using canvas::points;

const Face& RenderContext::face(int size, bool bold)
{
    auto& slot = m_faces[{ size, bold }];
    if (!slot) {
        QFont font = canvas::Graphic::font(size, bold);
        slot = std::make_unique<Face>(Face { font, QFontMetricsF(font), size });
    }
    return *slot;
}

const Json& RenderContext::record_json()
{
    if (!m_record_json)
        m_record_json = reports::to_json(record);
    return *m_record_json;
}

namespace {

QString two_digits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

QString setting_text(const Json& settings, const char* key)
{
    const auto it = settings.find(key);
    if (it == settings.end() || it->is_null())
        return {};
    return it->is_string() ? qstr(*it) : QString::fromStdString(it->dump());
}

QString field_text(const Json& object, const std::string& key)
{
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return it->is_string() ? qstr(*it) : QString::fromStdString(it->dump());
}

QString score(int total, const QString& starter)
{
    return QString::number(total) + (starter.endsWith(QStringLiteral("(B)")) ? QStringLiteral(" (B)") : QString());
}

QString team_sum(const reports::MatchRecord& record, const QString& key)
{
    const auto stat = [&key](const reports::SideStats& s) -> int {
        if (key == QStringLiteral("volle"))
            return s.volle;
        if (key == QStringLiteral("abr"))
            return s.abr;
        if (key == QStringLiteral("fe"))
            return s.fe;
        if (key == QStringLiteral("bonus"))
            return s.bonus;
        throw InputError(QStringLiteral("Unbekannter Statistikwert „%1“.").arg(key));
    };
    double home = 0;
    double away = 0;
    for (const reports::StarterRow& r : record.rows) {
        home += stat(r.home_stats);
        away += stat(r.away_stats);
    }
    return number(home) + QStringLiteral(" : ") + number(away);
}

QString paragraph_text(const QString& report, const QString& rest)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    if (!whole.match(rest).hasMatch())
        throw InputError(QStringLiteral("„paragraph:%1“ nennt keine Absatznummer.").arg(rest));
    bool ok = false;
    const qlonglong n = rest.trimmed().toLongLong(&ok);
    const QStringList list = paragraphs(report);
    if (!ok || n < 0 || n >= list.size())
        return {};
    return list[n];
}

} // namespace

QString binding_text(RenderContext& ctx, const QString& binding, int row, int index)
{
    const reports::MatchRecord& rec = ctx.record;
    if (binding.startsWith(QLatin1Char('=')))
        return binding.mid(1);
    if (binding == QStringLiteral("sender") || binding == QStringLiteral("title"))
        return setting_text(ctx.settings, binding == QStringLiteral("sender") ? "sender" : "title");
    if (binding == QStringLiteral("league"))
        return rec.league + QStringLiteral(" · ") + rec.day + QStringLiteral(". Spieltag");
    if (binding == QStringLiteral("teams"))
        return rec.home + QStringLiteral(" / ") + rec.away;
    if (binding == QStringLiteral("summary"))
        return points(rec.mp) + QStringLiteral(" MP · ") + points(rec.result) + QStringLiteral(" Holz");
    if (binding == QStringLiteral("page"))
        return two_digits(ctx.page_number) + QStringLiteral(" / ") + two_digits(ctx.page_total);
    if (binding == QStringLiteral("report"))
        return rec.report;
    if (binding.startsWith(QStringLiteral("paragraph:")))
        return paragraph_text(rec.report, binding.mid(10));
    if (binding.startsWith(QStringLiteral("team_")))
        return team_sum(rec, binding.mid(5));
    if (binding == QStringLiteral("result_label"))
        return points(rec.result) + QStringLiteral(" HOLZ");
    if (binding == QStringLiteral("mp"))
        return points(rec.mp);
    if (binding == QStringLiteral("result"))
        return points(rec.result);
    if (binding == QStringLiteral("index"))
        return two_digits(ctx.row_start + index + 1);
    const reports::StarterRow& r = rec.rows.at(size_t(row));
    if (binding == QStringLiteral("sp"))
        return points(r.sp);
    if (binding == QStringLiteral("home_name"))
        return names(r.home);
    if (binding == QStringLiteral("away_name"))
        return names(r.away);
    if (binding == QStringLiteral("home_score"))
        return score(r.home_total, r.home);
    if (binding == QStringLiteral("away_score"))
        return score(r.away_total, r.away);
    return field_text(ctx.record_json(), binding.toStdString());
}

QString values_text(RenderContext& ctx, const QString& binding, int row, int j)
{
    const reports::StarterRow& r = ctx.record.rows.at(size_t(row));
    if (binding == QStringLiteral("set"))
        return QString::number(j + 1);
    if (binding == QStringLiteral("set_points"))
        return number(r.home_sets.at(size_t(j)).sp) + QStringLiteral(" : ") + number(r.away_sets.at(size_t(j)).sp);
    const qsizetype cut = binding.indexOf(QLatin1Char('_'));
    if (cut < 0)
        throw InputError(QStringLiteral("Die Wertebindung „%1“ nennt keine Seite.").arg(binding));
    const QString side = binding.left(cut);
    const QString key = binding.mid(cut + 1);
    const std::vector<reports::SetRecord>* sets = side == QStringLiteral("home") ? &r.home_sets
        : side == QStringLiteral("away")                                         ? &r.away_sets
                                                                                 : nullptr;
    if (!sets)
        throw InputError(QStringLiteral("Die Wertebindung „%1“ nennt keine Seite.").arg(binding));
    const Json set = reports::to_json(sets->at(size_t(j)));
    const auto it = set.find(key.toStdString());
    if (it == set.end())
        throw InputError(QStringLiteral("Die Sätze haben keinen Wert „%1“.").arg(key));
    return number(*it);
}

} // namespace tarvo::layout
