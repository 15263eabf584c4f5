#pragma once

#include <gtest/gtest.h>

#include <QString>

namespace tarvo::test {

// A real Secret Service for tests: a private D-Bus session bus (loopback socket, no service
// activation) and gnome-keyring-daemon with an unlocked "login" keyring, both in a temporary
// folder that serves as their HOME and XDG folders. The user's own keyring is never touched.
//
// It runs once per test process, because libsecret and GDBus keep their session connection for
// the life of the process: the first start() sets DBUS_SESSION_BUS_ADDRESS for this process,
// later calls return the same service. The daemons end with the process (also when it crashes).
class SecretService {
public:
    // Starts the bus and, when `with_keyring` is true, the keyring; a bus without keyring makes
    // every store operation fail as on a desktop without a Secret Service. The first call decides.
    static SecretService& start(bool with_keyring = true);

    bool running() const { return m_error.isEmpty(); }
    // Why the service could not be started (empty when it runs).
    const QString& error() const { return m_error; }
    const QString& bus_address() const { return m_bus_address; }
    // The temporary folder that holds the sockets and the keyring files.
    const QString& folder() const { return m_folder; }
    // How many items the private keyring holds in all its collections; -1 when it cannot be asked.
    int item_count() const;

    ~SecretService();
    SecretService(const SecretService&) = delete;
    SecretService& operator=(const SecretService&) = delete;

private:
    explicit SecretService(bool with_keyring);
    void launch(bool with_keyring);

    QString m_folder;
    QString m_bus_address;
    QString m_error;
    long m_bus_pid = -1;
    long m_keyring_pid = -1;
};

// A test that needs the Secret Service: SetUp starts it (a failure to start fails the test with
// the reason) and removes every stored item of the program, so each test begins with an empty store.
class SecretServiceTest : public ::testing::Test {
protected:
    void SetUp() override;
};

} // namespace tarvo::test
