/*
 * Builds 32 decoders of each kind up front, then for each frame fills a table of pointers to those
 * that fit its layer, mode and subbands. The table belongs to the set and the next select()
 * overwrites it.
 */
#include "mpegaudio/subband_decoder_set.h"

#include <utility>

namespace zenlith {

template <typename Kind>
SubbandDecoderSet::Row<Kind> SubbandDecoderSet::makeRow() {
    // Expands to Kind(0) through Kind(31), so the decoders need no default constructor.
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
        return Row<Kind>{Kind(static_cast<unsigned>(I))...};
    }(std::make_index_sequence<32>());
}

SubbandDecoderSet::SubbandDecoderSet()
    : layer1Single_(makeRow<Layer1SingleDecoder>()),
      layer1Pair_(makeRow<Layer1PairDecoder>()),
      layer1Intensity_(makeRow<Layer1IntensityDecoder>()),
      layer2Single_(makeRow<Layer2SingleDecoder>()),
      layer2Pair_(makeRow<Layer2PairDecoder>()),
      layer2Intensity_(makeRow<Layer2IntensityDecoder>()) {}

SubbandDecoder* const* SubbandDecoderSet::select(const FrameHeader& header) {
    const bool layer1 = header.layer == 1;
    // Entries from subbandCount on are not refreshed, so callers must stop there.
    for (unsigned sb = 0; sb < header.subbandCount && sb < 32; ++sb) {
        SubbandDecoder* decoder;
        if (header.mode == 3) {
            decoder = layer1 ? static_cast<SubbandDecoder*>(&layer1Single_[sb]) : &layer2Single_[sb];
        } else if (header.mode == 1 && sb >= header.intensityBound) {
            decoder = layer1 ? static_cast<SubbandDecoder*>(&layer1Intensity_[sb])
                             : &layer2Intensity_[sb];
        } else {
            decoder = layer1 ? static_cast<SubbandDecoder*>(&layer1Pair_[sb]) : &layer2Pair_[sb];
        }
        selected_[sb] = decoder;
    }
    return selected_.data();
}

}  // namespace zenlith
