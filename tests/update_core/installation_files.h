#pragma once

#include "core/json_form.h"

#include <QByteArray>
#include <QMap>
#include <QString>

namespace tarvo::test {

// The files of a minimal installation: path -> content (the inventory not included).
QMap<QString, QByteArray> program_files(const QString& flavour);

Json inventory_of(const QString& version, const QMap<QString, QByteArray>& files);

// Writes the files and their inventory into folder.
void write_installation(const QString& folder, const QString& version, const QMap<QString, QByteArray>& files);

QString sha256_hex(const QByteArray& data);

} // namespace tarvo::test
