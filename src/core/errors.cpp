#include "core/errors.h"

namespace tarvo {

Error::Error(const QString& message) : std::runtime_error(message.toStdString()) {}

QString Error::message() const { return QString::fromUtf8(what()); }

namespace {
QString with_system_text(const QString& message, const QString& system_text)
{
    if (system_text.isEmpty())
        return message;
    return message + QStringLiteral(" (") + system_text + QStringLiteral(")");
}
}  // namespace

PlatformError::PlatformError(const QString& message, const QString& system_text)
    : Error(with_system_text(message, system_text)), m_system_text(system_text)
{
}

PlatformError::PlatformError(const QString& message) : Error(message) {}

}  // namespace tarvo
