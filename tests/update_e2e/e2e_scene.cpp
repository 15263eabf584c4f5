#include "e2e_scene.h"

#include "release_tools.h"
#include "test_support.h"

#include "core/errors.h"
#include "update_core/constants.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

namespace tarvo::e2e {

World& world()
{
    static World instance;
    return instance;
}

QString old_installation()
{
    return QStringLiteral(TARVO_E2E_INSTALLS "/old");
}

QString new_installation()
{
    return QStringLiteral(TARVO_E2E_INSTALLS "/new");
}

void copy_tree(const QString& from, const QString& to)
{
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString dest = QDir(to).filePath(QDir(from).relativeFilePath(path));
        QDir().mkpath(QFileInfo(dest).path());
        // QFile::copy keeps the permissions, so the programs stay startable
        ASSERT_TRUE(QFile::copy(path, dest)) << dest.toStdString();
    }
}

void publish(const QString& install_folder, const QString& version)
{
    const QDir site(world().site_folder);
    for (const QString& name : site.entryList(QDir::Files))
        QFile::remove(site.filePath(name));
    const QString zip = site.filePath(QStringLiteral("release.zip"));
    release::pack(install_folder, version, zip);
    const QString notes = site.filePath(QStringLiteral("../notes.txt"));
    test::write_file(
        notes, QStringLiteral("Version %1\n\n- Neue Fassung für den Test der Aktualisierung.").arg(version).toUtf8());
    release::sign({ zip, update::BASE_URL + QStringLiteral("release.zip"), version, QStringLiteral("0.80"), notes,
        QStringLiteral(TARVO_DEV_KEY), site.path() });
}

bool wait_until(const std::function<bool()>& done, std::chrono::milliseconds limit)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QThread::msleep(50);
    }
    return true;
}

namespace {

QProcess::ExitStatus xdotool(const QStringList& args, QByteArray* out = nullptr, int timeout_ms = 90000)
{
    QProcess p;
    p.start(QStringLiteral("xdotool"), args);
    p.waitForFinished(timeout_ms);
    if (out)
        *out = p.readAllStandardOutput();
    return p.exitCode() == 0 ? QProcess::NormalExit : QProcess::CrashExit;
}

} // namespace

QString find_window(const QString& title_pattern, int seconds)
{
    QString id;
    wait_until(
        [&] {
            QByteArray out;
            xdotool(
                { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title_pattern },
                &out);
            id = QString::fromUtf8(out).split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0);
            return !id.isEmpty();
        },
        std::chrono::seconds(seconds));
    return id;
}

bool window_exists(const QString& title_pattern)
{
    QByteArray out;
    xdotool(
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), title_pattern }, &out);
    return !out.trimmed().isEmpty();
}

void press(const QString& window, const QStringList& keys)
{
    xdotool({ QStringLiteral("windowfocus"), QStringLiteral("--sync"), window });
    QThread::msleep(300);
    for (const QString& key : keys) {
        xdotool({ QStringLiteral("key"), QStringLiteral("--clearmodifiers"), key });
        QThread::msleep(200);
    }
}

void screenshot(const QString& name)
{
    QDir().mkpath(world().screenshots);
    QProcess::execute(QStringLiteral("import"),
        { QStringLiteral("-display"), world().display, QStringLiteral("-window"), QStringLiteral("root"),
            QDir(world().screenshots).filePath(name + QStringLiteral(".png")) });
}

QString work_folder(const QString& data_folder)
{
    const QDir updates(QDir(data_folder).filePath(QStringLiteral("Updates")));
    const QStringList folders = updates.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    return folders.size() == 1 ? updates.filePath(folders[0]) : QString();
}

Json read_json_file(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    try {
        return parse_json(file.readAll(), path);
    } catch (const Error&) {
        return {};
    }
}

} // namespace tarvo::e2e
