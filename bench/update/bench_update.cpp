// Run by hand: build/bench/update/bench_update. Measures the 1 MiB-block SHA-256 and the
// verified extraction of a package made by the publisher's tool.
#include "release_tools.h"
#include "update_core/constants.h"
#include "update_core/download.h"
#include "update_core/extract.h"
#include "update_core/manifest.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace tarvo;

namespace {

void write(const QString& path, qint64 size)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    QByteArray block(1 << 20, 'x');
    for (qint64 done = 0; done < size; done += block.size())
        file.write(block.constData(), std::min<qint64>(block.size(), size - done));
}

void BM_Sha256(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("big"));
    write(path, state.range(0) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(update::sha256(path));
    state.SetBytesProcessed(state.iterations() * (state.range(0) << 20));
}
BENCHMARK(BM_Sha256)->Arg(64)->Unit(benchmark::kMillisecond);

void BM_Extract(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString inst = dir.filePath(QStringLiteral("inst"));
    write(QDir(inst).filePath(update::APP_EXE), 8 << 20);
    write(QDir(inst).filePath(update::HELPER_EXE), 1 << 20);
    write(QDir(inst).filePath(QString::fromUtf8(update::CORE_RUNTIME_FILE)), 4 << 20);
    for (int i = 0; i < state.range(0); ++i)
        write(QDir(inst).filePath(QStringLiteral("_internal/lib/f%1.bin").arg(i)), 64 << 10);
    const QString zip = dir.filePath(QStringLiteral("release.zip"));
    release::pack(inst, QStringLiteral("0.88"), zip);
    Json manifest = Json::object();
    manifest["version"] = "0.88";
    manifest["size"] = QFileInfo(zip).size();
    manifest["sha256"] = jstr(update::sha256(zip));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(
            update::extract_package(zip, dir.filePath(QStringLiteral("out%1").arg(n++)), manifest));
}
BENCHMARK(BM_Extract)->Arg(500)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
