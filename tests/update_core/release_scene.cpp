#include "release_scene.h"

#include "fixtures.h"
#include "release_tools.h"
#include "test_support.h"

#include "update_core/constants.h"

#include <QDir>
#include <QFile>

namespace tarvo::test {

QByteArray fake_program(const QString& reported_version)
{
    return "#!/bin/sh\n"
           "if [ \"$1\" = --update-health-check ]; then\n"
           "  printf '{\"version\": \"%s\"}' '"
        + reported_version.toUtf8()
        + "' > \"$2\"\n"
          "  exit 0\n"
          "fi\n"
          "echo \"$$|$(pwd)|$TARVO_RESET_ENVIRONMENT\" >> \"$TARVO_TEST_STARTS\"\n";
}

void write_fake_installation(
    const QString& folder, const QString& version, const QString& reported_version, const QByteArray& flavour)
{
    const QDir dir(folder);
    write_file(dir.filePath(update::APP_EXE), fake_program(reported_version));
    QFile::setPermissions(dir.filePath(update::APP_EXE),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther
            | QFileDevice::ExeOther);
    write_file(dir.filePath(update::HELPER_EXE), "helper " + flavour);
    write_file(dir.filePath(QString::fromUtf8(update::CORE_RUNTIME_FILE)), "runtime " + flavour);
    write_file(dir.filePath(QStringLiteral("_internal/resources/data.txt")), "data " + flavour);
    // the publisher's tool writes the inventory; the package made here is thrown away
    const QString scratch
        = dir.filePath(QStringLiteral("../scratch-") + QDir(folder).dirName() + QStringLiteral(".zip"));
    release::pack(folder, version, scratch);
    QFile::remove(scratch);
}

update::Release publish(const QString& install_folder, const QString& version, const QString& zip_path)
{
    release::pack(install_folder, version, zip_path);
    update::Release release;
    release.manifest = manifest_for(zip_path, version);
    release.manifest_bytes = json_file_text(release.manifest);
    release.signature_bytes = SigningKey::from_pem(QStringLiteral(TARVO_DEV_PRIVATE_KEY)).sign(release.manifest_bytes);
    return release;
}

} // namespace tarvo::test
