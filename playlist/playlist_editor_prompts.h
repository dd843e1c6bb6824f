#pragma once

#include "platform/window_handle.h"
#include "playlist/playlist_save_flow.h"

namespace zenlith {

// What the playlist editor asks and tells its user, in the editor's words;
// whoever owns the user's attention decides how (a message box, a line on a
// terminal).
class PlaylistEditorPrompts {
  public:
    // Key C with entries in the list: true deletes them all.
    virtual bool confirmDeleteAll() = 0;
    // How Save List ended; owner is the panel that ran it.
    virtual void listSaved(ListSaveOutcome outcome, WindowHandle owner) = 0;

  protected:
    ~PlaylistEditorPrompts() = default;
};

}  // namespace zenlith
