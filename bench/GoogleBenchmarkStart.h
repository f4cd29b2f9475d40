#pragma once
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"

namespace bench {

// Starts Google Benchmark on the command line; --smoke (the CTest smoke run) becomes a minimum
// time of 10 ms a benchmark.
inline void startGoogleBenchmark(int argc, char** argv) {
    std::vector<char*> args(argv, argv + argc);
    static std::string quick = "--benchmark_min_time=0.01";
    if (hasFlag(argc, argv, "--smoke")) {
        args.erase(std::remove_if(args.begin(), args.end(), [](char* a) { return std::strcmp(a, "--smoke") == 0; }), args.end());
        args.push_back(quick.data());
    }
    int n = static_cast<int>(args.size());
    benchmark::Initialize(&n, args.data());
}

}  // namespace bench
