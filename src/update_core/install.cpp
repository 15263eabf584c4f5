#include "update_core/install.h"

#include "core/errors.h"
#include "platform/program_entry.h"
#include "platform/system_error.h"
#include "update_core/constants.h"
#include "update_core/download.h"
#include "update_core/file_steps.h"
#include "update_core/install_journal.h"
#include "update_core/inventory.h"
#include "update_core/package_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <algorithm>
#include <string>
#include <vector>

namespace tarvo::update {

namespace {

const QString TEMP_PREFIX = QStringLiteral(".tarvo-update-");
const QString JOURNAL = QStringLiteral("update-status.json");

// Removes a temporary file that is still there when the step ends, whether it succeeded or not.
class TemporaryFile {
public:
    explicit TemporaryFile(const QString& folder)
        : m_path(create_temporary_file(folder, TEMP_PREFIX))
    {
    }
    ~TemporaryFile() { QFile::remove(m_path); }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

void make_path(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw PlatformError(
            QStringLiteral("Der Ordner „%1“ konnte nicht angelegt werden.").arg(QDir::toNativeSeparators(folder)));
}

QString existing_path(const QString& path)
{
    const QFileInfo info(path);
    return info.exists() ? info.canonicalFilePath() : QDir::cleanPath(info.absoluteFilePath());
}

// The staged inventory's paths by code point (UTF-8 byte order), the inventory itself last.
QStringList install_list(const Json& fresh)
{
    std::vector<std::string> paths;
    for (const auto& item : fresh["files"].items())
        paths.push_back(item.key());
    std::sort(paths.begin(), paths.end());
    QStringList list;
    for (const std::string& path : paths)
        list << QString::fromStdString(path);
    list << INVENTORY;
    return list;
}

QString message_of(const std::exception& error)
{
    return QString::fromUtf8(error.what());
}

// Shows `version` in the installation's entry of the list of installed programs, where the
// installer made one; returns whether it did.
bool list_version(const QString& target, const QString& version)
{
    try {
        return platform::set_listed_version(
            PROGRAM_ENTRY_ID, QDir::toNativeSeparators(target).toStdString(), version.toStdString());
    } catch (const platform::SystemError& e) {
        throw PlatformError(QStringLiteral("Die Version in der Liste der installierten Programme konnte nicht "
                                           "geändert werden."),
            QString::fromStdString(e.text()));
    }
}

class Installer {
public:
    Installer(const QString& staged, const QString& target, const QString& backup, const QString& data_folder,
        const StartTest& start_test, const TextProgress& progress, const InstallHooks& hooks)
        : m_staged(staged)
        , m_backup(backup)
        , m_data(data_folder)
        , m_start_test(start_test)
        , m_progress(progress)
        , m_hooks(hooks)
    {
        reject_links(target);
        reject_links(data_folder);
        const QFileInfo info(target);
        if (!info.isDir())
            throw PlatformError(
                QStringLiteral("Der Programmordner „%1“ existiert nicht.").arg(QDir::toNativeSeparators(target)));
        m_target = info.canonicalFilePath();
    }

    QString run()
    {
        check_folders();
        m_fresh = inventory(m_staged);
        m_old = inventory(m_target);
        if (version_tuple(m_fresh["version"]) <= version_tuple(m_old["version"]))
            throw InputError(QStringLiteral("Es wird nur eine neuere Version installiert."));
        m_list = install_list(m_fresh);
        check_space();
        check_destinations();
        probe_writing();
        back_up();
        return guarded();
    }

private:
    QString destination(const QString& path) const { return QDir(m_target).filePath(managed_path(path)); }
    QString saved_copy(const QString& path) const
    {
        return QDir(m_backup).filePath(QStringLiteral("Programmdateien/") + path);
    }

    void step(const QString& name) const
    {
        if (m_hooks.before_step)
            m_hooks.before_step(name);
    }
    void progress(const QString& text) const
    {
        if (m_progress)
            m_progress(text);
    }
    void write_journal()
    {
        step(QStringLiteral("journal ") + m_journal.status);
        atomic_json(QDir(m_backup).filePath(JOURNAL), m_journal.to_json());
    }

    void check_folders() const
    {
        const QString data = existing_path(m_data);
        // a drive or file-system root already ends with "/"
        const QString inside = m_target.endsWith(QLatin1Char('/')) ? m_target : m_target + QLatin1Char('/');
        if (data.compare(m_target, PATH_CASE) == 0 || data.startsWith(inside, PATH_CASE))
            throw InputError(QStringLiteral("Programm- und Nutzerdatenordner müssen getrennt sein."));
    }

    void check_space() const
    {
        qint64 needed = 0;
        for (const QString& path : m_list)
            needed += QFileInfo(QDir(m_staged).filePath(path)).size();
        if (QStorageInfo(m_target).bytesAvailable() < 2 * needed + 52428800)
            throw InputError(QStringLiteral("Zu wenig freier Speicher im Programmordner für ein sicheres Update."));
    }

    void check_destinations() const
    {
        const Json& old_files = m_old["files"];
        for (const QString& path : m_list) {
            const QString dest = destination(path);
            reject_links(dest);
            const QFileInfo info(dest);
            if (!info.exists())
                continue;
            if (!info.isFile())
                throw InputError(QStringLiteral("Dateipfad belegt: ") + path);
            const std::string key = path.toStdString();
            if (path != INVENTORY && (!old_files.contains(key) || sha256(dest) != qstr(old_files[key])))
                throw InputError(QStringLiteral("Eine eigene oder veränderte Datei würde überschrieben: ") + path
                    + QStringLiteral(". Bitte zunächst sichern und manuell aktualisieren."));
        }
    }

    void probe_writing() const
    {
        const QString probe = create_temporary_file(m_target, TEMP_PREFIX);
        QFile file(probe);
        if (!file.remove())
            throw PlatformError(
                QStringLiteral("„%1“ konnte nicht entfernt werden.").arg(QDir::toNativeSeparators(probe)),
                file.errorString());
    }

    void back_up()
    {
        if (QFileInfo::exists(m_backup) || QFileInfo(m_backup).isSymLink())
            throw PlatformError(
                QStringLiteral("Der Sicherungsordner „%1“ existiert bereits.").arg(QDir::toNativeSeparators(m_backup)));
        make_path(m_backup);
        progress(QStringLiteral("Nutzerdaten und bisherige Programmdateien werden gesichert …"));
        step(QStringLiteral("backup"));
        make_path(QDir(m_backup).filePath(QStringLiteral("Nutzerdaten")));
        for (const QString& name : { QStringLiteral("settings.json"), QStringLiteral("history.json") }) {
            const QString source = QDir(m_data).filePath(name);
            if (!QFileInfo::exists(source) && !QFileInfo(source).isSymLink())
                continue;
            reject_links(source);
            copy_with_times(source, QDir(m_backup).filePath(QStringLiteral("Nutzerdaten/") + name));
        }
        make_path(QDir(m_backup).filePath(QStringLiteral("Programmdateien")));
        for (const QString& path : m_list) {
            if (!QFileInfo::exists(destination(path)))
                continue;
            make_path(QFileInfo(saved_copy(path)).path());
            copy_with_times(destination(path), saved_copy(path));
            m_journal.existing << path;
        }
        m_journal.target = QDir::toNativeSeparators(m_target);
        m_journal.old_version = qstr(m_old["version"]);
        m_journal.new_version = qstr(m_fresh["version"]);
        m_journal.status = QStringLiteral("gesichert");
        write_journal();
    }

    // Writes a fully synced copy next to dest and renames it over dest in one step.
    void put_file(const QString& source, const QString& path, const QString& what)
    {
        const QString dest = destination(path);
        make_path(QFileInfo(dest).path());
        const TemporaryFile temporary(QFileInfo(dest).path());
        step(what + QStringLiteral(" ") + path);
        copy_with_times(source, temporary.path(), CopyInto::existing_file);
        step(QStringLiteral("replace ") + path);
        replace_file(temporary.path(), dest);
    }

    QString guarded()
    {
        QStringList applied;
        try {
            progress(QStringLiteral("Programmdateien werden aktualisiert …"));
            m_journal.attempted = m_list;
            m_journal.status = QStringLiteral("Installation läuft");
            write_journal();
            for (const QString& path : m_list) {
                put_file(QDir(m_staged).filePath(path), path, QStringLiteral("copy"));
                applied << path;
            }
            progress(QStringLiteral("Startfähigkeit der neuen Version wird geprüft …"));
            step(QStringLiteral("start test"));
            if (m_start_test)
                m_start_test();
            step(QStringLiteral("listed version"));
            m_listed = list_version(m_target, m_journal.new_version);
            m_journal.status = QStringLiteral("erfolgreich");
            write_journal();
            return m_backup;
        } catch (const std::exception& failure) {
            roll_back(applied, message_of(failure));
        }
    }

    [[noreturn]] void roll_back(const QStringList& applied, const QString& failure)
    {
        QStringList errors;
        for (auto it = applied.crbegin(); it != applied.crend(); ++it) {
            const QString& path = *it;
            try {
                if (m_journal.existing.contains(path)) {
                    // restored through a renamed copy too, so a crash here leaves old or new, never half
                    put_file(saved_copy(path), path, QStringLiteral("restore"));
                } else {
                    step(QStringLiteral("remove ") + path);
                    QFile added(destination(path));
                    if (added.exists() && !added.remove())
                        throw PlatformError(QStringLiteral("„%1“ konnte nicht entfernt werden.")
                                                .arg(QDir::toNativeSeparators(added.fileName())),
                            added.errorString());
                }
            } catch (const std::exception& error) {
                errors << path + QStringLiteral(": ") + message_of(error);
            }
        }
        if (m_listed) {
            try {
                step(QStringLiteral("listed version back"));
                list_version(m_target, m_journal.old_version);
            } catch (const std::exception& error) {
                errors << message_of(error);
            }
        }
        m_journal.status
            = errors.isEmpty() ? QStringLiteral("zurückgesetzt") : QStringLiteral("Rücksetzen fehlgeschlagen");
        m_journal.error = failure;
        m_journal.rollback_errors = errors;
        QString journal_failure;
        try {
            write_journal();
        } catch (const std::exception& error) {
            // the files are restored; only the record of it is missing, which the user must learn
            journal_failure = QStringLiteral("\n") + message_of(error);
        }
        const QString head = errors.isEmpty()
            ? QStringLiteral("Update fehlgeschlagen; bisherige Programmdateien wiederhergestellt. Sicherung: ")
            : QStringLiteral("Rücksetzen unvollständig; Sicherung: ");
        throw OperationError(
            head + QDir::toNativeSeparators(m_backup) + QStringLiteral("\n") + failure + journal_failure);
    }

    QString m_staged;
    QString m_target;
    QString m_backup;
    QString m_data;
    const StartTest& m_start_test;
    const TextProgress& m_progress;
    const InstallHooks& m_hooks;
    Json m_fresh;
    Json m_old;
    QStringList m_list;
    InstallJournal m_journal;
    bool m_listed = false;
};

} // namespace

QString install_files(const QString& staged, const QString& target, const QString& backup, const QString& data_folder,
    const StartTest& start_test, const TextProgress& progress, const InstallHooks& hooks)
{
    return Installer(staged, target, backup, data_folder, start_test, progress, hooks).run();
}

} // namespace tarvo::update
