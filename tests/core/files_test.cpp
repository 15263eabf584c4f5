// The program's file helpers: the platform's failures arrive with a German message and the
// system's text; paths with umlauts reach the system unchanged.
#include "core/errors.h"
#include "core/files.h"
#include "test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

#include <functional>

namespace tarvo {
namespace {

// What a failed file operation reported. The default values, with both texts empty, mean that
// nothing was thrown.
struct Failure {
    QString message;
    QString system_text;
    bool access_denied = false;
};

// Runs the call and turns its exception into plain values that a test can compare. Exceptions of
// other types are not caught and fail the test through the framework.
Failure failure_of(const std::function<void()>& call)
{
    try {
        // Handlers are tried from top to bottom, so AccessDenied has to stand before the general
        // PlatformError for access_denied to be set.
        call();
    } catch (const files::AccessDenied& e) {
        return { e.message(), e.system_text(), true };
    } catch (const PlatformError& e) {
        return { e.message(), e.system_text(), false };
    }
    return {};
}

TEST(Files, FailuresCarryTheProgramsMessageAndTheSystemsText)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto at = [&](const char* name) { return dir.filePath(QString::fromUtf8(name)); };
    // This ordinary file occupies the name Datei, so creating the folder Datei/unter below it has
    // to fail.
    test::write_file(at("Datei"), "x");
    // the path as the system writes it (backslashes on Windows)
    const auto shown = [&](const char* name) { return QDir::toNativeSeparators(at(name)); };
    struct Case {
        const char* name;
        // The lambdas only run inside failure_of; they refer to at and the temporary folder, which
        // both outlive the loop.
        std::function<void()> call;
        QString message; // without the system's text
    } cases[] = {
        { "save into a missing folder",
            [&] { files::replace_file_atomically(at("fehlt/a.json"), "x", at("fehlt/a.tmp")); },
            QStringLiteral("„%1“ konnte nicht gespeichert werden.").arg(shown("fehlt/a.json")) },
        { "folder where a file stands", [&] { files::make_folders(at("Datei/unter")); },
            QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(shown("Datei/unter")) },
        { "rename of a missing file", [&] { files::rename_replacing(at("weg.tmp"), at("Ziel")); },
            QStringLiteral("„%1“ konnte nicht ersetzt werden.").arg(shown("Ziel")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Failure f = failure_of(c.call);
        // An empty system text would also mean that the call did not throw at all, since
        // failure_of then returns a default Failure.
        EXPECT_FALSE(f.system_text.isEmpty());
        // The system's wording differs between platforms and languages, so the expected message is
        // completed with the text that was actually reported.
        EXPECT_EQ(f.message, c.message + QStringLiteral(" (") + f.system_text + QLatin1Char(')'))
            << f.message.toStdString();
        // A missing folder, a file in the way and a missing source are ordinary failures and must
        // not be taken for denied access.
        EXPECT_FALSE(f.access_denied);
    }
}

TEST(Files, UmlautsInPathsReachTheSystem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Two new levels with umlauts and a blank, which make_folders has to create in a single call.
    const QString folder = dir.filePath(QStringLiteral("Jürgen Müßig/Spielberichte"));
    files::make_folders(folder);
    const QString target = folder + QStringLiteral("/Übersicht.json");
    files::replace_file_atomically(target, "neu", folder + QStringLiteral("/Übersicht.tmp"));
    EXPECT_EQ(test::read_file(target), "neu");
    // The listing proves two things: the name arrived unchanged, and the temporary file is gone
    // after the replacement.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList { QStringLiteral("Übersicht.json") });
    EXPECT_EQ(files::from_native_path(files::native_path(target)), target);
    EXPECT_FALSE(files::is_link_or_junction(target));
    // a symbolic link (QFile::link makes a shortcut file on Windows, where only developers and
    // administrators may make a link)
    const QString link = folder + QStringLiteral("/Verknüpfung");
    // With an error_code, create_symlink reports a refusal instead of throwing, so a Windows
    // account without that right can still run the rest of the test.
    std::error_code error;
    std::filesystem::create_symlink(files::native_path(target), files::native_path(link), error);
    if (!error) {
        // The link points to a regular file, so the check has to look at the link itself and not
        // follow it to its target.
        EXPECT_TRUE(files::is_link_or_junction(link));
    } else {
#ifndef _WIN32
        ADD_FAILURE() << error.message();
#endif
    }

    QFile file(folder + QStringLiteral("/gepuffert"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("noch im Puffer");
    // The file is still open here, and so short a text would normally wait in QFile's buffer. The
    // read below goes by the file's name, so it finds the text only if the flush has passed it on.
    files::flush_to_disk(file);
    EXPECT_EQ(test::read_file(file.fileName()), "noch im Puffer");
}

} // namespace
} // namespace tarvo
