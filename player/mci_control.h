#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "player/mci_paths.h"

namespace zenlith {

// What the player and the MCI thread of one entry share. Each open makes a
// new block; the thread keeps it alive for as long as it runs.
struct MciControl {
    std::mutex mutex;  // for the thread's wait between polls
    std::condition_variable changed;
    std::atomic<bool> stopRequest{false};
    std::atomic<bool> abandoned{false};  // the player gave up waiting: send nothing more
    bool isCdTrack = false;
    bool isLastTrack = false;
    TrackText startTrack = "1";
    TrackText endTrack = "2";
    std::int32_t lengthMs = 0;
    std::uint64_t generation = 0;  // names the entry in its end notice
    std::atomic<bool> threadDone{false};
};

}  // namespace zenlith
