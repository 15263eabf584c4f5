/*
 * Turns a found release into a work folder from which a separate helper process can be started.
 * prepare_update() checks the installed helper, creates the folder, stores manifest and signature,
 * fetches and unpacks the package and copies the helper with its runtime. A step that throws ends
 * the sequence, so the job file, written last, exists only after the others have passed.
 * start_helper() takes that file's path and expects the helper copy in the same folder.
 */
#include "update/prepare.h"

#include "core/data_folder.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/system_text.h"
#include "platform/process_start.h"
#include "platform/system_error.h"
#include "update_core/constants.h"
#include "update_core/extract.h"
#include "update_core/file_steps.h"
#include "update_core/inventory.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tarvo::update {

namespace {

// NewOnly makes open() fail on an existing file, so nothing already in the work folder is
// overwritten.
void write_new(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly) || file.write(bytes) != bytes.size())
        throw PlatformError(QStringLiteral("„%1“ konnte nicht geschrieben werden.").arg(QDir::toNativeSeparators(path)),
            file.errorString());
    file.close();
}

// A new folder "update-<time>-<random>" below "Updates" of the data folder.
QString new_work_folder(const QString& data_folder)
{
    const QString updates = QDir(data_folder).filePath(QStringLiteral("Updates"));
    if (!QDir().mkpath(updates))
        throw PlatformError(
            QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(updates)));
    // mkdir() returns false for a name that exists, so a clash leads to another try with new
    // random digits. A folder that cannot be written to fails all 100 tries and ends in the error
    // below.
    for (int attempt = 0; attempt < 100; ++attempt) {
        // The random part is padded to eight hex digits: 0xbeef becomes "0000beef".
        const QString name = QStringLiteral("update-")
            + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) + QLatin1Char('-')
            + QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
        if (QDir(updates).mkdir(name))
            return QDir(updates).filePath(name);
    }
    throw PlatformError(QStringLiteral("Im Ordner „%1“ konnte kein Arbeitsordner angelegt werden.")
                            .arg(QDir::toNativeSeparators(updates)));
}

// The files besides itself that the helper loads: on Windows the DLLs and Qt plugins below
// "_internal" (the helper runs from the work folder, so it holds none of the files it replaces);
// on Linux it loads the system's libraries.
QStringList helper_runtime(const Json& listed)
{
    QStringList files;
#ifdef _WIN32
    // The tests use the lower-case path, but the list keeps the original spelling, because
    // prepare_update() looks up the hash under that exact key. "_internal/Qt6Core.dll" is taken,
    // "_internal/resources/x.dll" is not.
    for (const auto& entry : listed.at("files").items()) {
        const QString path = QString::fromStdString(entry.key());
        const QString lower = path.toLower();
        if (lower.startsWith(QStringLiteral("_internal/")) && !lower.startsWith(QStringLiteral("_internal/resources/"))
            && (lower.endsWith(QStringLiteral(".dll")) || lower == QStringLiteral("_internal/_internal.manifest")))
            files.append(path);
    }
#else
    Q_UNUSED(listed);
#endif
    return files;
}

} // namespace

UpdatePlace this_program()
{
    return { QCoreApplication::applicationDirPath(), DATA(), {} };
}

bool is_packaged_run(const QString& installation)
{
    return QFileInfo(QDir(installation).filePath(INVENTORY)).isFile();
}

QString prepare_update(const Release& release, const UpdatePlace& place, qint64 pid, const ProgressText& progress)
{
    // The callback is optional, and calling an empty std::function would throw.
    const auto report = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const QDir installation(place.installation);
    const Json listed = inventory(installation.path());
    const QString helper = installation.filePath(HELPER_EXE);
    const std::string helper_key = HELPER_EXE.toStdString();
    // Checked before the work folder exists and the download begins, so a changed helper costs
    // neither.
    if (!QFileInfo(helper).isFile() || sha256(helper) != qstr(listed["files"][helper_key]))
        throw InputError(QStringLiteral("Updatehelfer verändert. Bitte das Programmpaket erneut entpacken."));

    const QDir work(new_work_folder(place.data_folder));
    // The bytes are stored as they are, not written anew from release.manifest: a signature holds
    // only for the exact bytes it was made over.
    write_new(work.filePath(QStringLiteral("update.json")), release.manifest_bytes);
    write_new(work.filePath(QStringLiteral("update.json.sig")), release.signature_bytes);
    download_release(
        release.manifest, work.filePath(QStringLiteral("release.zip")),
        [&](int percent) { report(QStringLiteral("Download: %1 %").arg(percent)); }, place.http);
    report(QStringLiteral("Paketinhalt wird geprüft …"));
    extract_package(
        work.filePath(QStringLiteral("release.zip")), work.filePath(QStringLiteral("preflight")), release.manifest);
    copy_with_times(helper, work.filePath(HELPER_EXE));
    for (const QString& file : helper_runtime(listed)) {
        const QString source = installation.filePath(file);
        if (sha256(source) != qstr(listed["files"][file.toStdString()]))
            throw InputError(QStringLiteral("Updatehelfer verändert. Bitte das Programmpaket erneut entpacken."));
        // The relative path is kept, so the copied helper finds "_internal" beside itself as in
        // the installation.
        const QString copy = work.filePath(file);
        QDir().mkpath(QFileInfo(copy).absolutePath());
        copy_with_times(source, copy);
    }

    Json job = Json::object();
    // The path is made absolute because the helper starts with the work folder as its working
    // folder, where a relative one would point elsewhere.
    job["target"] = jstr(QDir::toNativeSeparators(QFileInfo(installation.path()).absoluteFilePath()));
    job["pid"] = pid;
    const QString job_path = work.filePath(QStringLiteral("job.json"));
    atomic_json(job_path, job);
    return job_path;
}

void start_helper(const QString& job_path)
{
    const QString folder = QFileInfo(job_path).absolutePath();
    platform::ProcessStart start;
    start.program = files::native_path(QDir(folder).filePath(HELPER_EXE));
    start.arguments = { "--job", QDir::toNativeSeparators(job_path).toStdString() };
    start.working_folder = files::native_path(folder);
    start.extra_environment = { { RUNTIME_RESET_VARIABLE, "1" } };
    try {
        platform::start_process(start);
    } catch (const platform::SystemError& e) {
        throw PlatformError(QStringLiteral("Updatehelfer konnte nicht gestartet werden."), system_text(e));
    }
}

} // namespace tarvo::update
