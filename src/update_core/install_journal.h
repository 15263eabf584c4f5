#pragma once

#include "core/json_form.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace tarvo::update {

// The install journal "update-status.json" in the backup folder, rewritten at every stage.
struct InstallJournal {
    QString target;
    QString old_version;
    QString new_version;
    QString status;
    QStringList existing;
    QStringList attempted;
    std::optional<QString> error;
    std::optional<QStringList> rollback_errors;

    Json to_json() const;
};

} // namespace tarvo::update
