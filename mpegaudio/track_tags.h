#pragma once

#include <string>
#include <string_view>

#include "mpegaudio/byte_source.h"

namespace zenlith {

// What the tags of a music file say it is, in UTF-8; empty where they do
// not say.
struct TrackTags {
    std::string artist;
    std::string title;
};

// Reads the artist and the title from the tags that taggers and encoders
// write around MPEG audio: ID3v2 (2.2, 2.3 and 2.4, at the start or
// appended with a footer; text in ISO-8859-1, UTF-16 with a byte order
// mark, UTF-16BE or UTF-8; unsynchronised tags and frames), APEv2 and
// ID3v1, in that order of trust: each field from the first tag that has it.
// Damaged or cut tags give what can be read of them; the source is read
// within its size only.
TrackTags readTrackTags(ByteSource& source);

// How a track is named to the user: "Artist - Title" from its tags, the
// title alone, or else the file name of path (what follows its last / or \).
std::string trackName(const TrackTags& tags, std::string_view path);

// The name of the track in the file at path, from its tags; the file name
// when it has none or does not open.
std::string trackNameOfFile(const char* path);

}  // namespace zenlith
