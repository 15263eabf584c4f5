#include "canvas/canvas.h"

#include "canvas/font_files.h"
#include "core/errors.h"

#include <QFile>
#include <QFontDatabase>
#include <QLocale>

#include <cmath>
#include <mutex>

namespace tarvo::canvas {

QColor parse_color(const QString& text)
{
    // QColor reads "#RRGGBB" in either case, the short and long hex forms and the SVG names
    const QColor c = QColor::fromString(text);
    if (!c.isValid())
        throw InputError(QStringLiteral("Ungültige Farbe: „%1“.").arg(text));
    return QColor(c.red(), c.green(), c.blue());
}

bool is_color(const QString& text)
{
    return QColor::isValidColorName(text);
}

int round_half_even(double value)
{
    // the default rounding mode of the floating-point environment sends halves to even
    return int(std::nearbyint(value));
}

QColor panel_color(const QColor& background, const QColor& secondary, double transparency)
{
    const double opacity = 1 - transparency / 100;
    const auto mix = [&](int b, int s) { return round_half_even(b * (1 - opacity) + s * opacity); };
    return QColor(mix(background.red(), secondary.red()), mix(background.green(), secondary.green()),
        mix(background.blue(), secondary.blue()));
}

QColor muted_color(const QColor& background, const QColor& text)
{
    const auto mix = [](int b, int t) { return int(b * 0.35 + t * 0.65); };
    return QColor(
        mix(background.red(), text.red()), mix(background.green(), text.green()), mix(background.blue(), text.blue()));
}

namespace {

QColor setting_color(const Json& settings, const char* key, const char* fallback = nullptr)
{
    if (!settings.is_object() || !settings.contains(key)) {
        if (fallback)
            return parse_color(QString::fromLatin1(fallback));
        throw InputError(QStringLiteral("Die Grafikeinstellung „%1“ fehlt.").arg(QString::fromLatin1(key)));
    }
    const Json& value = settings[key];
    if (!value.is_string())
        throw InputError(QStringLiteral("Ungültige Farbe: „%1“.").arg(QString::fromStdString(value.dump())));
    return parse_color(qstr(value));
}

double read_transparency(const Json& settings)
{
    if (!settings.is_object() || !settings.contains("transparency"))
        return 86;
    const Json& value = settings["transparency"];
    if (value.is_number())
        return value.get<double>();
    if (value.is_string()) {
        // without this the C locale reads "0,050" as 50 through its group separator
        QLocale c = QLocale::c();
        c.setNumberOptions(QLocale::RejectGroupSeparator);
        bool ok = false;
        const double t = c.toDouble(qstr(value).trimmed(), &ok);
        if (ok)
            return t;
    }
    throw InputError(QStringLiteral("Transparenz „%1“ ist keine Zahl.")
                         .arg(value.is_string() ? qstr(value) : QString::fromStdString(value.dump())));
}

} // namespace

Graphic::Graphic(QSize size, const Json& settings_)
    : w(size.width())
    , h(size.height())
    , settings(settings_)
{
    bg = setting_color(settings, "background");
    fg = setting_color(settings, "text");
    ac = setting_color(settings, "accent");
    im = QImage(w, h, QImage::Format_RGB32);
    if (im.isNull())
        throw PlatformError(QStringLiteral("Für die Grafik fehlt der Speicher."));
    im.fill(bg);
    const double t = read_transparency(settings);
    const double opacity = 1 - t / 100;
    if (!(opacity >= 0 && opacity <= 1))
        throw InputError(QStringLiteral("Transparenz muss zwischen 0 und 100 liegen."));
    const QColor secondary = setting_color(settings, "secondary", "#FFFFFF");
    panel = panel_color(bg, secondary, t);
    muted = muted_color(bg, fg);
}

std::optional<QColor> Graphic::palette(const QString& reference) const
{
    if (reference == QStringLiteral("@text"))
        return fg;
    if (reference == QStringLiteral("@muted"))
        return muted;
    if (reference == QStringLiteral("@accent"))
        return ac;
    if (reference == QStringLiteral("@background"))
        return bg;
    if (reference == QStringLiteral("@panel"))
        return panel;
    return std::nullopt;
}

QColor Graphic::color(const QString& value) const
{
    if (const std::optional<QColor> c = palette(value))
        return *c;
    return parse_color(value);
}

QString font_file(bool bold)
{
    return font_folder() + QLatin1Char('/') + (bold ? bold_font_name() : regular_font_name());
}

namespace {

// Registers a face once per run; later calls reuse its family name.
QString family_of(bool bold)
{
    static std::mutex mutex;
    static QString families[2];
    const std::lock_guard<std::mutex> lock(mutex);
    QString& family = families[bold ? 1 : 0];
    if (!family.isEmpty())
        return family;
    const QString path = font_file(bold);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(
            QStringLiteral("Die Schriftdatei „%1“ kann nicht geladen werden.").arg(path), file.errorString());
    const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw PlatformError(QStringLiteral("Die Schriftdatei „%1“ kann nicht geladen werden.").arg(path),
            QStringLiteral("keine lesbare Schrift"));
    family = names.first();
    return family;
}

} // namespace

QFont Graphic::font(int size, bool bold)
{
    QFont f(family_of(bold));
    f.setPixelSize(size);
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace tarvo::canvas
