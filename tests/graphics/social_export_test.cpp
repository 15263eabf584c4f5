#include "graphics/social.h"

#include "canvas/club_themes.h"
#include "core/errors.h"
#include "record_builder.h"
#include "test_support.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace tarvo::graphics {
namespace {

using namespace std::chrono;

system_clock::time_point local_time(int y, int mo, int d, int h, int mi, int s, int micros)
{
    const QDateTime dt(QDate(y, mo, d), QTime(h, mi, s));
    return system_clock::time_point(seconds(dt.toSecsSinceEpoch()) + microseconds(micros));
}

QStringList entries(const QString& folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(Export, FolderName)
{
    const std::pair<system_clock::time_point, const char*> cases[] = {
        { local_time(2026, 3, 14, 9, 5, 7, 42), "Spielbericht-20260314-090507-000042" },
        { local_time(2025, 12, 31, 23, 59, 59, 999999), "Spielbericht-20251231-235959-999999" },
        { local_time(2026, 1, 2, 0, 0, 0, 0), "Spielbericht-20260102-000000-000000" },
    };
    for (const auto& [when, name] : cases)
        EXPECT_EQ(export_folder_name(when), QString::fromUtf8(name));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Spielbericht-\\d{8}-\\d{6}-\\d{6}$"))
                    .match(export_folder_name(system_clock::now()))
                    .hasMatch());
}

TEST(Export, WritesPagesAndPostTextIntoANewFolder)
{
    QTemporaryDir tmp;
    const QString parent = tmp.filePath(QStringLiteral("neu/Exporte")); // created on the way
    const auto when = local_time(2026, 3, 14, 9, 5, 7, 42);
    const QString text = QStringLiteral("Zeile 1 – Müller\nZeile 2\r\nZeile 3\n");
    const QString folder = export_pages(test::sample_match(4), Json(), QStringLiteral("Kompakt"),
        canvas::FORMATS[1].name, parent, text, [&] { return when; });
    EXPECT_EQ(folder, QDir::cleanPath(parent + QStringLiteral("/Spielbericht-20260314-090507-000042")));
    EXPECT_EQ(entries(folder), QStringList({ QStringLiteral("01.png"), QStringLiteral("Beitrag.txt") }));
    EXPECT_EQ(QImage(folder + QStringLiteral("/01.png")).size(), QSize(1080, 1920));
    EXPECT_EQ(test::read_file(folder + QStringLiteral("/Beitrag.txt")),
        QByteArray("Zeile 1 \xE2\x80\x93 M\xC3\xBCller\r\nZeile 2\r\nZeile 3\r\n"));

    // the same time stamp again: the folder exists and nothing in it is touched
    const QByteArray before = test::read_file(folder + QStringLiteral("/01.png"));
    try {
        export_pages(test::sample_match(4), Json(), QStringLiteral("Kompakt"), canvas::FORMATS[0].name, parent,
            QStringLiteral("anders"), [&] { return when; });
        ADD_FAILURE() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("existiert bereits"))) << e.message().toStdString();
    }
    EXPECT_EQ(test::read_file(folder + QStringLiteral("/01.png")), before);
    EXPECT_EQ(test::read_file(folder + QStringLiteral("/Beitrag.txt")).left(7), QByteArray("Zeile 1"));
}

TEST(Export, TwoExportsInOneSecondMakeTwoFolders)
{
    QTemporaryDir tmp;
    const QString a = export_pages(test::sample_match(4), Json(), QStringLiteral("Kompakt"), QString(), tmp.path(),
        QString(), [] { return local_time(2026, 3, 14, 9, 5, 7, 1); });
    const QString b = export_pages(test::sample_match(4), Json(), QStringLiteral("Kompakt"), QString(), tmp.path(),
        QString(), [] { return local_time(2026, 3, 14, 9, 5, 7, 2); });
    EXPECT_NE(a, b);
    EXPECT_EQ(entries(tmp.path()).size(), 2);
    EXPECT_EQ(test::read_file(b + QStringLiteral("/Beitrag.txt")), QByteArray()); // empty post text
    // the real clock
    const QString c
        = export_pages(test::sample_match(4), Json(), QStringLiteral("Kompakt"), QString(), tmp.path(), QString());
    EXPECT_TRUE(QFileInfo(c).isDir());
}

TEST(Export, DetailserieWithReportPage)
{
    QTemporaryDir tmp;
    const QString folder
        = export_pages(test::sample_match(6, QStringLiteral("Bericht.")), Json { { "include_report_page", true } },
            QStringLiteral("Detailserie"), canvas::FORMATS[0].name, tmp.path(), QStringLiteral("x"));
    EXPECT_EQ(entries(folder),
        QStringList({ QStringLiteral("01.png"), QStringLiteral("02.png"), QStringLiteral("03.png"),
            QStringLiteral("04.png"), QStringLiteral("05.png"), QStringLiteral("Beitrag.txt") }));
}

TEST(Export, RenderFailureWritesNothing)
{
    QTemporaryDir tmp;
    const QString parent = tmp.filePath(QStringLiteral("leer"));
    EXPECT_THROW(export_pages(test::sample_match(4), Json(), QStringLiteral("kompakt"), QString(), parent, QString()),
        InputError);
    EXPECT_FALSE(QFileInfo::exists(parent));
}

TEST(Export, UnwritableParentIsAPlatformError)
{
    QTemporaryDir tmp;
    const QString blocker = tmp.filePath(QStringLiteral("datei"));
    test::write_file(blocker, "kein Ordner");
    EXPECT_THROW(export_pages(test::sample_match(4), Json(), QStringLiteral("Kompakt"), QString(), blocker, QString()),
        PlatformError);
}

} // namespace
} // namespace tarvo::graphics
