#include "mpegaudio/file_decoder.h"

#include "mpegaudio/frame_decoder.h"

namespace zenlith {

FileDecoder::FileDecoder() = default;
FileDecoder::~FileDecoder() = default;

StreamError FileDecoder::open(const char* path) {
    switch (file_.open(path)) {
        case os::OpenFailure::None: return open(file_);
        case os::OpenFailure::Missing: return StreamError::NoSuchFile;
        case os::OpenFailure::Directory: return StreamError::IsFolder;
        case os::OpenFailure::NotRegularFile: return StreamError::NotRegularFile;
        case os::OpenFailure::AccessDenied: return StreamError::AccessDenied;
        case os::OpenFailure::Other: break;
    }
    return StreamError::CannotOpen;
}

StreamError FileDecoder::open(ByteSource& source) {
    source_ = &source;
    return openAt(0);
}

StreamError FileDecoder::openNextPart() {
    if (decoder_ || !source_ || !hasNextPart()) return StreamError::NoAudio;
    return openAt(stream_.nextStreamAt());
}

StreamError FileDecoder::openAt(std::int64_t offset) {
    firstDecoded_ = false;
    const StreamError error = stream_.open(*source_, offset);
    opened_ = error == StreamError::None;
    if (!opened_) return error;
    first_.decode(stream_.firstWord());
    first_.freeFormatLength = stream_.freeFormatLength();
    first_.computeFrameLength();
    return StreamError::None;
}

unsigned FileDecoder::channelCount(ChannelSelection selection) const {
    return selection == ChannelSelection::Both ? stream_.channelCount() : 1;
}

void FileDecoder::start(PcmSink& sink, ChannelSelection selection) {
    if (!opened_) return;
    // One open allows one start: a second call returns above until open succeeds again.
    opened_ = false;
    summary_ = DecodeSummary{};
    summary_.layer = first_.layer;
    summary_.versionId = first_.versionId;
    summary_.mpeg25 = first_.mpeg25;
    summary_.sampleRate = first_.sampleRate();
    summary_.channels = channelCount(selection);
    PcmSink* out = &sink;
    if (gapless_ && hasEncoderDelay()) {
        trim_.emplace(sink, stream_.tag(), first_.samplesPerFrame());
        out = &*trim_;
        summary_.trimmed = true;
    }
    // The decoder's constructor picks its layer from header_, so the first header must be in
    // place.
    header_ = first_;
    decoder_ = std::make_unique<FrameDecoder>(reader_, header_, *out, summary_.channels);
}

bool FileDecoder::decodeNext() {
    if (!decoder_) return false;
    FrameStream::Frame frame;
    if (!stream_.next(frame)) return false;
    if (frame.afterGap) {
        // Main data from before the gap would be taken for what stood in it.
        decoder_->loseFrames(frame.framesLost);
        summary_.framesSilent += frame.framesLost;
    }
    header_.decode(frame.word);
    header_.freeFormatLength = frame.freeFormatLength;
    header_.computeFrameLength();
    // The four header bytes were already taken from frame.word; the reader gets only what follows
    // them.
    reader_.setBody(frame.bytes + 4, frame.length - 4);
    // Called even when the result is dropped below, since it moves the reader past the stored
    // 16-bit checksum.
    FrameCrc* checksum = header_.startChecksum(reader_);
    // The first frame is decoded without a checksum test, as in playback.
    if (!firstDecoded_) checksum = nullptr;
    firstDecoded_ = true;
    switch (frame.mayHoldDamage ? decoder_->skipFrame() : decoder_->decodeFrame(checksum)) {
        case FrameDecoder::Outcome::Decoded: ++summary_.framesDecoded; break;
        case FrameDecoder::Outcome::Silent: ++summary_.framesSilent; break;
        case FrameDecoder::Outcome::Nothing:
            // No samples went out for this frame, so the trimmer is told its length instead.
            ++summary_.framesSkipped;
            if (trim_) trim_->skipFrame(header_.samplesPerFrame());
            break;
    }
    return true;
}

void FileDecoder::finish() {
    decoder_.reset();
    trim_.reset();
    // The next part is read from the same file.
    if (!hasNextPart()) file_.close();
}

DecodeSummary FileDecoder::decodeInto(PcmSink& sink, ChannelSelection selection) {
    if (!opened_) return summary_;
    start(sink, selection);
    while (decodeNext()) {
    }
    finish();
    return summary_;
}

}  // namespace zenlith
