#pragma once

#include "platform/message_box.h"
#include "playlist/playlist_editor_prompts.h"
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

// The editor's question and Save List's outcome as message boxes: the
// question without an owner window, the outcome owned by the panel; a
// cancelled save says nothing.
class PlaylistEditorMessages final : public PlaylistEditorPrompts {
  public:
    explicit PlaylistEditorMessages(MessageBoxService& messages) : messages_(messages) {}

    bool confirmDeleteAll() override;
    void listSaved(ListSaveOutcome outcome, WindowHandle owner) override;

  private:
    MessageBoxService& messages_;
};

}  // namespace zenlith
