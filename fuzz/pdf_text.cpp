// The PDF text reader and the report reader on it, with the check of the record it gives.
#include "stored_file.h"

#include "reports/parser.h"
#include "reports/pdf_text.h"
#include "reports/validate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tarvo;
    const QString path
        = QDir(fuzz::folder_with(QStringLiteral("bericht.pdf"), data, size)).filePath(QStringLiteral("bericht.pdf"));
    fuzz::expect_own_errors([&] {
        const QString text = reports::pdf_text(path);
        fuzz::expect_own_errors([&] { reports::validate(reports::parse_text(text, QStringLiteral("bericht.pdf"))); });
    });
    return 0;
}
