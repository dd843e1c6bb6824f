#pragma once

#include <windows.h>
// shellapi.h needs the declarations of windows.h first.
#include <shellapi.h>

#include <array>
#include <vector>

#include "app/win32/win32_icon_cache.h"
#include "playlist/playlist_editor.h"

namespace zenlith {

// The playlist editor on Win32: the panel (template 153) inside the
// explorer-style open dialog "Edit Playlist", whose browser picks the files.
// The list view shows the editor's rows and reports the selection back;
// every command is the editor's.
class Win32PlaylistEditorDialog {
  public:
    explicit Win32PlaylistEditorDialog(PlaylistEditor& editor) : editor_(editor) {}
    Win32PlaylistEditorDialog(const Win32PlaylistEditorDialog&) = delete;
    Win32PlaylistEditorDialog& operator=(const Win32PlaylistEditorDialog&) = delete;

    // Shows the dialog modally, owned by the settings dialog.
    void run(HWND owner);

  private:
    static UINT_PTR CALLBACK hook(HWND panel, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK listProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR CALLBACK propertiesProcedure(HWND dialog, UINT message, WPARAM wParam,
                                                LPARAM lParam);

    void initialize(HWND panel);
    void finish();
    // The list view's selection into the editor.
    void readSelection();
    // The editor's rows, selection and buttons into the controls.
    void showRows(bool moved);
    void afterCommand(bool moved);
    void command(int id);
    void listKey(int key);
    void dropFiles(HDROP drop);
    void editProperties();
    void takeFileNames();

    PlaylistEditor& editor_;
    Win32IconCache icons_;
    std::vector<wchar_t> fileNames_;
    std::array<wchar_t, MAX_PATH> fileTitle_{};
    HWND panel_ = nullptr;
    HWND list_ = nullptr;
    WNDPROC listDefault_ = nullptr;
};

}  // namespace zenlith
