/*
 * Builds the options that point a browser at the test site, starts sessions with them, and finds
 * or kills a session's processes through /proc. The profile folder ties a session to its
 * processes: its path on a command line is what marks a process as belonging to the browser.
 */
#include "browser_fixture.h"

#include "handoff/site_login.h"

#include <QDir>
#include <QFile>

#include <csignal>

namespace tarvo::test {

handoff::BrowserOptions browser_options(const TestSite& site, bool force_headless, const QString& browser)
{
    // Changes the whole process's environment and is not restored, so the latest call's site
    // decides.
    qputenv("HOME", QFile::encodeName(site.browser_home()));
    handoff::BrowserOptions options;
    // one folder for every browser test of the build: Firefox starts on kept caches from the
    // second test on
    options.start_cache = QStringLiteral(TARVO_TEST_START_CACHE);
    if (browser == QStringLiteral("Firefox")) {
        if (force_headless)
            options.extra_arguments.append(QStringLiteral("-headless"));
        // Holds the site by reference, so the site must outlive these options and their copies.
        options.prepare_profile = [&site](const QString& profile) { site.prepare_firefox_profile(profile); };
    } else {
        options.extra_arguments = chromium_test_arguments(force_headless) + site.browser_arguments();
    }
    return options;
}

std::unique_ptr<handoff::Browser> open_browser(const TestSite& site, const QString& browser)
{
    return handoff::create_driver(browser, true, browser_options(site, false, browser));
}

QString browser_missing(const QString& browser)
{
    return browser == QStringLiteral("Firefox") ? firefox_missing() : chromium_missing();
}

std::vector<int> processes_using(const QString& folder)
{
    const QByteArray name = QFile::encodeName(folder);
    std::vector<int> found;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        // Names such as "self" convert to 0 and are skipped; a process that ended since the
        // listing fails to open.
        if (pid.toInt() > 0 && cmdline.open(QIODevice::ReadOnly) && cmdline.readAll().contains(name))
            found.push_back(pid.toInt());
    }
    return found;
}

int kill_browser(const handoff::Browser& browser)
{
    const std::vector<int> processes = processes_using(browser.profile_folder());
    // The list is complete before the first kill, so the count includes processes that end
    // meanwhile.
    for (const int pid : processes)
        ::kill(pid, SIGKILL);
    return int(processes.size());
}

} // namespace tarvo::test
