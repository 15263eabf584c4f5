#include "core/errors.h"

namespace tarvo {

Error::Error(const QString& message)
    : std::runtime_error(message.toStdString())
{
}

QString Error::message() const
{
    return QString::fromUtf8(what());
}

namespace {
QString with_system_text(const QString& message, const QString& system_text)
{
    if (system_text.isEmpty())
        return message;
    return message + QStringLiteral(" (") + system_text + QStringLiteral(")");
}
} // namespace

PlatformError::PlatformError(const QString& message, const QString& system_text)
    : Error(with_system_text(message, system_text))
    , m_system_text(system_text)
{
}

PlatformError::PlatformError(const QString& message)
    : Error(message)
{
}

} // namespace tarvo

namespace tarvo {

QString user_message(const std::exception& failure)
{
    if (const auto* own = dynamic_cast<const Error*>(&failure))
        return own->message();
    return QStringLiteral("Unerwarteter Fehler, der Vorgang wurde abgebrochen. Bitte erneut versuchen oder das "
                          "Programm neu starten. (%1)")
        .arg(QString::fromUtf8(failure.what()));
}

} // namespace tarvo
