#pragma once

#include "platform/media_player.h"

namespace zenlith {

// The media layer of Linux: GStreamer. A file plays through playbin, its
// audio only, in any format the installed plug-ins decode; a CD track
// through the cdda source. The audio goes to the element description in
// ZENLITH_MCI_AUDIO_SINK (default "autoaudiosink").
class GstreamerMediaLayer final : public MediaLayer {
  public:
    static constexpr const char* kSinkVariable = "ZENLITH_MCI_AUDIO_SINK";

    GstreamerMediaLayer();
    std::unique_ptr<MediaPlayer> newPlayer() override;
};

}  // namespace zenlith
