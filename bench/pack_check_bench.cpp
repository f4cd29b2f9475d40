// The start-up check of the asset pack (plat::checkPack) on the whole generated pack: by size
// alone (the manifest's checksums dropped, in a scratch folder whose entries link to the pack's)
// next to sizes and CRC-32 of every file, the check the game makes. No window needed.
// Usage: bench_pack_check [--smoke] [Google Benchmark flags]
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/GoogleBenchmarkStart.h"
#include "platform/files/AssetPack.h"

namespace fs = std::filesystem;

namespace {

// A pack whose manifest has only the sizes: every entry but the manifest links to the real one.
fs::path sizesOnlyPack() {
    static const fs::path dir = [] {
        const fs::path pack = bench::packDir();
        const fs::path out = fs::temp_directory_path() / ("horsecare-pack-check-" + std::to_string(::getpid()));
        fs::remove_all(out);
        fs::create_directories(out);
        for (const auto& e : fs::directory_iterator(pack))
            if (e.path().filename() != plat::kPackManifest) fs::create_symlink(e.path(), out / e.path().filename());
        std::ifstream in(pack / plat::kPackManifest);
        std::ofstream manifest(out / plat::kPackManifest);
        for (std::string line; std::getline(in, line);) {
            const auto first = line.find('\t');
            const auto second = first == std::string::npos ? first : line.find('\t', first + 1);
            manifest << line.substr(0, second) << '\n';
        }
        return out;
    }();
    return dir;
}

void BM_CheckSizes(benchmark::State& state) {
    const fs::path dir = sizesOnlyPack();
    for (auto _ : state) benchmark::DoNotOptimize(plat::checkPack(dir));
}
BENCHMARK(BM_CheckSizes)->Unit(benchmark::kMillisecond);

void BM_CheckSizesAndChecksums(benchmark::State& state) {
    const fs::path dir = bench::packDir();
    for (auto _ : state) benchmark::DoNotOptimize(plat::checkPack(dir));
}
BENCHMARK(BM_CheckSizesAndChecksums)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::startGoogleBenchmark(argc, argv);
    if (const std::string problem = plat::checkPack(bench::packDir()); !problem.empty()) {
        std::fprintf(stderr, "bench_pack_check: the pack in %s: %s\n", bench::packDir().c_str(), problem.c_str());
        return 1;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::error_code ec;
    fs::remove_all(sizesOnlyPack(), ec);
    return 0;
}
