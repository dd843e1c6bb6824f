#include "mpegaudio/file_decoder.h"

#include "mpegaudio/frame_decoder.h"

namespace zenlith {

bool FileDecoder::open(const char* path) {
    reader_.openFile(path);
    ready_ = header_.readFrame(reader_, firstChecksum_);
    if (!ready_) {
        messages_.show(nullptr, "No header found!", "File format error", MessageButtons::Ok,
                       MessageIcon::Stop);
    }
    return ready_;
}

unsigned FileDecoder::channelCount(ChannelSelection selection) const {
    return FrameDecoder::outputChannelCount(header_, selection);
}

DecodeSummary FileDecoder::decodeInto(PcmSink& sink, ChannelSelection selection) {
    DecodeSummary summary;
    if (!ready_) return summary;
    ready_ = false;
    summary.layer = header_.layer;
    summary.versionId = header_.versionId;
    summary.sampleRate = header_.sampleRate();
    summary.channels = channelCount(selection);

    FrameDecoder decoder(reader_, header_, sink, selection);
    // The first frame is decoded without a checksum test, as in playback.
    FrameCrc* checksum = nullptr;
    do {
        if (decoder.decodeFrame(checksum)) {
            ++summary.framesDecoded;
        } else {
            ++summary.framesSkipped;
        }
    } while (header_.readFrame(reader_, checksum));
    reader_.close();
    return summary;
}

}  // namespace zenlith
