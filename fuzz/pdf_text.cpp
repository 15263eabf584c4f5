// The PDF text reader and the report reader on it, with the check of the record it gives.
#include "fuzz_support.h"

#include "reports/parser.h"
#include "reports/pdf_text.h"
#include "reports/validate.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {

// one file per fuzzing process, rewritten for every input (the reader takes a path)
QString input_path()
{
    static const QString path = QDir::temp().filePath(
        QStringLiteral("tarvo-fuzz-%1.pdf").arg(QCoreApplication::applicationPid()));
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    QFile file(input_path());
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return 0;
    file.write(fuzz::bytes_of(data, size));
    file.close();
    fuzz::expect_own_errors([] {
        const QString text = reports::pdf_text(input_path());
        fuzz::expect_own_errors([&] { reports::validate(reports::parse_text(text, QStringLiteral("x.pdf"))); });
    });
    return 0;
}
