#pragma once

namespace zenlith {

// Which decoded channels are output.
enum class ChannelSelection { Both, FirstOnly };

}  // namespace zenlith
