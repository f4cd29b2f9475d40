#pragma once

namespace plat {

// Makes SDL work out the CPU's features (SSE, AVX, its SIMD alignment) now, on this thread.
//
// SDL 2.26 works them out the first time any thread asks, without a lock: a thread that asks
// while another is half-way through takes the facts for blank and may store them last, and then
// SDL holds for the rest of the run that the CPU has no SSE. On x86-64 it then has no function to
// convert samples to float, so every sound that is not already in the device's format (a mono
// effect, another rate) fails to decode, while a track in the device's format still plays.
//
// Threading: call on the main thread before SDL starts a thread of its own (the audio device,
// the game controllers) and before starting a thread that calls SDL (the picture decoders, the
// music's decoder). Any number of calls; after the first each is a read.
void settleCpuFeatures();

}  // namespace plat
