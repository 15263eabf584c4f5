#pragma once

#include "update_core/manifest.h"

#include <QString>

namespace tarvo::test {

// A shell script standing in for the main program: the health check writes `reported_version` as
// its receipt; every other start appends "pid|working folder|runtime variable" to the file named by
// TARVO_TEST_STARTS.
QByteArray fake_program(const QString& reported_version);

// An installation of the fake program (reporting `reported_version`), a helper, the runtime file
// and a data file, with its inventory for `version`.
void write_fake_installation(
    const QString& folder, const QString& version, const QString& reported_version, const QByteArray& flavour);

// Packs an installation folder with the publisher's tool and signs its manifest with the
// development key, as a release on the test site at BASE_URL + "release.zip".
update::Release publish(const QString& install_folder, const QString& version, const QString& zip_path);

} // namespace tarvo::test
