#pragma once

#include "platform/message_box.h"
#include "playlist/playlist_problems.h"

namespace zenlith {

// A list's problems as the user sees them: a message box each, with the
// product's texts and captions; a refused entry asks whether to go on
// warning.
class PlaylistMessages final : public PlaylistProblems {
  public:
    explicit PlaylistMessages(MessageBoxService& messages) : messages_(messages) {}

    bool entryRefused(std::string_view path) override;
    void nestingTooDeep() override;
    void listUnreadable(std::string_view path) override;

  private:
    MessageBoxService& messages_;
};

}  // namespace zenlith
