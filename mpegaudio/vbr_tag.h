#pragma once

#include <cstdint>

namespace zenlith {

// What the encoder wrote into the first frame of a Layer III file in place of
// audio: a Xing or Info tag (LAME, with LAME's own extension), or VBRI.
struct VbrTag {
    // Audio frames of the file as the tag counts them, not the tag frame
    // itself; 0 when the tag does not say.
    std::uint32_t frames = 0;
    // From the LAME extension: samples the encoder put before the input and
    // after it, so that a player can give back exactly the input.
    bool hasEncoderDelay = false;
    std::uint32_t encoderDelay = 0;
    std::uint32_t encoderPadding = 0;
};

// Reads the tag of a Layer III frame (length bytes, header included). False
// when the frame is audio. With requireSilentSideInfo the side information
// must be all zero, as encoders write it: then a frame in mid-stream (files
// joined) is taken for a tag only when it would decode to silence anyway.
bool readVbrTag(const std::uint8_t* frame, std::uint32_t length, bool requireSilentSideInfo,
                VbrTag& tag);

}  // namespace zenlith
