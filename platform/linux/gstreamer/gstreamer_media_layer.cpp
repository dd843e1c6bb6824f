#include "platform/linux/gstreamer/gstreamer_media_layer.h"

#include <gst/gst.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/os_file.h"

namespace zenlith {
namespace {

// How long an open may take to find out whether the medium plays.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
constexpr std::int64_t kNsPerMs = 1000000;

constexpr const char* kCannotPlay = "No plug-in of the media layer plays it.";
constexpr const char* kTooSlow = "The media layer did not open it in time.";

MediaError failure(MediaStep step, MediaFault fault, std::string text) {
    return {step, fault, std::move(text)};
}

GstElement* makeAudioSink() {
    const char* description = std::getenv(GstreamerMediaLayer::kSinkVariable);
    if (description == nullptr || description[0] == '\0') description = "autoaudiosink";
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (error != nullptr) g_error_free(error);
    return sink;
}

// A pipeline of one medium, owned from open to destruction, driven from
// one thread.
class GstreamerMediaPlayer final : public MediaPlayer {
  public:
    GstreamerMediaPlayer() = default;
    ~GstreamerMediaPlayer() override { close(); }
    GstreamerMediaPlayer(const GstreamerMediaPlayer&) = delete;
    GstreamerMediaPlayer& operator=(const GstreamerMediaPlayer&) = delete;

    MediaError openFile(std::string_view path) override;
    MediaError openCdTrack(std::int32_t track) override;
    std::int32_t lengthMs() const override { return lengthMs_; }
    bool isLastTrack() const override { return isLastTrack_; }
    MediaError play() override;
    MediaError position(MediaPosition& where) override;
    MediaError stop(bool wait) override;

  private:
    MediaError openPlaybin(const std::string& name);
    // Paused with its first samples at hand: the medium is known to play.
    MediaError preroll(MediaFault fault);
    // Takes the bus's messages in: the end, an error (its text into
    // error), the disc's contents.
    void pollBus();
    void close();

    GstElement* pipeline_ = nullptr;
    std::int32_t lengthMs_ = 0;
    bool isLastTrack_ = false;
    bool ended_ = false;
    std::string error_;
    int trackCount_ = 0;
};

MediaError GstreamerMediaPlayer::openFile(std::string_view path) {
    close();
    const std::string name(path);
    // Named as the decoder names them, the path after the reason.
    switch (os::fileKind(name.c_str())) {
        case os::FileKind::Missing:
            return failure(MediaStep::Open, MediaFault::NotFound, "No such file: " + name);
        case os::FileKind::Directory:
            return failure(MediaStep::Open, MediaFault::NotAFile, "Is a folder: " + name);
        case os::FileKind::Other:
            return failure(MediaStep::Open, MediaFault::NotAFile, "Not a regular file: " + name);
        case os::FileKind::File:
            break;
    }
    MediaError error = openPlaybin(name);
    // GStreamer's own words say nothing of which file.
    if (error) error.text = name + ": " + error.text;
    return error;
}

MediaError GstreamerMediaPlayer::openPlaybin(const std::string& name) {
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (playbin == nullptr) return failure(MediaStep::Open, MediaFault::CannotPlay, kCannotPlay);
    pipeline_ = playbin;
    gchar* uri = gst_filename_to_uri(name.c_str(), nullptr);
    if (uri == nullptr) return failure(MediaStep::Open, MediaFault::NotFound, "No such file");
    constexpr guint kPlayAudioOnly = 0x2;  // GST_PLAY_FLAG_AUDIO
    g_object_set(playbin, "uri", uri, "flags", kPlayAudioOnly, nullptr);
    g_free(uri);
    if (GstElement* sink = makeAudioSink()) g_object_set(playbin, "audio-sink", sink, nullptr);
    if (MediaError e = preroll(MediaFault::CannotPlay)) return e;
    gint64 length = 0;
    if (gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length) && length > 0) {
        lengthMs_ = static_cast<std::int32_t>(length / kNsPerMs);
    }
    return {};
}

MediaError GstreamerMediaPlayer::openCdTrack(std::int32_t track) {
    close();
    if (track < 1) return failure(MediaStep::Open, MediaFault::OutOfRange, "No such track.");
    const std::string uri = "cdda://" + std::to_string(track);
    GError* error = nullptr;
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, uri.c_str(), nullptr, &error);
    if (error != nullptr) g_error_free(error);
    if (source == nullptr) {
        return failure(MediaStep::Open, MediaFault::CannotPlay, "No CD source is installed.");
    }
    pipeline_ = gst_pipeline_new(nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = makeAudioSink();
    for (GstElement* element : {source, convert, resample, sink}) {
        if (element != nullptr) gst_bin_add(GST_BIN(pipeline_), element);
    }
    if (convert == nullptr || resample == nullptr || sink == nullptr ||
        !gst_element_link_many(source, convert, resample, sink, nullptr)) {
        return failure(MediaStep::Open, MediaFault::CannotPlay, kCannotPlay);
    }
    if (MediaError e = preroll(MediaFault::NotReady)) return e;
    if (trackCount_ > 0 && track > trackCount_) {
        return failure(MediaStep::Length, MediaFault::OutOfRange, "The disc has no such track.");
    }
    isLastTrack_ = track == trackCount_;
    // The source plays one track: its duration is the track's.
    gint64 length = 0;
    if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length) || length <= 0) {
        return failure(MediaStep::Length, MediaFault::Failed, "The track's length is not known.");
    }
    lengthMs_ = static_cast<std::int32_t>(length / kNsPerMs);
    return {};
}

MediaError GstreamerMediaPlayer::preroll(MediaFault fault) {
    ended_ = false;
    error_.clear();
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE) {
        GstState state = GST_STATE_NULL;
        const GstStateChangeReturn result =
            gst_element_get_state(pipeline_, &state, nullptr, kOpenTimeout);
        pollBus();
        if (result == GST_STATE_CHANGE_ASYNC) return failure(MediaStep::Open, fault, kTooSlow);
        if (result != GST_STATE_CHANGE_FAILURE && state == GST_STATE_PAUSED && error_.empty()) {
            return {};
        }
    } else {
        pollBus();
    }
    return failure(MediaStep::Open, fault, error_.empty() ? kCannotPlay : error_);
}

void GstreamerMediaPlayer::pollBus() {
    GstBus* bus = gst_element_get_bus(pipeline_);
    while (GstMessage* message = gst_bus_pop(bus)) {
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_EOS:
                ended_ = true;
                break;
            case GST_MESSAGE_ERROR: {
                GError* error = nullptr;
                gst_message_parse_error(message, &error, nullptr);
                // The first error says why; what follows it is its echo.
                if (error_.empty()) {
                    error_ = error != nullptr && error->message != nullptr ? error->message
                                                                           : kCannotPlay;
                }
                if (error != nullptr) g_error_free(error);
                break;
            }
            case GST_MESSAGE_TOC: {
                // The cdda source announces the disc's contents once it is paused.
                GstToc* toc = nullptr;
                gst_message_parse_toc(message, &toc, nullptr);
                if (toc != nullptr) {
                    trackCount_ = static_cast<int>(g_list_length(gst_toc_get_entries(toc)));
                    gst_toc_unref(toc);
                }
                break;
            }
            default:
                break;
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
}

MediaError GstreamerMediaPlayer::play() {
    if (pipeline_ == nullptr) return failure(MediaStep::Play, MediaFault::Failed, kCannotPlay);
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        pollBus();
        return failure(MediaStep::Play, MediaFault::Failed, error_.empty() ? kCannotPlay : error_);
    }
    return {};
}

MediaError GstreamerMediaPlayer::position(MediaPosition& where) {
    where = {};
    if (pipeline_ == nullptr) return failure(MediaStep::Position, MediaFault::Failed, kCannotPlay);
    pollBus();
    if (!error_.empty()) return failure(MediaStep::Position, MediaFault::Failed, error_);
    where.ended = ended_;
    gint64 position = 0;
    if (ended_) {
        where.ms = lengthMs_;
    } else if (gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position)) {
        where.ms = static_cast<std::int32_t>(position / kNsPerMs);
    }
    return {};
}

MediaError GstreamerMediaPlayer::stop(bool wait) {
    if (pipeline_ == nullptr) return failure(MediaStep::Stop, MediaFault::Failed, kCannotPlay);
    const GstStateChangeReturn result = gst_element_set_state(pipeline_, GST_STATE_PAUSED);
    if (result == GST_STATE_CHANGE_FAILURE) {
        pollBus();
        return failure(MediaStep::Stop, MediaFault::Failed, error_.empty() ? kCannotPlay : error_);
    }
    if (wait && result == GST_STATE_CHANGE_ASYNC) {
        gst_element_get_state(pipeline_, nullptr, nullptr, kOpenTimeout);
    }
    return {};
}

void GstreamerMediaPlayer::close() {
    if (pipeline_ != nullptr) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
    lengthMs_ = 0;
    isLastTrack_ = false;
    trackCount_ = 0;
}

}  // namespace

GstreamerMediaLayer::GstreamerMediaLayer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

std::unique_ptr<MediaPlayer> GstreamerMediaLayer::newPlayer() {
    return std::make_unique<GstreamerMediaPlayer>();
}

}  // namespace zenlith
