#pragma once

#include "sound/sound_lookup.h"

#include <string>
#include <utility>
#include <vector>

namespace quorvel::test {

// Stands in for the sound device behind the PlaySink seam: keeps every path
// handed to the sound call, in order, and plays nothing.
struct RecordingSink {
    std::vector<std::string> paths;

    PlaySink sink()
    {
        return [this](const std::string& path) { paths.push_back(path); };
    }
    // Keeps every path and still hands it on, to the real sound call.
    PlaySink sinkThrough(PlaySink next)
    {
        return [this, next = std::move(next)](const std::string& path) {
            paths.push_back(path);
            next(path);
        };
    }
};

} // namespace quorvel::test
