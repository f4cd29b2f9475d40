// The CPU steps of turning a picture file into texture pixels, on the pictures of the heaviest
// scene (hut making): PNG decoding, the engine's decode (with the copy into a Picture), and
// premultiplying. No window needed.
// Usage: bench_pictures [--smoke] [Google Benchmark flags]
#include <SDL.h>
#include <SDL_image.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "bench/GoogleBenchmarkStart.h"
#include "platform/files/Picture.h"

namespace {

// Gathers the files by walking the folder with an error code instead of exceptions: a missing
// folder gives an empty list, and an error midway ends the walk with what was found so far.
std::vector<std::string> scenePictures() {
    std::vector<std::string> out;
    const std::filesystem::path root = std::filesystem::path(bench::packDir()) / "hutmaking";
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ec); !ec && it != std::filesystem::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().extension() == ".png") out.push_back(it->path().string());
    }
    // Directory order is unspecified; sorting makes each run decode the files in the same order.
    std::sort(out.begin(), out.end());
    return out;
}

// The list is built on the first call and kept. main makes that call before the benchmarks run, so
// the folder walk stays out of their timings.
const std::vector<std::string>& pictures() {
    static const std::vector<std::string> p = scenePictures();
    return p;
}

// Decodes the whole set once more just to read the sizes, so the benchmarks call it after their
// timed loop. A picture that fails to decode adds nothing.
std::int64_t totalPixels() {
    std::int64_t n = 0;
    for (const auto& f : pictures())
        if (auto p = plat::decodePictureFile(f)) n += std::int64_t(p->width) * p->height;
    return n;
}

void BM_SdlImageLoad(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& f : pictures()) {
            SDL_Surface* s = IMG_Load(f.c_str());
            benchmark::DoNotOptimize(s);
            SDL_FreeSurface(s);
        }
    }
    // Items are pixels, so the reported rate is pixels per second: 10 iterations over 2 pictures
    // of 100 x 50 count 100000.
    state.SetItemsProcessed(state.iterations() * totalPixels());
}
BENCHMARK(BM_SdlImageLoad)->Unit(benchmark::kMillisecond);

void BM_EngineDecode(benchmark::State& state) {
    for (auto _ : state) {
        for (const auto& f : pictures()) {
            auto p = plat::decodePictureFile(f);
            benchmark::DoNotOptimize(p);
        }
    }
    state.SetItemsProcessed(state.iterations() * totalPixels());
}
BENCHMARK(BM_EngineDecode)->Unit(benchmark::kMillisecond);

void BM_Premultiply(benchmark::State& state) {
    std::vector<plat::Picture> originals;
    for (const auto& f : pictures())
        if (auto p = plat::decodePictureFile(f)) originals.push_back(std::move(*p));
    // premultiply changes its picture in place, so each iteration first restores the untouched
    // pixels, with the clock paused. Without that, later iterations would multiply by alpha again.
    // The buffers match in size because work starts as a copy.
    std::vector<plat::Picture> work = originals;
    for (auto _ : state) {
        state.PauseTiming();
        for (std::size_t i = 0; i < work.size(); ++i) std::memcpy(work[i].rgba.data(), originals[i].rgba.data(), work[i].rgba.size());
        state.ResumeTiming();
        for (auto& p : work) plat::premultiply(p);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * totalPixels());
}
BENCHMARK(BM_Premultiply)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    bench::startGoogleBenchmark(argc, argv);
    // Having no pictures counts as a skip, with exit status 0.
    if (pictures().empty()) {
        std::fprintf(stderr, "bench_pictures: no pictures under %s/hutmaking\n", bench::packDir().c_str());
        return 0;
    }
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
