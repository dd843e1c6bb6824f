#pragma once

#include <string_view>

namespace zenlith {

// Who plays an entry, by what it is rather than by its name alone.
enum class EntryRoute {
    CdTrack,     // a track of the audio CD ("Track<N>.cda"), through the media layer
    Mpeg,        // the MPEG audio decoder
    MediaLayer,  // the system's media layer (GStreamer, MCI)
    // A file whose start names no container: its frames decide. The decoder
    // takes it when it finds MPEG audio in it, else the media layer.
    Frames,
};

// Looks at the path and, for a regular file, its first bytes (past an ID3v2
// tag): a container the media layer plays (RIFF, Ogg, FLAC, MP4, ASF,
// Matroska, MIDI, AIFF, AU, MPEG program and transport streams, AAC in ADTS,
// ...) goes there whatever the name. What cannot be looked into (missing,
// a folder, a device, a pipe) goes where its name says, which then tells
// the user why it does not play. Never blocks: a pipe is not opened.
EntryRoute routeEntry(const char* path);

// Whether the name is an MPEG audio file's (.mp1, .mp2, .mp3, .mpa): one
// without frames is a broken MPEG file, not another format.
bool hasMpegAudioName(std::string_view path);

}  // namespace zenlith
