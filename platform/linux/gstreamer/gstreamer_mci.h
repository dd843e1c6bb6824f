#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "platform/mci.h"

typedef struct _GstElement GstElement;

namespace zenlith {

// The MCI command strings the player sends, over GStreamer: media files play
// through playbin with its audio only, CD tracks through the cdda source.
// The audio goes to the element description in ZENLITH_MCI_AUDIO_SINK
// (default "autoaudiosink"). One device at a time, under its alias.
class GstreamerMci final : public Mci {
  public:
    static constexpr const char* kSinkVariable = "ZENLITH_MCI_AUDIO_SINK";

    GstreamerMci();
    ~GstreamerMci() override;
    GstreamerMci(const GstreamerMci&) = delete;
    GstreamerMci& operator=(const GstreamerMci&) = delete;

    std::uint32_t sendString(const char* command, char* reply, std::uint32_t replySize) override;
    bool errorString(std::uint32_t error, char* text, std::uint32_t textSize) override;

    // Splits a command into words; a quoted word may hold blanks. False when
    // a quote is not closed.
    static bool splitCommand(const char* command, std::vector<std::string>& words);

  private:
    enum class Kind { None, Cd, File };
    enum class TimeFormat { Milliseconds, Tmsf };
    struct Track {
        std::int64_t startNs = 0;
        std::int64_t lengthNs = 0;
    };

    std::uint32_t run(const std::vector<std::string>& words, std::string& reply);
    std::uint32_t open(const std::vector<std::string>& words);
    std::uint32_t openFile(const std::string& path);
    std::uint32_t openCd();
    std::uint32_t status(const std::vector<std::string>& words, std::string& reply);
    std::uint32_t play(const std::vector<std::string>& words);
    std::uint32_t stop();
    void closeDevice();
    bool waitForPaused();
    void pollBus();
    std::int64_t positionNs();
    std::int64_t lengthNs();
    int currentTrack(std::int64_t absoluteNs) const;

    std::mutex mutex_;
    Kind kind_ = Kind::None;
    TimeFormat timeFormat_ = TimeFormat::Milliseconds;
    std::string alias_;
    GstElement* pipeline_ = nullptr;
    std::vector<Track> tracks_;
    bool atEnd_ = false;
    bool failed_ = false;
};

}  // namespace zenlith
