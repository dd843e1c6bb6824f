// zenlith-test-driver.exe: drives the saver's windows from another process
// under Wine, as a user (or another program) would, and prints what it sees.
//
//   zenlith-test-driver wait-dialog CAPTION SECONDS OPERATION...
//     finds the top-level dialog with the caption, then runs the operations:
//       state            prints "ID=0|1" for the dialog's check and radio
//                        buttons and "ID=TEXT" for its drop-down lists
//       click ID         a mouse click on the button (BM_CLICK)
//       select ID INDEX  picks an item of a drop-down list, as the user does
//       text             prints the static texts (a message box's message)
//       press ID         a click on a push button that may end the dialog
//       set-text ID TEXT a control's text (an edit field or a combo box)
//       count ID         prints the number of rows of a list view
//       list             prints "ID CLASS TEXT" for every control
//       key ID VK        a key pressed in the control (WM_KEYDOWN, posted)
//       sleep MS         waits, for the dialog to act on what came before
//     Controls are found by id among all of the dialog's descendants, so
//     that a panel inside a common dialog is reached too.
//   zenlith-test-driver post-close CLASS TITLE
//     posts WM_CLOSE to the window, as another program could
//   zenlith-test-driver sync CLASS TITLE
//     returns once the window's thread has handled every message posted to
//     it before; fails when the window is gone
//   zenlith-test-driver wait-input CLASS TITLE SECONDS
//     prints "ready", then waits until the next keyboard or mouse input has
//     reached the system (an X event that the window's thread took in) and
//     until that thread has handled what came with it
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

HWND waitForWindow(const char* className, const char* title, int seconds) {
    for (int waited = 0; waited < seconds * 10; ++waited) {
        HWND window = FindWindowA(className, title);
        if (window != nullptr && IsWindowVisible(window) && IsWindowEnabled(window)) {
            // Let the owner finish what it does right after showing it.
            Sleep(200);
            return window;
        }
        Sleep(100);
    }
    return nullptr;
}

struct Listing {
    bool texts;  // static texts instead of the control states
    bool all;    // every control with its class
};

struct Search {
    int id;
    HWND found;
};

BOOL CALLBACK matchId(HWND control, LPARAM parameter) {
    auto* search = reinterpret_cast<Search*>(parameter);
    if (GetDlgCtrlID(control) != search->id || !IsWindowVisible(control)) return TRUE;
    search->found = control;
    return FALSE;
}

// The first visible descendant with the id.
HWND findControl(HWND dialog, int id) {
    HWND direct = GetDlgItem(dialog, id);
    if (direct != nullptr && IsWindowVisible(direct)) return direct;
    Search search{id, nullptr};
    EnumChildWindows(dialog, &matchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL CALLBACK printControl(HWND control, LPARAM parameter) {
    const auto* listing = reinterpret_cast<const Listing*>(parameter);
    char className[64] = {};
    GetClassNameA(control, className, sizeof className);
    const int id = GetDlgCtrlID(control);
    if (listing->all) {
        char text[256] = {};
        GetWindowTextA(control, text, sizeof text);
        std::printf("%d %s %s\n", id, className, text);
        return TRUE;
    }
    if (listing->texts) {
        if (lstrcmpiA(className, "Static") == 0) {
            char text[1024] = {};
            GetWindowTextA(control, text, sizeof text);
            if (text[0] != '\0') std::printf("%s\n", text);
        }
        return TRUE;
    }
    if (lstrcmpiA(className, "Button") == 0) {
        const LONG style = GetWindowLongA(control, GWL_STYLE) & BS_TYPEMASK;
        if (style == BS_AUTOCHECKBOX || style == BS_AUTORADIOBUTTON || style == BS_CHECKBOX ||
            style == BS_RADIOBUTTON) {
            const LRESULT state = SendMessageA(control, BM_GETCHECK, 0, 0);
            std::printf("%d=%d\n", id, state == BST_CHECKED ? 1 : 0);
        }
    } else if (lstrcmpiA(className, "ComboBox") == 0) {
        // The item's text as UTF-16: Wine carries that form of the message
        // across processes intact.
        const LRESULT item = SendMessageW(control, CB_GETCURSEL, 0, 0);
        wchar_t wide[64] = {};
        char text[64] = {};
        if (item != CB_ERR &&
            SendMessageW(control, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) < 63) {
            SendMessageW(control, CB_GETLBTEXT, static_cast<WPARAM>(item),
                         reinterpret_cast<LPARAM>(wide));
            WideCharToMultiByte(CP_ACP, 0, wide, -1, text, sizeof text, nullptr, nullptr);
        }
        std::printf("%d=%s\n", id, text);
    }
    return TRUE;
}

int driveDialog(int argc, char** argv) {
    if (argc < 4) return 2;
    HWND dialog = waitForWindow("#32770", argv[2], std::atoi(argv[3]));
    if (dialog == nullptr) {
        std::fprintf(stderr, "no dialog \"%s\"\n", argv[2]);
        return 1;
    }
    for (int i = 4; i < argc; ++i) {
        const std::string operation = argv[i];
        if (operation == "state" || operation == "text" || operation == "list") {
            Listing listing{operation == "text", operation == "list"};
            EnumChildWindows(dialog, &printControl, reinterpret_cast<LPARAM>(&listing));
        } else if ((operation == "click" || operation == "press") && i + 1 < argc) {
            HWND button = findControl(dialog, std::atoi(argv[++i]));
            if (button == nullptr) return 1;
            if (operation == "press") {
                // The dialog may end inside the click: do not wait for it.
                PostMessageA(button, BM_CLICK, 0, 0);
            } else {
                SendMessageA(button, BM_CLICK, 0, 0);
            }
        } else if (operation == "set-text" && i + 2 < argc) {
            HWND control = findControl(dialog, std::atoi(argv[i + 1]));
            if (control == nullptr) return 1;
            SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[i + 2]));
            i += 2;
        } else if (operation == "count" && i + 1 < argc) {
            HWND control = findControl(dialog, std::atoi(argv[++i]));
            if (control == nullptr) return 1;
            std::printf("%d\n",
                        static_cast<int>(SendMessageA(control, 0x1004, 0, 0)));  // LVM_GETITEMCOUNT
        } else if (operation == "key" && i + 2 < argc) {
            HWND control = findControl(dialog, std::atoi(argv[++i]));
            if (control == nullptr) return 1;
            PostMessageA(control, WM_KEYDOWN, static_cast<WPARAM>(std::atoi(argv[++i])), 1);
        } else if (operation == "sleep" && i + 1 < argc) {
            Sleep(static_cast<DWORD>(std::atoi(argv[++i])));
        } else if (operation == "select" && i + 2 < argc) {
            const int id = std::atoi(argv[++i]);
            const int item = std::atoi(argv[++i]);
            SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
        } else {
            std::fprintf(stderr, "unknown operation %s\n", operation.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}

int postClose(int argc, char** argv) {
    if (argc < 4) return 2;
    HWND window = waitForWindow(argv[2], argv[3], 30);
    if (window == nullptr) return 1;
    return PostMessageA(window, WM_CLOSE, 0, 0) ? 0 : 1;
}

// Two round trips of a sent message: the first is handled before the
// thread's next posted message, the second after it (sent messages come
// first in each look at the queue).
bool handledSoFar(HWND window) {
    for (int trip = 0; trip < 2; ++trip) {
        DWORD_PTR result = 0;
        if (!SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_NORMAL, 30000, &result)) return false;
    }
    return true;
}

int syncWindow(int argc, char** argv) {
    if (argc < 4) return 2;
    HWND window = FindWindowA(argv[2], argv[3]);
    return window != nullptr && handledSoFar(window) ? 0 : 1;
}

int waitInput(int argc, char** argv) {
    if (argc < 5) return 2;
    HWND window = FindWindowA(argv[2], argv[3]);
    if (window == nullptr) return 1;
    LASTINPUTINFO before{sizeof(LASTINPUTINFO), 0};
    if (!GetLastInputInfo(&before)) return 1;
    std::printf("ready\n");
    std::fflush(stdout);
    const DWORD limit = GetTickCount() + static_cast<DWORD>(std::atoi(argv[4])) * 1000u;
    for (;;) {
        LASTINPUTINFO now{sizeof(LASTINPUTINFO), 0};
        if (GetLastInputInfo(&now) && now.dwTime != before.dwTime) break;
        if (static_cast<LONG>(GetTickCount() - limit) > 0) {
            std::fprintf(stderr, "no input arrived\n");
            return 1;
        }
        Sleep(10);
    }
    return handledSoFar(window) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc >= 2 && std::strcmp(argv[1], "wait-dialog") == 0) return driveDialog(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "post-close") == 0) return postClose(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "sync") == 0) return syncWindow(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "wait-input") == 0) return waitInput(argc, argv);
    std::fprintf(stderr,
                 "usage: zenlith-test-driver wait-dialog CAPTION SECONDS OP... | "
                 "post-close CLASS TITLE | sync CLASS TITLE | wait-input CLASS TITLE SECONDS\n");
    return 2;
}
