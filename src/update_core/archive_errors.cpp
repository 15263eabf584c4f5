#include "update_core/archive_errors.h"

#include "core/errors.h"
#include "update_core/zip_library.h"

namespace tarvo::update {

namespace {

bool is_file_system_failure(int code)
{
    return code == ZIP_ER_OPEN || code == ZIP_ER_READ || code == ZIP_ER_SEEK || code == ZIP_ER_TELL
        || code == ZIP_ER_WRITE || code == ZIP_ER_CLOSE;
}

// damaged or cut-off data inside an archive whose directory could be read
bool is_damaged_data(int code)
{
    return code == ZIP_ER_CRC || code == ZIP_ER_ZLIB || code == ZIP_ER_EOF || code == ZIP_ER_INCONS
        || code == ZIP_ER_COMPRESSED_DATA
#ifdef ZIP_ER_DATA_LENGTH
        || code == ZIP_ER_DATA_LENGTH
#endif
        ;
}

[[noreturn]] void raise_common(const zip_error_t* error, int code)
{
    if (code == ZIP_ER_MEMORY)
        throw OperationError(QStringLiteral("Zu wenig Arbeitsspeicher, um das Updatepaket zu entpacken."));
    if (is_file_system_failure(code))
        throw PlatformError(QStringLiteral("Das Updatepaket konnte nicht gelesen werden."), archive_system_text(error));
    throw InputError(QStringLiteral("Das Updatepaket ist kein lesbares ZIP-Archiv (Fehler %1).").arg(code));
}

} // namespace

QString archive_system_text(const zip_error_t* error)
{
    if (libzip().zip_error_system_type(error) != ZIP_ET_SYS || libzip().zip_error_code_system(error) == 0)
        return {};
    return qt_error_string(libzip().zip_error_code_system(error));
}

void raise_open_error(const zip_error_t* error)
{
    const int code = libzip().zip_error_code_zip(error);
    switch (code) {
    case ZIP_ER_EXISTS: // a file name that occurs twice
        throw InputError(QStringLiteral("Unzulässiger Archiveintrag."));
    case ZIP_ER_NOZIP:
        throw InputError(QStringLiteral("Das Updatepaket ist kein ZIP-Archiv oder unvollständig."));
    case ZIP_ER_MULTIDISK:
        throw InputError(
            QStringLiteral("Das Updatepaket ist ein mehrteiliges ZIP-Archiv; das wird nicht unterstützt."));
    default:
        if (is_damaged_data(code))
            throw InputError(QStringLiteral("Das Updatepaket ist beschädigt."));
        raise_common(error, code);
    }
}

void raise_entry_error(const zip_error_t* error, const QString& path)
{
    const int code = libzip().zip_error_code_zip(error);
    switch (code) {
    case ZIP_ER_COMPNOTSUPP:
        throw InputError(QStringLiteral("Unbekanntes Packverfahren im Updatepaket: ") + path);
    case ZIP_ER_ENCRNOTSUPP:
    case ZIP_ER_NOPASSWD:
    case ZIP_ER_WRONGPASSWD:
        throw InputError(QStringLiteral("Unzulässiger Archiveintrag."));
    default:
        if (is_damaged_data(code))
            throw InputError(QStringLiteral("Beschädigte Programmdatei: ") + path);
        raise_common(error, code);
    }
}

} // namespace tarvo::update
