// Draws the club emblems that ship in resources/Logos: simple original designs in each club's colours.
// Usage: logo_generator OUTPUT_FOLDER [FONT_FILE]
#include "emblem.h"

#include <QDir>
#include <QGuiApplication>
#include <QImageWriter>

#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 2) {
        std::fprintf(stderr, "usage: logo_generator OUTPUT_FOLDER [FONT_FILE]\n");
        return 2;
    }
    const QString folder = args[1];
    const QString font
        = args.size() > 2 ? args[2] : QStringLiteral("/usr/share/fonts/truetype/open-sans/OpenSans-Bold.ttf");
    const auto c = [](const char* hex) { return QColor::fromString(QLatin1StringView(hex)); };
    const QList<Emblem> emblems = {
        { QStringLiteral("kc_arlenau.png"), QStringLiteral("KC"), QStringLiteral("ARLENAU"), c("#D5AF36"), c("#18232B"),
            Emblem::Circle, 1 },
        { QStringLiteral("jspg_arlenau.png"), QStringLiteral("JSpG"), QStringLiteral("ARLENAU"), c("#D40024"),
            c("#18232B"), Emblem::RoundedSquare, 2 },
        { QStringLiteral("jspg_birkwang_tessach.png"), QStringLiteral("JSpG"), QStringLiteral("BIRKWANG · TESSACH"),
            c("#B5A565"), c("#142435"), Emblem::Hexagon, 2 },
        { QStringLiteral("skc_franken.png"), QStringLiteral("SKC"), QStringLiteral("FRANKEN"), c("#D40024"),
            c("#10151E"), Emblem::Shield, 3 },
        { QStringLiteral("kv_greif.png"), QStringLiteral("KV"), QStringLiteral("GREIF"), c("#DBC995"), c("#102C20"),
            Emblem::Shield, 1 },
        { QStringLiteral("skc_birkwang.png"), QStringLiteral("SKC"), QStringLiteral("BIRKWANG"), c("#B5A565"),
            c("#181915"), Emblem::Circle, 3 },
        { QStringLiteral("skc_bw_arlenau.jpg"), QStringLiteral("BW"), QStringLiteral("SKC ARLENAU"), c("#5884D0"),
            c("#111C35"), Emblem::Circle, 2 },
        { QStringLiteral("esv_ostwinkel.png"), QStringLiteral("ESV"), QStringLiteral("OSTWINKEL"), c("#608FFF"),
            c("#0E1C46"), Emblem::Diamond, 1 },
        { QStringLiteral("adler_falke_arlenau.png"), QStringLiteral("A·F"), QStringLiteral("ARLENAU"), c("#D72D32"),
            c("#201415"), Emblem::Shield, 2 },
        { QStringLiteral("tessach.png"), QStringLiteral("BW"), QStringLiteral("TESSACH"), c("#6A9CC8"), c("#142435"),
            Emblem::Hexagon, 1 },
        { QStringLiteral("falkenried.png"), QStringLiteral("TSV 03"), QStringLiteral("FALKENRIED"), c("#3194EF"),
            c("#10243B"), Emblem::RoundedSquare, 1 },
        { QStringLiteral("eulen_grauwerth.png"), QStringLiteral("KC"), QStringLiteral("EULEN"), c("#E04336"),
            c("#271716"), Emblem::Circle, 3 },
        // no club's crest: for a sender without a club preset
        { QStringLiteral("neutral.png"), QString(), QString(), c("#9AA7B4"), c("#1B232C"), Emblem::Circle, 3 },
    };
    QDir().mkpath(folder);
    for (const Emblem& e : emblems) {
        const QImage img = draw_emblem(e, 400, font);
        const bool jpeg = e.file.endsWith(QStringLiteral(".jpg"));
        QImageWriter writer(QDir(folder).filePath(e.file), jpeg ? "jpeg" : "png");
        if (jpeg)
            writer.setQuality(90);
        else
            writer.setQuality(0); // Qt maps PNG quality 0 to the strongest zlib level
        if (!writer.write(jpeg ? img.convertToFormat(QImage::Format_RGB32) : img)) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(e.file), qPrintable(writer.errorString()));
            return 1;
        }
    }
    return 0;
}
