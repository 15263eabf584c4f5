#pragma once

#include "core/build_config.h"
#include "core/json_form.h"
#include "update_core/update_build_config.h"

#include <QString>

#include <array>
#include <cstdint>

namespace tarvo::update {

inline const QString BASE_URL = QString::fromUtf8(SITE_URL) + QStringLiteral("/sites/default/files/tool/");
inline const QString MANIFEST_URL = BASE_URL + QStringLiteral("update.json");
inline const QString SIGNATURE_URL = MANIFEST_URL + QStringLiteral(".sig");

#ifdef _WIN32
inline const QString APP_EXE = QStringLiteral("TARVO-Spielbericht.exe");
inline const QString HELPER_EXE = QStringLiteral("TARVO-Update.exe");
inline constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseInsensitive;
#else
inline const QString APP_EXE = QStringLiteral("TARVO-Spielbericht");
inline const QString HELPER_EXE = QStringLiteral("TARVO-Update");
inline constexpr Qt::CaseSensitivity PATH_CASE = Qt::CaseSensitive;
#endif
inline const QString INVENTORY = QStringLiteral("update-files.json");
// the installer's entry in the list of installed programs (packaging/windows/installer.nsi)
inline constexpr char PROGRAM_ENTRY_ID[] = "TARVO-Spielbericht";

// Set to "1" for every program that one of the two programs starts: a packaged program sets up its
// runtime afresh from its own folder instead of taking over its starter's.
inline constexpr char RUNTIME_RESET_VARIABLE[] = "TARVO_RESET_ENVIRONMENT";

inline constexpr std::int64_t MAX_DOWNLOAD = 262144000; // 250 MiB
inline constexpr std::int64_t MAX_EXPANDED = 838860800; // 800 MiB
inline constexpr std::int64_t MANIFEST_LIMIT = 32000;
inline constexpr std::int64_t SIGNATURE_LIMIT = 1000;
inline constexpr qsizetype NOTES_LIMIT = 12000; // characters (code points)
inline constexpr std::int64_t MAX_ENTRIES = 12000;

using VersionTuple = std::array<int, 3>;

// "0.87" -> {0, 87, 0}; InputError "Ungültige Versionsnummer." for anything else.
VersionTuple version_tuple(const QString& version);
VersionTuple version_tuple(const Json& version);

} // namespace tarvo::update
