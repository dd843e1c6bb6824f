#pragma once

#include <cstdint>
#include <string_view>

namespace zenlith {

// Whether text ends with ending, letters of either case alike (ASCII).
bool endsWithNoCase(std::string_view text, std::string_view ending);
// Whether the path's ending names a medium MCI understands (wave, MIDI,
// AIFF, AU, video): such an entry goes to the system's media layer even
// when there is no file to look into.
bool isMciMedia(std::string_view path);
// Whether the path names an audio CD track ("...CDA").
bool isCdTrack(std::string_view path);
// The track number N of "Track<N>.cda"; -1 when there is no number of at
// most seven digits there.
std::int32_t cdTrackNumber(std::string_view path);

}  // namespace zenlith
