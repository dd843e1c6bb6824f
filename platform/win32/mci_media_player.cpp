#include "platform/win32/mci_media_player.h"

#include <algorithm>
#include <charconv>
#include <cstring>
#include <string>

namespace zenlith {
namespace {

MediaFault faultOf(std::uint32_t code) {
    switch (code) {
        case MciStrings::kFileNotFound:
            return MediaFault::NotFound;
        case MciStrings::kDeviceNotReady:
            return MediaFault::NotReady;
        case MciStrings::kOutOfRange:
            return MediaFault::OutOfRange;
        case MciStrings::kExtensionNotFound:
        case 266:  // MCIERR_CANNOT_LOAD_DRIVER
        case 296:  // MCIERR_INVALID_FILE
            return MediaFault::CannotPlay;
        default:
            return MediaFault::Failed;
    }
}

bool endsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    const std::string_view tail = text.substr(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = tail[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

// The device that plays a file of this name, as MCI's own extension list
// gives it; what that list leaves out goes to the system's media layer.
const char* deviceTypeOf(std::string_view path) {
    if (endsWithNoCase(path, ".wav")) return "waveaudio";
    for (const char* ending : {".mid", ".midi", ".rmi"}) {
        if (endsWithNoCase(path, ending)) return "sequencer";
    }
    return "mpegvideo";
}

std::int32_t twoDigits(std::string_view text, std::size_t at) {
    std::int32_t value = 0;
    for (std::size_t i = at; i < at + 2 && i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

MciMediaPlayer::~MciMediaPlayer() {
    // Its result is not looked at: it is sent whether a device is open or not.
    mci_->sendString("close sounder wait", formatReply_.data(),
                     static_cast<std::uint32_t>(formatReply_.size()));
}

MediaError MciMediaPlayer::failure(std::uint32_t code, MediaStep step) {
    MediaError error;
    error.step = step;
    error.fault = faultOf(code);
    char text[1024] = {};
    mci_->errorString(code, text, sizeof text);
    error.text = text;
    return error;
}

MediaError MciMediaPlayer::send(const char* command, MediaStep step, char* reply) {
    const std::uint32_t code =
        mci_->sendString(command, reply, static_cast<std::uint32_t>(reply_.size()));
    return code == 0 ? MediaError{} : failure(code, step);
}

MediaError MciMediaPlayer::openCdTrack(std::int32_t track) {
    isCdTrack_ = true;
    // The next track's number must fit as well.
    if (track < 0 || track >= 9999999) return failure(MciStrings::kOutOfRange, MediaStep::Open);
    std::to_chars(startTrack_.data(), startTrack_.data() + startTrack_.size() - 1, track);
    std::to_chars(endTrack_.data(), endTrack_.data() + endTrack_.size() - 1, track + 1);
    char* reply = reply_.data();
    if (MediaError e = send("open cdaudio alias sounder shareable wait", MediaStep::Open, reply)) {
        return e;
    }
    if (MediaError e =
            send("status sounder number of tracks wait", MediaStep::TrackCount, reply)) {
        return e;
    }
    isLastTrack_ = track == replyNumber(reply);
    if (MediaError e = send("set sounder time format ms wait", MediaStep::TimeFormat, reply)) {
        return e;
    }
    const std::string length =
        std::string("status sounder length track ") + startTrack_.data() + " wait";
    if (MediaError e = send(length.c_str(), MediaStep::Length, reply)) return e;
    // Its own buffer, so that the length reply survives it.
    if (MediaError e = send("set sounder time format tmsf", MediaStep::TrackTimeFormat,
                            formatReply_.data())) {
        return e;
    }
    lengthMs_ = replyNumber(reply);
    return {};
}

MediaError MciMediaPlayer::openFile(std::string_view path) {
    isCdTrack_ = false;
    // A quote would end the file name early and let the rest of the path
    // speak as command words: no file can be opened under such a name.
    if (path.find('"') != std::string_view::npos) {
        return failure(MciStrings::kFileNotFound, MediaStep::Open);
    }
    char* reply = reply_.data();
    std::string name = "\"";
    // MCI reads an open's name up to its first '!' as a device type, the
    // rest as the file: a path that holds one goes behind its own type.
    if (path.find('!') != std::string_view::npos) {
        name += deviceTypeOf(path);
        name.push_back('!');
    }
    name.append(path);
    name.push_back('"');
    std::string open = "open " + name + " alias sounder wait";
    std::uint32_t code =
        mci_->sendString(open.c_str(), reply, static_cast<std::uint32_t>(reply_.size()));
    if (code == MciStrings::kExtensionNotFound) {
        // No device of its own for the extension: the one that plays what
        // the system's media layer does.
        open = "open " + name + " type mpegvideo alias sounder wait";
        code = mci_->sendString(open.c_str(), reply, static_cast<std::uint32_t>(reply_.size()));
    }
    if (code != 0) return failure(code, MediaStep::Open);
    if (MediaError e = send("set sounder time format ms wait", MediaStep::TimeFormat, reply)) {
        return e;
    }
    if (MediaError e = send("status sounder length wait", MediaStep::Length, reply)) return e;
    lengthMs_ = replyNumber(reply);
    return {};
}

MediaError MciMediaPlayer::play() {
    std::string command = "play sounder";
    if (isCdTrack_) command += std::string(" from ") + startTrack_.data();
    if (isCdTrack_ && !isLastTrack_) command += std::string(" to ") + endTrack_.data();
    command += " notify";
    return send(command.c_str(), MediaStep::Play, reply_.data());
}

MediaError MciMediaPlayer::position(MediaPosition& where) {
    where = {};
    if (MediaError e = send("status sounder position wait", MediaStep::Position, reply_.data())) {
        return e;
    }
    if (isCdTrack_) {
        where.ms = cdPositionMs(reply_.data(), startTrack_.data(), lengthMs_);
        return {};
    }
    where.ms = replyNumber(reply_.data());
    // A file's position tells what has gone to the sound device, ahead of
    // what is heard (waveaudio), or falls back to 0 once it has played
    // (mpegvideo): from its length on, or from a step back, the end is
    // where the device says it has stopped.
    nearEnd_ = nearEnd_ || where.ms >= lengthMs_ || where.ms < highestMs_;
    highestMs_ = std::max(highestMs_, where.ms);
    if (nearEnd_) {
        if (MediaError e = send("status sounder mode wait", MediaStep::Position, reply_.data())) {
            return e;
        }
        where.ended = std::string_view(reply_.data()) == "stopped";
    }
    return {};
}

MediaError MciMediaPlayer::stop(bool wait) {
    return send(wait ? "stop sounder wait" : "stop sounder", MediaStep::Stop, reply_.data());
}

std::int32_t cdPositionMs(std::string_view reply, std::string_view startText,
                          std::int32_t lengthMs) {
    const std::size_t first = reply.find(':');
    std::string_view track = reply.substr(0, first);
    while (!track.empty() && track.front() == '0') track.remove_prefix(1);
    if (track != startText) return lengthMs;
    if (first == std::string_view::npos) return 0;
    const std::size_t second = reply.find(':', first + 1);
    const std::size_t third =
        second == std::string_view::npos ? second : reply.find(':', second + 1);
    const std::int32_t mm = twoDigits(reply, first + 1);
    const std::int32_t ss = second == std::string_view::npos ? 0 : twoDigits(reply, second + 1);
    const std::int32_t ff = third == std::string_view::npos ? 0 : twoDigits(reply, third + 1);
    return mm * 60000 + ss * 1000 + ff * 10;
}

std::int32_t replyNumber(std::string_view reply) {
    std::int64_t value = 0;
    for (const char c : reply) {
        if (c < '0' || c > '9') break;
        value = value * 10 + (c - '0');
        if (value > 0x7FFFFFFF) return 0x7FFFFFFF;
    }
    return static_cast<std::int32_t>(value);
}

}  // namespace zenlith
