#include "update_helper/job.h"

#include "core/data_folder.h"
#include "core/errors.h"
#include "core/files.h"
#include "core/system_text.h"
#include "platform/process_start.h"
#include "platform/system_error.h"
#include "update_core/app_lock.h"
#include "update_core/constants.h"
#include "update_core/extract.h"
#include "update_core/file_steps.h"
#include "update_core/install.h"
#include "update_core/manifest.h"
#include "update_core/process_wait.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace tarvo::update_helper {

namespace {

QString random_hex(int digits)
{
    QString text;
    while (text.size() < digits)
        text += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return text.left(digits);
}

QByteArray read_bytes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw PlatformError(QStringLiteral("„%1“ konnte nicht gelesen werden.").arg(QDir::toNativeSeparators(path)),
            file.errorString());
    return file.readAll();
}

struct Job {
    QString folder;
    QString target;
    qint64 pid = 0;
};

Job read_job(const QString& job_path)
{
    const QFileInfo info(job_path);
    if (!info.isFile())
        throw PlatformError(QStringLiteral("Die Auftragsdatei „%1“ existiert nicht.")
                                .arg(QDir::toNativeSeparators(info.absoluteFilePath())));
    const QString path = info.canonicalFilePath();
    const Json job = parse_json(read_bytes(path), QStringLiteral("job.json"));
    if (!job.is_object() || !job.contains("target") || !job["target"].is_string() || !job.contains("pid")
        || !job["pid"].is_number_integer())
        throw InputError(QStringLiteral("Die Auftragsdatei „job.json“ ist ungültig."));
    return { QFileInfo(path).path(), qstr(job["target"]), job["pid"].get<qint64>() };
}

platform::ProcessStart program_start(const QString& target, const QStringList& arguments)
{
    platform::ProcessStart start;
    start.program = files::native_path(QDir(target).filePath(update::APP_EXE));
    for (const QString& argument : arguments)
        start.arguments.push_back(argument.toStdString());
    start.working_folder = files::native_path(target);
    start.extra_environment = { { update::RUNTIME_RESET_VARIABLE, "1" } };
    return start;
}

// A receipt left by an earlier run of the same job must not stand in for this start test.
void set_aside(const QString& receipt)
{
    if (!QFileInfo::exists(receipt))
        return;
    const QString aside = receipt + QStringLiteral(".vorher-") + random_hex(8);
    if (!QFile::rename(receipt, aside))
        throw PlatformError(QStringLiteral("Die alte Rückmeldung „%1“ konnte nicht beiseitegelegt werden.")
                                .arg(QDir::toNativeSeparators(receipt)));
}

} // namespace

void start_test(const QString& target, const QString& receipt, const QString& version, std::chrono::milliseconds limit)
{
    set_aside(receipt);
    platform::ProcessEnd end;
    try {
        end = platform::run_process(
            program_start(target, { QStringLiteral("--update-health-check"), QDir::toNativeSeparators(receipt) }),
            limit);
    } catch (const platform::SystemError& e) {
        throw PlatformError(
            QStringLiteral("Starttest: Die neue Version konnte nicht gestartet werden."), system_text(e));
    }
    if (end.killed)
        throw PlatformError(QStringLiteral("Starttest: Die neue Version hat sich nicht innerhalb von %1 Sekunden "
                                           "beendet und wurde abgebrochen.")
                                .arg(std::chrono::duration_cast<std::chrono::seconds>(limit).count()));
    if (end.exit_code != 0)
        throw PlatformError(QStringLiteral("Starttest: Die neue Version endete mit dem Code %1.").arg(end.exit_code));
    Json answer;
    try {
        answer = parse_json(read_bytes(receipt), QStringLiteral("health.json"));
    } catch (const Error& e) {
        throw PlatformError(
            QStringLiteral("Starttest: Die neue Version hat keine lesbare Rückmeldung hinterlassen."), e.message());
    }
    if (!answer.is_object() || !answer.contains("version") || answer["version"] != jstr(version))
        throw InputError(QStringLiteral("Starttest meldet eine unerwartete Version."));
}

QString run_job(const QString& job_path, const Progress& progress)
{
    const auto report = [&](const QString& text) {
        if (progress)
            progress(text);
    };
    const Job job = read_job(job_path);
    const QFileInfo target_info(job.target);
    if (!target_info.isDir())
        throw PlatformError(
            QStringLiteral("Der Programmordner „%1“ existiert nicht.").arg(QDir::toNativeSeparators(job.target)));
    const QString target = target_info.canonicalFilePath();
    if (!QFileInfo(QDir(target).filePath(update::APP_EXE)).isFile())
        throw InputError(QStringLiteral("Ziel ist kein TARVO-Programmordner."));
    const QDir work(job.folder);
    update::reject_links(work.path());

    const Json manifest = update::verify_manifest(read_bytes(work.filePath(QStringLiteral("update.json"))),
        read_bytes(work.filePath(QStringLiteral("update.json.sig"))));
    const QString version = qstr(manifest["version"]);
    report(QStringLiteral("Updatepaket und Signatur werden erneut geprüft …"));
    const QString staged = work.filePath(QStringLiteral("verified-") + random_hex(32));
    update::extract_package(work.filePath(QStringLiteral("release.zip")), staged, manifest);

    report(QStringLiteral("Warte auf das Schließen des Programms …"));
    update::wait_for_process(job.pid, int(waits().program_end.count()));

    const QString data = DATA();
    QString backup;
    {
        update::AppLock lock(data);
        try {
            const QString chosen = QDir(data).filePath(
                QStringLiteral("Update-Sicherungen/") + version + QLatin1Char('-') + random_hex(12));
            const QString receipt = work.filePath(QStringLiteral("health.json"));
            backup = update::install_files(
                staged, target, chosen, data, [&] { start_test(target, receipt, version); }, report);
        } catch (...) {
            lock.close();
            throw;
        }
        lock.close();
    }

    report(QStringLiteral("Update erfolgreich. Anwendung wird gestartet …"));
    std::int64_t started = 0;
    try {
        started = platform::start_process(program_start(target, {}));
    } catch (const platform::SystemError& e) {
        throw OperationError(QStringLiteral("Update installiert. Bitte die Anwendung über die bisherige Verknüpfung "
                                            "starten. ")
            + system_text(e));
    }
    Json result = Json::object();
    result["status"] = "erfolgreich";
    result["version"] = jstr(version);
    result["backup"] = jstr(QDir::toNativeSeparators(QFileInfo(backup).absoluteFilePath()));
    result["started_pid"] = started;
    update::atomic_json(work.filePath(QStringLiteral("result.json")), result);
    return backup;
}

void write_failure_result(const QString& job_path, const QString& message)
{
    Json result = Json::object();
    result["status"] = "fehlgeschlagen";
    result["error"] = jstr(message);
    try {
        update::atomic_json(QDir(QFileInfo(job_path).absolutePath()).filePath(QStringLiteral("result.json")), result);
    } catch (const std::exception&) {
        // the error box still tells the user; the result file only documents it
    }
}

} // namespace tarvo::update_helper
