#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zenlith {

// The step of a media operation that went wrong; the player names it to the
// user. Opening a CD track takes the first five, a file the open, the time
// format and the length.
enum class MediaStep {
    Open,
    TrackCount,
    TimeFormat,
    Length,
    TrackTimeFormat,
    Play,
    Position,
    Stop,
};

// What went wrong, as far as the player needs to know.
enum class MediaFault {
    None,
    NotFound,    // no such file
    NotAFile,    // a folder, a device, a pipe
    CannotPlay,  // no decoder for it, or damaged
    NotReady,    // no disc, or the device is busy
    OutOfRange,  // no such track
    Failed,      // anything else
};

struct MediaError {
    MediaStep step = MediaStep::Open;
    MediaFault fault = MediaFault::None;
    std::string text;  // the media layer's own description, for the user

    explicit operator bool() const { return fault != MediaFault::None; }
};

// Where a playing medium is.
struct MediaPosition {
    std::int32_t ms = 0;  // into the file or the track
    bool ended = false;   // the file has been played to its end
};

// One medium of the system's media layer: a file of any format the layer
// plays, or a track of the audio CD. Every call, from open to destruction,
// comes from one thread (MCI ties a device to the thread that opened it);
// destruction closes it. A medium keeps alive by itself what it uses.
class MediaPlayer {
  public:
    virtual ~MediaPlayer() = default;

    virtual MediaError openFile(std::string_view path) = 0;
    // Track 1 is the first; a number the disc does not have fails.
    virtual MediaError openCdTrack(std::int32_t track) = 0;
    // Of the open file or track, in milliseconds.
    virtual std::int32_t lengthMs() const = 0;
    // Whether the open track is the disc's last.
    virtual bool isLastTrack() const = 0;
    // Once, after the open: from the start of the file or track.
    virtual MediaError play() = 0;
    // Past its track, a CD tells the track's length.
    virtual MediaError position(MediaPosition& where) = 0;
    // wait: returns once the device has stopped.
    virtual MediaError stop(bool wait) = 0;
};

// Makes the media players; any thread.
class MediaLayer {
  public:
    virtual ~MediaLayer() = default;
    virtual std::unique_ptr<MediaPlayer> newPlayer() = 0;
};

}  // namespace zenlith
