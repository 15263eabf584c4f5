// bench_handoff: automatic handoff of a 6-starter match with its picture to the test website with
// headless Chromium and Firefox, from the call of transfer to the confirmed answer, split into its
// stages, and the browser's peak memory (the sum of the resident sets of its processes). A timed command:
//   build/bench/handoff/bench_handoff [RUNS] [REPORT.pdf] [Chrome|Firefox]…
// prints each run, the medians and, when both browsers ran, each median of Firefox against Chromium's
// (the aim: a total of at most 1.5 times). The test CA is trusted once before the first run (the
// site's NSS database, made with certutil); a run only copies that database into its fresh
// profile, as a browser test does. Firefox's start-up caches are kept in a folder of the bench's
// own, as the program keeps them in its data folder: the first Firefox run starts without them and
// makes them meanwhile (a user's first handoff), the later ones start on them. Needs chromium,
// firefox-esr and certutil; binding port 443 needs root.
#include "browser_fixture.h"

#include "handoff/transfer.h"
#include "reports/parser.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <map>
#include <thread>
#include <vector>

using Clock = std::chrono::steady_clock;
using tarvo::test::TestSite;

namespace {

double ms(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The sum of the resident sets of the processes whose command line names a handoff profile, in MB.
double browser_memory_mb()
{
    long long kb = 0;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile cmdline(QStringLiteral("/proc/") + pid + QStringLiteral("/cmdline"));
        if (pid.toInt() <= 0 || !cmdline.open(QIODevice::ReadOnly) || !cmdline.readAll().contains("tarvo-browser-"))
            continue;
        QFile status(QStringLiteral("/proc/") + pid + QStringLiteral("/status"));
        if (!status.open(QIODevice::ReadOnly))
            continue;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                kb += line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return double(kb) / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const QString report = argc > 2
        ? QString::fromLocal8Bit(argv[2])
        : QStringLiteral(TARVO_SOURCE_DIR "/tests/data/reports/Sportwinner_6erMannschaft.pdf");
    QStringList browsers;
    for (int i = 3; i < argc; ++i)
        browsers.append(QString::fromLocal8Bit(argv[i]));
    if (browsers.isEmpty())
        browsers = { QStringLiteral("Chrome"), QStringLiteral("Firefox") };
    try {
        TestSite site;
        tarvo::reports::MatchRecord record = tarvo::reports::parse(report);
        record.image_report = record.report;
        const char* names[]
            = { "picture", "browser start", "form page", "filling", "upload", "answer", "total", "memory (MB)" };
        std::map<QString, std::map<std::string, double>> medians;
        const QTemporaryDir start_cache;
        for (const QString& browser : browsers) {
            // as the tests reach the site; automatic mode adds the headless argument itself
            tarvo::handoff::BrowserOptions options = tarvo::test::browser_options(site, false, browser);
            options.start_cache = start_cache.path();
            Clock::time_point started;
            options.on_start = [&](tarvo::handoff::Browser&) { started = Clock::now(); };
            const tarvo::store::Settings settings(
                tarvo::Json { { "browser", browser.toStdString() }, { "auto", true }, { "upload_image", true } });

            std::map<std::string, std::vector<double>> stages;
            std::printf("%s\n%-4s", qPrintable(browser), "run");
            for (const char* name : names)
                std::printf(" %14s", name);
            std::printf("   (ms)\n");
            for (int run = 1; run <= runs; ++run) {
                QTemporaryDir data;
                site.clear_records();
                Clock::time_point browser_asked;
                // the browser's peak memory, sampled while the handoff runs
                std::atomic<bool> done { false };
                double peak = 0;
                std::thread sampler([&] {
                    while (!done) {
                        peak = std::max(peak, browser_memory_mb());
                        std::this_thread::sleep_for(std::chrono::milliseconds(25));
                    }
                });
                const Clock::time_point begin = Clock::now();
                try {
                    tarvo::handoff::transfer(
                        record, settings,
                        [&](const QString& text) {
                            if (text.startsWith(QStringLiteral("Browser wird vorbereitet")))
                                browser_asked = Clock::now();
                        },
                        {}, options, data.path());
                } catch (...) {
                    done = true;
                    sampler.join();
                    throw;
                }
                const Clock::time_point end = Clock::now();
                done = true;
                sampler.join();
                Clock::time_point form, upload, submit;
                for (const tarvo::test::SiteRequest& r : site.requests()) {
                    if (r.method == QStringLiteral("GET") && r.q.startsWith(QStringLiteral("node/")))
                        form = r.time;
                    else if (r.q == QStringLiteral("file/ajax/infografik"))
                        upload = r.time;
                    else if (r.method == QStringLiteral("POST") && r.q.startsWith(QStringLiteral("node/")))
                        submit = r.time;
                }
                const double values[] = { ms(begin, browser_asked), ms(browser_asked, started), ms(started, form),
                    ms(form, upload), ms(upload, submit), ms(submit, end), ms(begin, end), peak };
                std::printf("%-4d", run);
                for (size_t i = 0; i < std::size(names); ++i) {
                    stages[names[i]].push_back(values[i]);
                    std::printf(" %14.0f", values[i]);
                }
                std::printf("\n");
                std::fflush(stdout);
            }
            std::printf("%-4s", "med");
            for (const char* name : names) {
                medians[browser][name] = median(stages[name]);
                std::printf(" %14.0f", medians[browser][name]);
            }
            std::printf("\n\n");
        }
        const QString chrome = QStringLiteral("Chrome"), firefox = QStringLiteral("Firefox");
        if (medians.count(chrome) && medians.count(firefox)) {
            std::printf("Firefox/Chrome (medians; aim for the total: at most 1.5)\n%-4s", "");
            for (const char* name : names)
                std::printf(" %14s", name);
            std::printf("\n%-4s", "");
            for (const char* name : names) {
                const double base = medians[chrome][name];
                if (base > 0)
                    std::printf(" %13.2fx", medians[firefox][name] / base);
                else
                    std::printf(" %14s", "-");
            }
            std::printf("\n\n");
        }
        std::printf("form page: browser ready until the site served the form; filling: form served until the\n"
                    "picture arrived (league, all fields, file choice); upload: until the submission arrived\n"
                    "(upload answer, wait, submit click); answer: until transfer returned the confirmation;\n"
                    "memory: the peak of the browser processes' summed resident sets.\n");
    } catch (const tarvo::Error& e) {
        std::fprintf(stderr, "bench_handoff: %s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_handoff: %s\n", e.what());
        return 1;
    }
    return 0;
}
