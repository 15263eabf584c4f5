#pragma once

#include "core/json_form.h"

#include <QMap>
#include <QString>
#include <QTemporaryDir>

namespace tarvo::test {

// An installed 0.87, a staged 0.88, a data folder with user data, and the expected file states.
struct InstallScene {
    explicit InstallScene(const QString& root);

    QString root, target, staged, data, backup;
    QMap<QString, QByteArray> old_files; // program files of 0.87 (inventory not included)
    QMap<QString, QByteArray> new_files; // program files of 0.88
    QByteArray old_inventory, new_inventory;

    // Empty when every program file is the old one (added files gone, user data untouched);
    // otherwise what differs.
    QString differs_from_old() const;
    QString differs_from_new() const;
    // Empty when each file is either its old or its new content, as after a crash mid-install.
    QString each_old_or_new() const;
    Json journal() const;
};

} // namespace tarvo::test
