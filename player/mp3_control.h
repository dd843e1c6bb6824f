#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "mpegaudio/channel_selection.h"
#include "mpegaudio/file_decoder.h"
#include "platform/wave_out.h"

namespace zenlith {

// What the player and the MP3 thread of one entry share. Each open makes a
// new block; the thread keeps it alive for as long as it runs.
struct Mp3Control {
    std::mutex mutex;  // guards stopRequest, finished and the end-of-file work
    bool stopRequest = false;
    bool finished = false;
    bool handOverCancelled = false;  // guarded by the player's own lock
    std::unique_ptr<FileDecoder> decoder;  // the file, opened at its first frame
    ChannelSelection channelSelection = ChannelSelection::Both;
    std::atomic<WaveOutDevice*> deviceSlot{nullptr};
    std::atomic<bool> threadDone{false};
};

}  // namespace zenlith
