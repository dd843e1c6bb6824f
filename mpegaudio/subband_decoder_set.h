#pragma once

#include <array>

#include "mpegaudio/frame_header.h"
#include "mpegaudio/layer1_intensity_decoder.h"
#include "mpegaudio/layer1_pair_decoder.h"
#include "mpegaudio/layer1_single_decoder.h"
#include "mpegaudio/layer2_intensity_decoder.h"
#include "mpegaudio/layer2_pair_decoder.h"
#include "mpegaudio/layer2_single_decoder.h"
#include "mpegaudio/subband_decoder.h"

namespace zenlith {

// Every subband decoder a Layer I or II frame can need, made once per file:
// each frame picks the kind for each of its subbands, so that no frame
// allocates.
class SubbandDecoderSet {
public:
    SubbandDecoderSet();

    // The decoders for the frame in header, subbands 0..subbandCount - 1.
    SubbandDecoder* const* select(const FrameHeader& header);

private:
    template <typename Kind>
    using Row = std::array<Kind, 32>;
    template <typename Kind>
    static Row<Kind> makeRow();

    Row<Layer1SingleDecoder> layer1Single_;
    Row<Layer1PairDecoder> layer1Pair_;
    Row<Layer1IntensityDecoder> layer1Intensity_;
    Row<Layer2SingleDecoder> layer2Single_;
    Row<Layer2PairDecoder> layer2Pair_;
    Row<Layer2IntensityDecoder> layer2Intensity_;
    std::array<SubbandDecoder*, 32> selected_{};
};

}  // namespace zenlith
