#include "platform/linux/gstreamer/gstreamer_mci.h"

#include <gst/gst.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/os_file.h"

namespace zenlith {
namespace {

// How long an open may take to find out whether the medium plays.
constexpr GstClockTime kOpenTimeout = 10 * GST_SECOND;
constexpr std::int64_t kNsPerMs = 1000000;

struct ErrorText {
    std::uint32_t code;
    const char* text;
};

// Worded after MCI's own descriptions.
constexpr ErrorText kErrorTexts[] = {
    {Mci::kUnrecognizedKeyword, "The driver cannot recognize the specified command parameter."},
    {Mci::kUnrecognizedCommand, "The driver cannot recognize the specified command."},
    {Mci::kHardware,
     "There is a problem with your media device. Make sure it is working correctly or contact "
     "the device manufacturer."},
    {Mci::kInvalidDeviceName, "The specified device is not open or is not recognized by MCI."},
    {Mci::kDeviceOpen,
     "The device name is already being used as an alias by this application. Use a unique "
     "alias."},
    {Mci::kCannotLoadDriver,
     "There is an undetectable problem in loading the specified device driver."},
    {Mci::kMissingParameter, "The specified command requires a parameter. Please supply one."},
    {Mci::kUnsupportedFunction,
     "The MCI device you are using does not support the specified command."},
    {Mci::kFileNotFound,
     "Cannot find the specified file. Make sure the path and filename are correct."},
    {Mci::kDeviceNotReady, "The device is not ready."},
    {Mci::kOutOfRange, "The specified parameter is out of range for the specified command."},
    {Mci::kDuplicateAlias,
     "The specified alias is already being used in this application. Use a unique alias."},
    {Mci::kBadTimeFormat, "The specified value for the time format is invalid."},
    {Mci::kNoClosingQuote,
     "A closing quotation mark is missing from the parameter value. Please supply one."},
    {Mci::kInvalidFile,
     "The specified file cannot be played on the specified MCI device. The file may be "
     "corrupt, not in the correct format, or no file handler available for this format."},
    {Mci::kExtraCharacters, "You must enclose a string containing spaces in quotation marks."},
};

void initGstreamer() {
    static std::once_flag once;
    std::call_once(once, [] { gst_init(nullptr, nullptr); });
}

bool equalNoCase(const std::string& a, const char* b) {
    return ::strcasecmp(a.c_str(), b) == 0;
}

// Drops the words that change nothing here: "wait" (every command waits)
// and "notify" (there is no window to notify).
std::vector<std::string> meaningful(const std::vector<std::string>& words) {
    std::vector<std::string> kept;
    for (const std::string& word : words) {
        if (!equalNoCase(word, "wait") && !equalNoCase(word, "notify")) kept.push_back(word);
    }
    return kept;
}

bool parseNumber(const std::string& text, std::int64_t& value) {
    if (text.empty()) return false;
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 10);
    return end != nullptr && *end == '\0' && value >= 0;
}

GstElement* makeAudioSink() {
    const char* description = std::getenv(GstreamerMci::kSinkVariable);
    if (description == nullptr || description[0] == '\0') description = "autoaudiosink";
    GError* error = nullptr;
    GstElement* sink = gst_parse_bin_from_description(description, TRUE, &error);
    if (error != nullptr) g_error_free(error);
    return sink;
}

}  // namespace

GstreamerMci::GstreamerMci() {
    initGstreamer();
}

GstreamerMci::~GstreamerMci() {
    closeDevice();
}

bool GstreamerMci::splitCommand(const char* command, std::vector<std::string>& words) {
    words.clear();
    const char* p = command != nullptr ? command : "";
    for (;;) {
        while (*p == ' ' || *p == '\t') ++p;
        if (*p == '\0') return true;
        std::string word;
        if (*p == '"') {
            const char* close = std::strchr(p + 1, '"');
            if (close == nullptr) return false;
            word.assign(p + 1, close);
            p = close + 1;
        } else {
            while (*p != '\0' && *p != ' ' && *p != '\t') word.push_back(*p++);
        }
        words.push_back(std::move(word));
    }
}

std::uint32_t GstreamerMci::sendString(const char* command, char* reply, std::uint32_t replySize) {
    std::vector<std::string> words;
    std::string answer;
    std::uint32_t result = kNoClosingQuote;
    if (splitCommand(command, words)) {
        const std::lock_guard lock(mutex_);
        result = run(meaningful(words), answer);
    }
    if (reply != nullptr && replySize > 0) {
        const std::size_t n = answer.size() < replySize - 1 ? answer.size() : replySize - 1;
        std::memcpy(reply, answer.data(), n);
        reply[n] = '\0';
    }
    return result;
}

bool GstreamerMci::errorString(std::uint32_t error, char* text, std::uint32_t textSize) {
    for (const ErrorText& entry : kErrorTexts) {
        if (entry.code != error) continue;
        if (text != nullptr && textSize > 0) std::snprintf(text, textSize, "%s", entry.text);
        return true;
    }
    if (text != nullptr && textSize > 0) {
        std::snprintf(text, textSize, "Unknown problem while loading the specified device driver.");
    }
    return false;
}

std::uint32_t GstreamerMci::run(const std::vector<std::string>& words, std::string& reply) {
    if (words.empty()) return kUnrecognizedCommand;
    const std::string& verb = words[0];
    if (equalNoCase(verb, "open")) return open(words);
    bool known = false;
    for (const char* name : {"close", "set", "status", "play", "stop"}) {
        if (equalNoCase(verb, name)) known = true;
    }
    if (!known) return kUnrecognizedCommand;
    if (words.size() < 2) return kMissingParameter;
    if (kind_ == Kind::None || !equalNoCase(words[1], alias_.c_str())) return kInvalidDeviceName;
    if (equalNoCase(verb, "close")) {
        if (words.size() > 2) return kUnrecognizedKeyword;
        closeDevice();
        return kNoError;
    }
    if (equalNoCase(verb, "set")) {
        if (words.size() != 5 || !equalNoCase(words[2], "time") ||
            !equalNoCase(words[3], "format")) {
            return kUnrecognizedKeyword;
        }
        if (equalNoCase(words[4], "ms") || equalNoCase(words[4], "milliseconds")) {
            timeFormat_ = TimeFormat::Milliseconds;
        } else if (equalNoCase(words[4], "tmsf") && kind_ == Kind::Cd) {
            timeFormat_ = TimeFormat::Tmsf;
        } else {
            return kBadTimeFormat;
        }
        return kNoError;
    }
    if (equalNoCase(verb, "status")) return status(words, reply);
    if (equalNoCase(verb, "play")) return play(words);
    if (equalNoCase(verb, "stop")) {
        if (words.size() > 2) return kUnrecognizedKeyword;
        return stop();
    }
    return kUnrecognizedCommand;
}

std::uint32_t GstreamerMci::open(const std::vector<std::string>& words) {
    if (words.size() < 2) return kMissingParameter;
    std::string alias;
    for (std::size_t i = 2; i < words.size(); ++i) {
        if (equalNoCase(words[i], "alias") && i + 1 < words.size()) {
            alias = words[++i];
        } else if (!equalNoCase(words[i], "shareable")) {
            return kUnrecognizedKeyword;
        }
    }
    if (alias.empty()) alias = words[1];
    if (kind_ != Kind::None)
        return equalNoCase(alias, alias_.c_str()) ? kDuplicateAlias : kDeviceOpen;
    const std::uint32_t result = equalNoCase(words[1], "cdaudio") ? openCd() : openFile(words[1]);
    if (result == kNoError) {
        alias_ = alias;
        timeFormat_ = TimeFormat::Milliseconds;
        atEnd_ = false;
        failed_ = false;
    }
    return result;
}

std::uint32_t GstreamerMci::openFile(const std::string& path) {
    if (os::fileKind(path.c_str()) != os::FileKind::File) return kFileNotFound;
    GstElement* playbin = gst_element_factory_make("playbin", nullptr);
    if (playbin == nullptr) return kCannotLoadDriver;
    gchar* uri = gst_filename_to_uri(path.c_str(), nullptr);
    if (uri == nullptr) {
        gst_object_unref(playbin);
        return kFileNotFound;
    }
    constexpr guint kPlayAudioOnly = 0x2;  // GST_PLAY_FLAG_AUDIO
    g_object_set(playbin, "uri", uri, "flags", kPlayAudioOnly, nullptr);
    g_free(uri);
    if (GstElement* sink = makeAudioSink()) g_object_set(playbin, "audio-sink", sink, nullptr);
    pipeline_ = playbin;
    kind_ = Kind::File;
    if (!waitForPaused()) {
        closeDevice();
        return kInvalidFile;
    }
    return kNoError;
}

std::uint32_t GstreamerMci::openCd() {
    GError* error = nullptr;
    GstElement* source = gst_element_make_from_uri(GST_URI_SRC, "cdda://1", nullptr, &error);
    if (error != nullptr) g_error_free(error);
    if (source == nullptr) return kCannotLoadDriver;
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* convert = gst_element_factory_make("audioconvert", nullptr);
    GstElement* resample = gst_element_factory_make("audioresample", nullptr);
    GstElement* sink = makeAudioSink();
    if (convert == nullptr || resample == nullptr || sink == nullptr) {
        for (GstElement* element : {source, convert, resample, sink}) {
            if (element != nullptr) gst_object_unref(element);
        }
        gst_object_unref(pipeline);
        return kCannotLoadDriver;
    }
    gst_bin_add_many(GST_BIN(pipeline), source, convert, resample, sink, nullptr);
    gst_element_link_many(source, convert, resample, sink, nullptr);
    pipeline_ = pipeline;
    kind_ = Kind::Cd;
    tracks_.clear();
    if (!waitForPaused()) {
        closeDevice();
        return kDeviceNotReady;
    }
    if (tracks_.empty()) {
        closeDevice();
        return kDeviceNotReady;
    }
    return kNoError;
}

bool GstreamerMci::waitForPaused() {
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        return false;
    }
    GstState state = GST_STATE_NULL;
    if (gst_element_get_state(pipeline_, &state, nullptr, kOpenTimeout) ==
            GST_STATE_CHANGE_FAILURE ||
        state != GST_STATE_PAUSED) {
        return false;
    }
    pollBus();
    return !failed_;
}

void GstreamerMci::pollBus() {
    GstBus* bus = gst_element_get_bus(pipeline_);
    while (GstMessage* message = gst_bus_pop(bus)) {
        switch (GST_MESSAGE_TYPE(message)) {
            case GST_MESSAGE_EOS:
                atEnd_ = true;
                break;
            case GST_MESSAGE_ERROR:
                failed_ = true;
                break;
            case GST_MESSAGE_TOC: {
                // The cdda source announces the disc's contents once it is paused.
                GstToc* toc = nullptr;
                gst_message_parse_toc(message, &toc, nullptr);
                if (toc != nullptr && kind_ == Kind::Cd) {
                    tracks_.clear();
                    for (GList* item = gst_toc_get_entries(toc); item != nullptr;
                         item = item->next) {
                        gint64 start = 0;
                        gint64 stop = 0;
                        gst_toc_entry_get_start_stop_times(static_cast<GstTocEntry*>(item->data),
                                                           &start, &stop);
                        tracks_.push_back({start, stop > start ? stop - start : 0});
                    }
                }
                if (toc != nullptr) gst_toc_unref(toc);
                break;
            }
            default:
                break;
        }
        gst_message_unref(message);
    }
    gst_object_unref(bus);
}

std::int64_t GstreamerMci::lengthNs() {
    gint64 length = 0;
    if (kind_ == Kind::Cd) {
        if (!tracks_.empty()) length = tracks_.back().startNs + tracks_.back().lengthNs;
        return length;
    }
    if (!gst_element_query_duration(pipeline_, GST_FORMAT_TIME, &length)) return 0;
    return length;
}

std::int64_t GstreamerMci::positionNs() {
    pollBus();
    if (atEnd_ && kind_ == Kind::File) return lengthNs();
    gint64 position = 0;
    if (!gst_element_query_position(pipeline_, GST_FORMAT_TIME, &position)) return 0;
    return position;
}

int GstreamerMci::currentTrack(std::int64_t absoluteNs) const {
    int track = 0;
    for (std::size_t i = 0; i < tracks_.size(); ++i) {
        if (absoluteNs >= tracks_[i].startNs) track = static_cast<int>(i);
    }
    return track;
}

std::uint32_t GstreamerMci::status(const std::vector<std::string>& words, std::string& reply) {
    char text[64];
    if (words.size() >= 3 && equalNoCase(words[2], "length")) {
        std::int64_t length = lengthNs();
        if (words.size() == 5 && equalNoCase(words[3], "track")) {
            std::int64_t track = 0;
            if (!parseNumber(words[4], track)) return kBadTimeFormat;
            if (kind_ != Kind::Cd) return kUnsupportedFunction;
            if (track < 1 || track > static_cast<std::int64_t>(tracks_.size())) return kOutOfRange;
            length = tracks_[static_cast<std::size_t>(track - 1)].lengthNs;
        } else if (words.size() != 3) {
            return kUnrecognizedKeyword;
        }
        std::snprintf(text, sizeof text, "%lld", static_cast<long long>(length / kNsPerMs));
        reply = text;
        return kNoError;
    }
    if (words.size() == 5 && equalNoCase(words[2], "number") && equalNoCase(words[3], "of") &&
        equalNoCase(words[4], "tracks")) {
        reply = std::to_string(kind_ == Kind::Cd ? tracks_.size() : 1u);
        return kNoError;
    }
    if (words.size() == 3 && equalNoCase(words[2], "position")) {
        const std::int64_t position = positionNs();
        if (kind_ == Kind::Cd && timeFormat_ == TimeFormat::Tmsf) {
            // The cdda source counts from the start of the disc.
            const int track = currentTrack(position);
            const std::int64_t within = position - tracks_[static_cast<std::size_t>(track)].startNs;
            const long long frames = within * 75 / GST_SECOND;  // CD frames of 1/75 s
            std::snprintf(text, sizeof text, "%02d:%02lld:%02lld:%02lld", track + 1,
                          frames / 75 / 60 % 100, frames / 75 % 60, frames % 75);
        } else {
            std::snprintf(text, sizeof text, "%lld", static_cast<long long>(position / kNsPerMs));
        }
        reply = text;
        return kNoError;
    }
    if (words.size() == 3 && equalNoCase(words[2], "mode")) {
        pollBus();
        GstState state = GST_STATE_NULL;
        gst_element_get_state(pipeline_, &state, nullptr, 0);
        reply = state == GST_STATE_PLAYING && !atEnd_ ? "playing" : "stopped";
        return kNoError;
    }
    return kUnrecognizedKeyword;
}

std::uint32_t GstreamerMci::play(const std::vector<std::string>& words) {
    std::int64_t fromNs = -1;
    for (std::size_t i = 2; i < words.size(); ++i) {
        std::int64_t value = 0;
        if ((equalNoCase(words[i], "from") || equalNoCase(words[i], "to")) &&
            i + 1 < words.size()) {
            if (!parseNumber(words[i + 1], value)) return kBadTimeFormat;
            if (equalNoCase(words[i], "from")) {
                if (kind_ == Kind::Cd && timeFormat_ == TimeFormat::Tmsf) {
                    if (value < 1 || value > static_cast<std::int64_t>(tracks_.size())) {
                        return kOutOfRange;
                    }
                    fromNs = tracks_[static_cast<std::size_t>(value - 1)].startNs;
                } else {
                    fromNs = value * kNsPerMs;
                }
            }
            // The end of a range is watched by the caller, who polls the position.
            ++i;
        } else {
            return kUnrecognizedKeyword;
        }
    }
    if (fromNs >= 0) {
        gst_element_seek_simple(
            pipeline_, GST_FORMAT_TIME,
            static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE), fromNs);
        atEnd_ = false;
    }
    if (gst_element_set_state(pipeline_, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        return kHardware;
    }
    return kNoError;
}

std::uint32_t GstreamerMci::stop() {
    if (gst_element_set_state(pipeline_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE) {
        return kHardware;
    }
    return kNoError;
}

void GstreamerMci::closeDevice() {
    if (pipeline_ != nullptr) {
        gst_element_set_state(pipeline_, GST_STATE_NULL);
        gst_object_unref(pipeline_);
        pipeline_ = nullptr;
    }
    kind_ = Kind::None;
    alias_.clear();
    tracks_.clear();
}

}  // namespace zenlith
