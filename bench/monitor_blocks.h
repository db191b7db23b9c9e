#pragma once

#include <cstdint>

// What bench_monitor_recorder writes to its standard output, block after
// block: this header, then `frames` mono float samples.
//
// serverMs is the moment the server's sink plays the block's first sample,
// by the server's own clock, in milliseconds of CLOCK_MONOTONIC (the
// bench's std::chrono::steady_clock); sample i of the block plays
// i / rate seconds later. arrivalMs is when the recorder got the block.
// Each block is stamped on its own, so that nothing carries a sample count
// from one block to the next.
struct MonitorBlockHeader {
    double serverMs = 0;
    double arrivalMs = 0;
    std::uint32_t frames = 0;
    std::uint32_t rate = 0;
};
