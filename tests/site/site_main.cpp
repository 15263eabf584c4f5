// tarvo-test-site: the test website for trying the program by hand. Prints how to reach it and
// serves until standard input closes (Ctrl-D) or the process is ended.
#include "test_site.h"

#include "core/build_config.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <iostream>
#include <string>

using tarvo::test::SiteOptions;

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    SiteOptions options;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const bool has_value = i + 1 < args.size();
        if (arg == QStringLiteral("--reject-submission") && has_value)
            options.reject_submission.append(args[++i]);
        else if (arg == QStringLiteral("--reject-upload") && has_value)
            options.reject_upload = args[++i];
        else if (arg == QStringLiteral("--silent"))
            options.silent_after_submit = true;
        else if (arg == QStringLiteral("--captcha"))
            options.captcha = true;
        else if (arg == QStringLiteral("--require-login"))
            options.require_login = true;
        else if (arg == QStringLiteral("--user") && has_value)
            options.username = args[++i];
        else if (arg == QStringLiteral("--password") && has_value)
            options.password = args[++i];
        else {
            std::fprintf(stderr,
                "usage: tarvo-test-site [--reject-submission TEXT]… [--reject-upload TEXT] [--silent] [--captcha]\n"
                "                       [--require-login] [--user NAME] [--password PASSWORD]\n");
            return 2;
        }
    }
    try {
        tarvo::test::TestSite site(options);
        const std::string rules = site.browser_arguments().join(QLatin1Char(' ')).toStdString();
        std::printf("Test site %s on %s:443 (HTTP on port 80)\n", tarvo::SITE_HOST, qPrintable(site.address()));
        std::printf("CA file:      %s\n", qPrintable(site.ca_file()));
        std::printf("Files folder: %s (update files in tool/)\n", qPrintable(site.files_folder()));
        std::printf("Login:        %s / %s\n", qPrintable(options.username), qPrintable(options.password));
        const QString home = site.browser_home();
        std::printf("Chromium:     HOME=%s chromium --user-data-dir=$(mktemp -d) '%s' %s/?q=node/150\n",
            qPrintable(home), rules.c_str(), tarvo::SITE_URL);
        std::printf("Transfer:     HOME=%s spielbericht-cli transfer REPORT.pdf --browser-arg '%s'\n", qPrintable(home),
            rules.c_str());
        std::printf("curl:         curl --cacert %s --connect-to %s:443:%s:443 %s/?q=node/150\n",
            qPrintable(site.ca_file()), tarvo::SITE_HOST, qPrintable(site.address()), tarvo::SITE_URL);
        std::printf("Standard input closed (Ctrl-D) ends the site.\n");
        std::fflush(stdout);
        std::string line;
        while (std::getline(std::cin, line)) {
            for (const tarvo::test::SiteSubmission& s : site.submissions())
                std::printf("submission to node %s: %zu fields, picture %lld bytes\n", qPrintable(s.node),
                    s.fields.size(), static_cast<long long>(s.image.size()));
            std::fflush(stdout);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tarvo-test-site: %s\n", e.what());
        return 1;
    }
    return 0;
}
