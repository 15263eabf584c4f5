// Test entry: a GUI application (headless through QT_QPA_PLATFORM=offscreen) so that fonts and
// painting work in every test, then GoogleTest.
#include <gmock/gmock.h>

#include <curl/curl.h>

#ifdef _WIN32
#include "platform/process_end.h"
#endif

#ifdef TARVO_TEST_WIDGETS
#include "ui/accent_room.h"

#include <QApplication>
using TestApplication = QApplication;
#else
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#endif

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TestApplication app(argc, argv);
#ifdef TARVO_TEST_WIDGETS
    tarvo::ui::keep_accents_visible(app); // windows are tested as the program shows them
#endif
    // the download library is set up before any test's worker thread, as the programs do
    curl_global_init(CURL_GLOBAL_DEFAULT);
    ::testing::InitGoogleMock(&argc, argv);
    const int code = RUN_ALL_TESTS();
#ifdef _WIN32
    // as the programs end: without the libraries' detach code, which under Wine can wait forever in
    // the exit once a thread that drew text has ended
    tarvo::platform::end_process(code);
#endif
    return code;
}
