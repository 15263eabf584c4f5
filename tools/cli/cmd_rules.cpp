// "rule …": the update rules of the installed program on one value, for publishers and support.
#include "command.h"

#include "core/errors.h"
#include "update_core/address.h"
#include "update_core/constants.h"
#include "update_core/package_paths.h"

namespace tarvo::cli {

namespace {

// The positional arguments of a rule command, exactly `count` of them (a leading "--" is data here).
QStringList operands(const QStringList& args, qsizetype count, const char* usage)
{
    if (args.size() != count)
        throw InputError(QStringLiteral("Aufruf: spielbericht-cli ") + QString::fromUtf8(usage));
    return args;
}

QString version_list(const update::VersionTuple& v)
{
    return QStringLiteral("[%1, %2, %3]").arg(v[0]).arg(v[1]).arg(v[2]);
}

const Registrar allowed_url_cmd({ "rule allowed-url", "rule allowed-url ADDRESS", 2,
    [](const QStringList& a) {
        out(update::allowed_url(operands(a, 1, "rule allowed-url ADDRESS")[0]));
        return 0;
    },
    Application::core });

const Registrar safe_relative_cmd({ "rule safe-relative", "rule safe-relative PATH", 2,
    [](const QStringList& a) {
        out(update::safe_relative(operands(a, 1, "rule safe-relative PATH")[0]));
        return 0;
    },
    Application::core });

const Registrar managed_path_cmd({ "rule managed-path", "rule managed-path PATH", 2,
    [](const QStringList& a) {
        out(update::managed_path(operands(a, 1, "rule managed-path PATH")[0]));
        return 0;
    },
    Application::core });

const Registrar version_cmd({ "rule version", "rule version TEXT", 2,
    [](const QStringList& a) {
        out(version_list(update::version_tuple(operands(a, 1, "rule version TEXT")[0])));
        return 0;
    },
    Application::core });

// 1 when A is newer than B, 0 when both are the same version, -1 when A is older
const Registrar compare_cmd({ "rule compare", "rule compare A B", 2,
    [](const QStringList& a) {
        const QStringList v = operands(a, 2, "rule compare A B");
        const update::VersionTuple first = update::version_tuple(v[0]);
        const update::VersionTuple second = update::version_tuple(v[1]);
        out(QString::number(first > second ? 1 : first == second ? 0 : -1));
        return 0;
    },
    Application::core });

} // namespace

} // namespace tarvo::cli
