#pragma once

#include <cstdint>

#include "mpegaudio/byte_source.h"

namespace zenlith {

// The stretch of a file that may hold audio: [start, end) in bytes, and
// where the tags that may name the track lie (-1: none).
struct AudioRegion {
    std::int64_t start = 0;
    std::int64_t end = 0;
    std::int64_t id3v2 = -1;          // the first ID3v2 tag at the start
    std::int64_t appendedId3v2 = -1;  // an ID3v2 tag with a footer at the end
    std::int64_t apeFooter = -1;      // the 32-byte footer of an APEv2 tag
    std::int64_t id3v1 = -1;
};

// Finds the audio between the tags that taggers put around it: ID3v2 tags
// at the start (several in a row, each skipped by its stated size), and at
// the end ID3v1, Lyrics3v2, APEv2 and ID3v2 with a footer, in any order. A
// tag that claims more bytes than the file has is not trusted: the search
// for frames goes through its content like through junk.
AudioRegion findAudioRegion(ByteSource& source);

}  // namespace zenlith
