#pragma once

#include <cstdint>
#include <string_view>

namespace zenlith {

// Track numbers as text: up to seven digits and the NUL.
using TrackText = char[8];

// Whether MCI plays the path (its ending names a medium MCI understands).
bool isMciMedia(std::string_view path);
// Whether the path names an audio CD track ("...CDA").
bool isCdTrack(std::string_view path);
// The track number N of "Track<N>.cda" into startText, N + 1 into endText.
// -1, and both texts empty, when the number does not fit the texts.
std::int32_t cdTrackNumbers(std::string_view path, TrackText& startText, TrackText& endText);
// A CD position reply "TT:MM:SS:FF" in milliseconds, each frame counting as
// 10 ms; lengthMs when the reply names another track than startText.
std::int32_t cdPositionMs(std::string_view reply, const TrackText& startText,
                          std::int32_t lengthMs);
// The leading decimal number of an MCI reply; 0 when there is none.
std::int32_t replyNumber(std::string_view reply);

}  // namespace zenlith
