#include "secret_service.h"

#include <gio/gio.h>
#include <libsecret/secret.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace tarvo::test {

namespace {

constexpr char KEYRING_PASSWORD[] = "tarvo-test-keyring";

// No <servicedir>: a name nobody owns fails at once instead of starting the user's own daemons.
QByteArray bus_config(const QString& socket)
{
    return QByteArrayLiteral("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                             " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                             "<busconfig>\n  <type>session</type>\n  <listen>unix:path=")
        + socket.toUtf8()
        + QByteArrayLiteral("</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                            "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n"
                            "    <allow eavesdrop=\"true\"/>\n    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
}

// Starts a program with exactly this environment; its output goes to `log`, its standard input
// comes from `input` (closed afterwards) or /dev/null. The child ends when this process ends.
long spawn(const std::vector<std::string>& argv, const std::vector<std::string>& env, const std::string& log,
    const std::string& input = {})
{
    int pipe_fds[2] = { -1, -1 };
    if (!input.empty() && ::pipe2(pipe_fds, O_CLOEXEC) != 0)
        return -1;
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const pid_t parent = ::getpid();

    const pid_t pid = ::fork();
    if (pid == 0) {
        // only async-signal-safe calls between fork and exec
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
        const int in = input.empty() ? ::open("/dev/null", O_RDONLY) : pipe_fds[0];
        const int out = ::open(log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
        ::dup2(in, 0);
        ::dup2(out, 1);
        ::dup2(out, 2);
        ::execve(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    if (!input.empty()) {
        ::close(pipe_fds[0]);
        if (pid > 0) [[maybe_unused]]
            const auto written = ::write(pipe_fds[1], input.data(), input.size());
        ::close(pipe_fds[1]);
    }
    return pid;
}

void stop(long& pid)
{
    if (pid <= 0)
        return;
    ::kill(pid_t(pid), SIGTERM);
    int status = 0;
    ::waitpid(pid_t(pid), &status, 0);
    pid = -1;
}

bool exited(long pid)
{
    int status = 0;
    return ::waitpid(pid_t(pid), &status, WNOHANG) == pid;
}

struct ConnectionFree {
    void operator()(GDBusConnection* c) const
    {
        g_dbus_connection_close_sync(c, nullptr, nullptr);
        g_object_unref(c);
    }
};
using Connection = std::unique_ptr<GDBusConnection, ConnectionFree>;

// A private connection to the bus (never the process's shared session connection).
Connection connect_bus(const QString& address)
{
    GError* error = nullptr;
    GDBusConnection* c = g_dbus_connection_new_for_address_sync(address.toUtf8().constData(),
        GDBusConnectionFlags(
            G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    if (error)
        g_error_free(error);
    return Connection(c);
}

bool name_has_owner(GDBusConnection* bus, const char* name)
{
    GError* error = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
        "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name), G_VARIANT_TYPE("(b)"),
        G_DBUS_CALL_FLAGS_NONE, 2000, nullptr, &error);
    if (error) {
        g_error_free(error);
        return false;
    }
    gboolean owned = FALSE;
    g_variant_get(reply, "(b)", &owned);
    g_variant_unref(reply);
    return owned;
}

template <typename Ready> bool wait_for(Ready ready)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        if (ready())
            return true;
        QThread::msleep(20);
    }
    return false;
}

QString log_tail(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll().right(2000)) : QString();
}

} // namespace

SecretService& SecretService::start(bool with_keyring)
{
    static std::unique_ptr<SecretService> instance(new SecretService(with_keyring));
    return *instance;
}

SecretService::SecretService(bool with_keyring)
{
    launch(with_keyring);
}

void SecretService::launch(bool with_keyring)
{
    QByteArray pattern = QDir(QDir::tempPath()).filePath(QStringLiteral("tarvo-secrets-XXXXXX")).toUtf8();
    if (!::mkdtemp(pattern.data())) {
        m_error = QStringLiteral("Kein temporärer Ordner für den Secret Service.");
        return;
    }
    m_folder = QString::fromUtf8(pattern);
    const QDir dir(m_folder);
    for (const char* sub : { "home", "data", "config", "cache", "run" })
        dir.mkpath(QString::fromLatin1(sub));
    QFile::setPermissions(dir.filePath(QStringLiteral("run")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    const QString bus_program = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    const QString keyring_program = QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon"));
    if (bus_program.isEmpty() || (with_keyring && keyring_program.isEmpty())) {
        m_error = QStringLiteral("dbus-daemon oder gnome-keyring-daemon fehlt (scripts/setup installiert beide).");
        return;
    }

    const QString socket = dir.filePath(QStringLiteral("bus"));
    const QString config = dir.filePath(QStringLiteral("bus.conf"));
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly) || conf.write(bus_config(socket)) < 0) {
        m_error = QStringLiteral("bus.conf kann nicht geschrieben werden.");
        return;
    }
    conf.close();
    m_bus_address = QStringLiteral("unix:path=") + socket;

    const std::vector<std::string> env {
        "HOME=" + dir.filePath(QStringLiteral("home")).toStdString(),
        "XDG_DATA_HOME=" + dir.filePath(QStringLiteral("data")).toStdString(),
        "XDG_CONFIG_HOME=" + dir.filePath(QStringLiteral("config")).toStdString(),
        "XDG_CACHE_HOME=" + dir.filePath(QStringLiteral("cache")).toStdString(),
        "XDG_RUNTIME_DIR=" + dir.filePath(QStringLiteral("run")).toStdString(),
        "DBUS_SESSION_BUS_ADDRESS=" + m_bus_address.toStdString(),
        "PATH=/usr/bin:/bin",
        "LANG=C.UTF-8",
    };
    const QString bus_log = dir.filePath(QStringLiteral("dbus.log"));
    m_bus_pid = spawn(
        { bus_program.toStdString(), "--config-file=" + config.toStdString(), "--nofork" }, env, bus_log.toStdString());
    Connection bus;
    bool bus_gone = false;
    if (m_bus_pid <= 0 || !wait_for([&] {
            bus_gone = exited(m_bus_pid);
            return bus_gone || bool(bus = connect_bus(m_bus_address));
        })
        || bus_gone) {
        if (bus_gone)
            m_bus_pid = -1;
        m_error = QStringLiteral("Der private D-Bus startet nicht: ") + log_tail(bus_log);
        return;
    }
    // every later connection of this process, libsecret's included, goes to the private bus
    ::setenv("DBUS_SESSION_BUS_ADDRESS", m_bus_address.toUtf8().constData(), 1);

    if (with_keyring) {
        const QString keyring_log = dir.filePath(QStringLiteral("keyring.log"));
        // --unlock reads the password from standard input and creates the "login" keyring with it
        m_keyring_pid = spawn({ keyring_program.toStdString(), "--foreground", "--components=secrets", "--unlock" },
            env, keyring_log.toStdString(), KEYRING_PASSWORD);
        bool gone = false;
        if (m_keyring_pid <= 0 || !wait_for([&] {
                gone = exited(m_keyring_pid);
                return gone || name_has_owner(bus.get(), "org.freedesktop.secrets");
            })
            || gone) {
            if (gone)
                m_keyring_pid = -1;
            m_error = QStringLiteral("gnome-keyring-daemon startet nicht: ") + log_tail(keyring_log);
            return;
        }
    }
}

SecretService::~SecretService()
{
    stop(m_keyring_pid);
    stop(m_bus_pid);
    if (!m_folder.isEmpty())
        QDir(m_folder).removeRecursively();
}

namespace {

// Every item in the private keyring, whoever stored it.
GList* all_items(QString* error_text)
{
    GHashTable* all = g_hash_table_new(g_str_hash, g_str_equal);
    GError* error = nullptr;
    GList* items = secret_service_search_sync(nullptr, nullptr, all, SECRET_SEARCH_ALL, nullptr, &error);
    g_hash_table_unref(all);
    if (error) {
        *error_text = QString::fromUtf8(error->message);
        g_error_free(error);
    }
    return items;
}

} // namespace

int SecretService::item_count() const
{
    QString error;
    GList* items = all_items(&error);
    const int count = error.isEmpty() ? int(g_list_length(items)) : -1;
    g_list_free_full(items, g_object_unref);
    return count;
}

void SecretServiceTest::SetUp()
{
    const SecretService& service = SecretService::start();
    ASSERT_TRUE(service.running()) << service.error().toStdString();
    QString error;
    GList* items = all_items(&error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    for (GList* node = items; node; node = node->next)
        EXPECT_TRUE(secret_item_delete_sync(static_cast<SecretItem*>(node->data), nullptr, nullptr));
    g_list_free_full(items, g_object_unref);
}

} // namespace tarvo::test
