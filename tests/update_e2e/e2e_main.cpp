// Entry of the end-to-end update test: before anything else, a private mount and network
// namespace in which the loopback HTTPS test site answers as SITE_HOST on port 443 and its test CA
// is part of the system's certificate bundle, so that the unmodified installed programs reach it
// with full verification. A display (Xvfb) for the programs' windows is started inside.
#include "e2e_scene.h"
#include "https_server.h"
#include "secret_service.h"
#include "test_support.h"

#include "core/build_config.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tarvo;

namespace {

const char SYSTEM_BUNDLE[] = "/etc/ssl/certs/ca-certificates.crt";

QString errno_text(const char* what)
{
    return QString::fromUtf8(what) + QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(errno));
}

// Own namespaces: mounts and network seen by this test and the programs it starts only.
QString enter_namespaces()
{
    if (::geteuid() != 0)
        return QStringLiteral("needs root for a private mount and network namespace");
    if (::unshare(CLONE_NEWNS | CLONE_NEWNET) != 0)
        return errno_text("unshare");
    if (::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        return errno_text("mount --make-rprivate /");
    // the display's socket folder is ours alone: a server outside that takes the same display number
    // (its abstract socket lives in the other network) replaces or removes our socket file, and ours
    // then stops answering after its next reset
    ::mkdir("/tmp/.X11-unix", 01777);
    if (::mount("tmpfs", "/tmp/.X11-unix", "tmpfs", 0, "mode=1777") != 0)
        return errno_text("mount /tmp/.X11-unix");
    const int sock = ::socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request {};
    std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
    const bool up = sock >= 0 && ::ioctl(sock, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP, ::ioctl(sock, SIOCSIFFLAGS, &request) == 0);
    if (sock >= 0)
        ::close(sock);
    return up ? QString() : errno_text("loopback up");
}

QString bind_file(const QString& source, const char* target)
{
    if (::mount(QFile::encodeName(source).constData(), target, nullptr, MS_BIND, nullptr) != 0)
        return errno_text(target);
    return {};
}

// /etc/hosts with SITE_HOST on loopback and the system bundle with the test CA added.
QString trust_test_site(const QString& folder, const test::TestCa& ca)
{
    const QString hosts = QDir(folder).filePath(QStringLiteral("hosts"));
    test::write_file(hosts, "127.0.0.1 localhost\n127.0.0.1 " + QByteArray(SITE_HOST) + "\n");
    QFile system(QString::fromLatin1(SYSTEM_BUNDLE));
    if (!system.open(QIODevice::ReadOnly))
        return QStringLiteral("no system certificate bundle at ") + QString::fromLatin1(SYSTEM_BUNDLE);
    const QString bundle = QDir(folder).filePath(QStringLiteral("ca-certificates.crt"));
    test::write_file(bundle, system.readAll() + "\n" + test::read_file(ca.ca_file));
    const QString failed = bind_file(hosts, "/etc/hosts");
    return failed.isEmpty() ? bind_file(bundle, SYSTEM_BUNDLE) : failed;
}

// Xvfb picks a free display itself and reports its number once it listens: two tests starting
// at the same moment can never share one server.
QString start_display(QProcess& xvfb)
{
    xvfb.setReadChannel(QProcess::StandardOutput);
    xvfb.start(QStringLiteral("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("1280x900x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp") });
    if (!xvfb.waitForStarted())
        return QStringLiteral("Xvfb did not start");
    QByteArray number;
    while (!number.endsWith('\n') && xvfb.state() == QProcess::Running && xvfb.waitForReadyRead(20000))
        number += xvfb.readAllStandardOutput();
    bool ok = false;
    const int display = number.trimmed().toInt(&ok);
    if (!ok) {
        xvfb.kill();
        xvfb.waitForFinished();
        return QStringLiteral("Xvfb reported no display: ") + QString::fromLocal8Bit(xvfb.readAllStandardError());
    }
    e2e::world().display = QStringLiteral(":%1").arg(display);
    qputenv("DISPLAY", e2e::world().display.toUtf8());
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    bool listing = false;
    for (int i = 1; i < argc; ++i)
        listing = listing || std::strncmp(argv[i], "--gtest_list_tests", 18) == 0;
    e2e::World& w = e2e::world();
    // before any thread exists: a process with threads cannot leave its mount namespace
    if (!listing)
        w.skip_reason = enter_namespaces();

    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    QTemporaryDir folder;
    std::unique_ptr<test::TestCa> ca;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread serving;
    QProcess xvfb;
    if (!listing && w.skip_reason.isEmpty()) {
        ca = std::make_unique<test::TestCa>(folder.path());
        w.skip_reason = trust_test_site(folder.path(), *ca);
    }
    if (!listing && w.skip_reason.isEmpty())
        w.skip_reason = start_display(xvfb);
    // a session bus of their own, as on a desktop: without one, the programs' accessibility makes
    // libdbus fork dbus-launch from a thread, and a forked child that allocates while another thread
    // held the sanitizer's allocator lock never runs it, so the program waits for its bus forever
    if (!listing && w.skip_reason.isEmpty()) {
        const test::SecretService& bus = test::SecretService::start(false);
        if (!bus.running())
            w.skip_reason = bus.error();
    }
    if (!listing && w.skip_reason.isEmpty()) {
        w.site_folder = QDir(folder.path()).filePath(QStringLiteral("site"));
        QDir().mkpath(w.site_folder);
        w.screenshots = QStringLiteral(TARVO_E2E_INSTALLS "/../screenshots");
        server = std::make_unique<httplib::SSLServer>(
            QFile::encodeName(ca->cert_file).constData(), QFile::encodeName(ca->key_file).constData());
        server->Get(R"(/sites/default/files/tool/([A-Za-z0-9_.-]+))",
            [&w](const httplib::Request& request, httplib::Response& response) {
                QFile file(QDir(w.site_folder).filePath(QString::fromStdString(request.matches[1])));
                if (!file.open(QIODevice::ReadOnly)) {
                    response.status = 404;
                    return;
                }
                response.set_content(file.readAll().toStdString(), "application/octet-stream");
                if (request.matches[1] == "update.json.sig")
                    ++w.served_signatures;
            });
        if (!server->bind_to_port("127.0.0.1", 443))
            w.skip_reason = QStringLiteral("port 443 on loopback is taken");
        else
            serving = std::thread([&] { server->listen_after_bind(); });
        while (w.skip_reason.isEmpty() && !server->is_running())
            QThread::msleep(1);
    }
    const int result = RUN_ALL_TESTS();
    if (server) {
        server->stop();
        if (serving.joinable())
            serving.join();
    }
    if (xvfb.state() != QProcess::NotRunning) {
        xvfb.terminate();
        xvfb.waitForFinished();
    }
    return result;
}
