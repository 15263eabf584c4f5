// The file inventory of an installation or an update package ("update-files.json").
#include "fuzz_support.h"

#include "update_core/constants.h"
#include "update_core/inventory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    // one folder per fuzzing process, its inventory rewritten for every input (the reader takes a folder)
    static const QString folder = [] {
        const QString path
            = QDir::temp().filePath(QStringLiteral("tarvo-fuzz-inventory-%1").arg(QCoreApplication::applicationPid()));
        QDir().mkpath(path);
        return path;
    }();
    QFile file(QDir(folder).filePath(update::INVENTORY));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(fuzz::bytes_of(data, size));
    file.close();
    fuzz::expect_own_errors([] { update::inventory(folder); });
    return 0;
}
