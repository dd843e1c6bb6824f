#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/media_player.h"

namespace zenlith {

// The media control interface's command strings, as mciSendString and
// mciGetErrorString take them.
class MciStrings {
  public:
    // MCI's error numbers that the player looks at.
    static constexpr std::uint32_t kFileNotFound = 275;
    static constexpr std::uint32_t kDeviceNotReady = 276;
    static constexpr std::uint32_t kExtensionNotFound = 281;
    static constexpr std::uint32_t kOutOfRange = 282;

    virtual ~MciStrings() = default;
    // Runs one command; the reply (NUL-terminated, cut to replySize) goes to
    // reply. Returns 0 or an MCI error number.
    virtual std::uint32_t sendString(const char* command, char* reply, std::uint32_t replySize) = 0;
    // MCI's text for an error number; false when the number is unknown.
    virtual bool errorString(std::uint32_t error, char* text, std::uint32_t textSize) = 0;
};

// A medium played with MCI's command strings on one device under the alias
// "sounder": a file by the device its extension names (one MCI cannot place
// goes to the DirectShow-backed "mpegvideo", which plays what the system's
// codecs do), a CD track on "cdaudio". Destruction sends "close sounder wait",
// open or not.
class MciMediaPlayer final : public MediaPlayer {
  public:
    explicit MciMediaPlayer(std::shared_ptr<MciStrings> mci) : mci_(std::move(mci)) {}
    ~MciMediaPlayer() override;
    MciMediaPlayer(const MciMediaPlayer&) = delete;
    MciMediaPlayer& operator=(const MciMediaPlayer&) = delete;

    MediaError openFile(std::string_view path) override;
    MediaError openCdTrack(std::int32_t track) override;
    std::int32_t lengthMs() const override { return lengthMs_; }
    bool isLastTrack() const override { return isLastTrack_; }
    MediaError play() override;
    MediaError position(MediaPosition& where) override;
    MediaError stop(bool wait) override;

  private:
    // Track numbers as text, as the commands carry them: up to seven digits.
    using TrackText = std::array<char, 8>;

    MediaError send(const char* command, MediaStep step, char* reply);
    MediaError failure(std::uint32_t code, MediaStep step);

    std::shared_ptr<MciStrings> mci_;
    // One reply buffer for the commands, another for the tmsf format and
    // the close, as the player always had.
    std::array<char, 1024> reply_{};
    std::array<char, 1024> formatReply_{};
    bool isCdTrack_ = false;
    bool isLastTrack_ = false;
    TrackText startTrack_{};
    TrackText endTrack_{};
    std::int32_t lengthMs_ = 0;
    // A file's position so far, and whether its end may have come.
    std::int32_t highestMs_ = 0;
    bool nearEnd_ = false;
};

// A CD position reply "TT:MM:SS:FF" in milliseconds, each frame counting as
// 10 ms; lengthMs when the reply names another track than startText.
std::int32_t cdPositionMs(std::string_view reply, std::string_view startText,
                          std::int32_t lengthMs);
// The leading decimal number of an MCI reply; 0 when there is none.
std::int32_t replyNumber(std::string_view reply);

}  // namespace zenlith
