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
//       rows ID          prints "TEXT|IMAGE|STATE" for every row of a list
//                        view (STATE: s selected, f focused, - neither)
//       pick ID ROW      selects just that row of a list view (-1: none)
//       focus-row ID ROW gives that row of a list view the focus mark
//       drop ID ROW PATHS  drops files ("|" between paths) on a row of a
//                        list view, or below its last row for ROW "end"
//       items ID         prints the items of a drop-down list
//       files            prints the names the open dialog's browser shows
//       rect             prints the dialog's rectangle on the screen:
//                        "LEFT TOP RIGHT BOTTOM"
//       placement        prints how far the dialog's centre is from its
//                        owner's, or from the work area's without an owner:
//                        "DX DY owner|screen"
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
//   zenlith-test-driver manifest FILE
//     prints the application manifest among FILE's resources
//   zenlith-test-driver host TITLE X Y WIDTH HEIGHT SECONDS
//     shows a window with a black client area of that size at X, Y (as the
//     system's preview monitor is), prints its handle in decimal and stays
//     until the window is closed or SECONDS pass
//   zenlith-test-driver wait-child TITLE SECONDS
//     waits until the host window has a child window; prints its size
//   zenlith-test-driver close-child TITLE
//     posts WM_CLOSE to the host window's child
//   zenlith-test-driver run SECONDS PROGRAM [ARGUMENT...]
//     starts PROGRAM (a Windows path; quoted on its command line) with the
//     arguments and waits at most SECONDS for it to end; prints "exit CODE"
//     with its exit code, or "timeout" after ending it when it runs on
//     longer
#include <windows.h>
// commctrl.h and shlobj.h need the declarations of windows.h first.
#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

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

// A page in the memory of the process that owns a window: list-view
// messages carry pointers, which the window's process reads and writes in
// its own address space.
class RemotePage {
  public:
    static constexpr SIZE_T kSize = 4096;

    explicit RemotePage(HWND window) {
        DWORD id = 0;
        GetWindowThreadProcessId(window, &id);
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
        if (process_ != nullptr) {
            base_ = static_cast<char*>(
                VirtualAllocEx(process_, nullptr, kSize, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        }
    }
    RemotePage(const RemotePage&) = delete;
    RemotePage& operator=(const RemotePage&) = delete;
    ~RemotePage() {
        if (base_ != nullptr && owned_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
        if (process_ != nullptr) CloseHandle(process_);
    }

    bool valid() const { return base_ != nullptr; }
    char* at(SIZE_T offset) const { return base_ + offset; }
    bool write(SIZE_T offset, const void* data, SIZE_T size) const {
        return WriteProcessMemory(process_, base_ + offset, data, size, nullptr) != FALSE;
    }
    bool read(SIZE_T offset, void* data, SIZE_T size) const {
        return ReadProcessMemory(process_, base_ + offset, data, size, nullptr) != FALSE;
    }
    // The page now belongs to the other process (a drop frees it there).
    void release() { owned_ = false; }

  private:
    HANDLE process_ = nullptr;
    char* base_ = nullptr;
    bool owned_ = true;
};

constexpr SIZE_T kTextOffset = 512;

std::string narrow(const wchar_t* text) {
    char buffer[1024] = {};
    WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer - 1, nullptr, nullptr);
    return buffer;
}

// "TEXT|IMAGE|STATE" of every row of a list view in another process; the
// state is "s" for selected and "f" for focused, or "-".
std::vector<std::string> listRows(HWND list) {
    std::vector<std::string> rows;
    RemotePage page(list);
    if (!page.valid()) return rows;
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int row = 0; row < count; ++row) {
        LVITEMW item{};
        item.mask = LVIF_TEXT | LVIF_IMAGE | LVIF_STATE;
        item.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        item.iItem = row;
        item.pszText = reinterpret_cast<wchar_t*>(page.at(kTextOffset));
        item.cchTextMax = static_cast<int>((RemotePage::kSize - kTextOffset) / sizeof(wchar_t));
        page.write(0, &item, sizeof item);
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(page.at(0)));
        page.read(0, &item, sizeof item);
        wchar_t text[1024] = {};
        page.read(kTextOffset, text, sizeof text - sizeof(wchar_t));
        std::string state;
        if ((item.state & LVIS_SELECTED) != 0) state += 's';
        if ((item.state & LVIS_FOCUSED) != 0) state += 'f';
        rows.push_back(narrow(text) + "|" + std::to_string(item.iImage) + "|" +
                       (state.empty() ? "-" : state));
    }
    return rows;
}

// Sets the state bits in the mask of one row (-1: every row) of a list view
// in another process, as clicks would.
bool setRowState(HWND list, int row, UINT mask, UINT state) {
    RemotePage page(list);
    if (!page.valid()) return false;
    LVITEMW item{};
    item.stateMask = mask;
    item.state = state;
    page.write(0, &item, sizeof item);
    return SendMessageW(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(page.at(0))) != FALSE;
}

// A drop as the shell makes one: DROPFILES, then the UTF-16 paths, each
// ended by a NUL, and an empty one. The block must be in the memory of the
// process that receives WM_DROPFILES, so it is written there.
bool dropFiles(HWND list, const std::string& rowText, const std::string& paths) {
    RemotePage geometry(list);
    if (!geometry.valid()) return false;
    RECT client{};
    GetClientRect(list, &client);
    const int count = static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    const bool end = rowText == "end";
    const int row = end ? count - 1 : std::atoi(rowText.c_str());
    RECT bounds{};
    bounds.left = LVIR_BOUNDS;
    geometry.write(0, &bounds, sizeof bounds);
    if (SendMessageW(list, LVM_GETITEMRECT, static_cast<WPARAM>(row),
                     reinterpret_cast<LPARAM>(geometry.at(0))) == FALSE) {
        return false;
    }
    geometry.read(0, &bounds, sizeof bounds);
    // Right of the file names' column, as a drop anywhere along a row is.
    POINT point{client.right - 8, end ? bounds.bottom + 4 : (bounds.top + bounds.bottom) / 2};

    std::vector<char> block(sizeof(DROPFILES), 0);
    auto* header = reinterpret_cast<DROPFILES*>(block.data());
    header->pFiles = sizeof(DROPFILES);
    header->pt = point;
    header->fNC = FALSE;
    header->fWide = TRUE;
    std::size_t start = 0;
    for (;;) {
        const std::size_t bar = paths.find('|', start);
        const std::string path = paths.substr(start, bar == std::string::npos ? bar : bar - start);
        wchar_t wide[MAX_PATH] = {};
        const int length = MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide, MAX_PATH);
        const auto* bytes = reinterpret_cast<const char*>(wide);
        block.insert(block.end(), bytes, bytes + length * sizeof(wchar_t));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    block.insert(block.end(), sizeof(wchar_t), 0);

    RemotePage drop(list);
    if (!drop.valid() || block.size() > RemotePage::kSize) return false;
    drop.write(0, block.data(), block.size());
    if (!PostMessageW(list, WM_DROPFILES, reinterpret_cast<WPARAM>(drop.at(0)), 0)) return false;
    drop.release();
    return true;
}

// The names the open dialog's browser shows: its shell view's list.
BOOL CALLBACK findBrowserList(HWND control, LPARAM parameter) {
    char className[64] = {};
    GetClassNameA(control, className, sizeof className);
    char parentClass[64] = {};
    GetClassNameA(GetParent(control), parentClass, sizeof parentClass);
    if (lstrcmpiA(className, WC_LISTVIEWA) != 0 || lstrcmpiA(parentClass, "SHELLDLL_DefView") != 0) {
        return TRUE;
    }
    *reinterpret_cast<HWND*>(parameter) = control;
    return FALSE;
}

// The centre of a window's rectangle, on the screen.
POINT centre(const RECT& box) {
    return {(box.left + box.right) / 2, (box.top + box.bottom) / 2};
}

void printPlacement(HWND dialog) {
    RECT box{};
    GetWindowRect(dialog, &box);
    HWND owner = GetWindow(dialog, GW_OWNER);
    RECT around{};
    const char* against = "owner";
    if (owner != nullptr && IsWindowVisible(owner)) {
        GetWindowRect(owner, &around);
    } else {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoA(MonitorFromWindow(dialog, MONITOR_DEFAULTTOPRIMARY), &monitor);
        around = monitor.rcWork;
        against = "screen";
    }
    const POINT a = centre(box);
    const POINT b = centre(around);
    std::printf("%ld %ld %s\n", a.x - b.x, a.y - b.y, against);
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
    const int seconds = std::atoi(argv[3]);
    const ULONGLONG deadline = GetTickCount64() + static_cast<ULONGLONG>(seconds) * 1000;
    HWND dialog = waitForWindow("#32770", argv[2], seconds);
    if (dialog == nullptr) {
        std::fprintf(stderr, "no dialog \"%s\"\n", argv[2]);
        return 1;
    }
    // A dialog may show before all of its controls do (the open dialog lays
    // out its panel after it appears): a control is waited for as long as
    // the dialog was.
    const auto waitControl = [&](HWND parent, int id) {
        for (;;) {
            HWND control = findControl(parent, id);
            if (control != nullptr) return control;
            if (GetTickCount64() >= deadline || !IsWindow(parent)) break;
            Sleep(100);
        }
        std::fprintf(stderr, "no control %d in the dialog \"%s\"\n", id, argv[2]);
        return static_cast<HWND>(nullptr);
    };
    for (int i = 4; i < argc; ++i) {
        const std::string operation = argv[i];
        if (operation == "state" || operation == "text" || operation == "list") {
            Listing listing{operation == "text", operation == "list"};
            EnumChildWindows(dialog, &printControl, reinterpret_cast<LPARAM>(&listing));
        } else if ((operation == "click" || operation == "press") && i + 1 < argc) {
            HWND button = waitControl(dialog, std::atoi(argv[++i]));
            if (button == nullptr) return 1;
            if (operation == "press") {
                // The dialog may end inside the click: do not wait for it.
                PostMessageA(button, BM_CLICK, 0, 0);
            } else {
                SendMessageA(button, BM_CLICK, 0, 0);
            }
        } else if (operation == "set-text" && i + 2 < argc) {
            HWND control = waitControl(dialog, std::atoi(argv[i + 1]));
            if (control == nullptr) return 1;
            SendMessageA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(argv[i + 2]));
            i += 2;
        } else if (operation == "count" && i + 1 < argc) {
            HWND control = waitControl(dialog, std::atoi(argv[++i]));
            if (control == nullptr) return 1;
            std::printf("%d\n",
                        static_cast<int>(SendMessageA(control, 0x1004, 0, 0)));  // LVM_GETITEMCOUNT
        } else if (operation == "key" && i + 2 < argc) {
            HWND control = waitControl(dialog, std::atoi(argv[++i]));
            if (control == nullptr) return 1;
            PostMessageA(control, WM_KEYDOWN, static_cast<WPARAM>(std::atoi(argv[++i])), 1);
        } else if (operation == "sleep" && i + 1 < argc) {
            Sleep(static_cast<DWORD>(std::atoi(argv[++i])));
        } else if (operation == "rows" && i + 1 < argc) {
            HWND list = waitControl(dialog, std::atoi(argv[++i]));
            if (list == nullptr) return 1;
            for (const std::string& row : listRows(list)) std::printf("%s\n", row.c_str());
        } else if ((operation == "pick" || operation == "focus-row") && i + 2 < argc) {
            HWND list = waitControl(dialog, std::atoi(argv[i + 1]));
            const int row = std::atoi(argv[i + 2]);
            i += 2;
            if (list == nullptr) return 1;
            const bool done =
                operation == "pick"
                    ? setRowState(list, -1, LVIS_SELECTED, 0) &&
                          (row < 0 || setRowState(list, row, LVIS_SELECTED, LVIS_SELECTED))
                    : setRowState(list, row, LVIS_FOCUSED, LVIS_FOCUSED);
            if (!done) {
                std::fprintf(stderr, "%s %d failed\n", operation.c_str(), row);
                return 1;
            }
        } else if (operation == "drop" && i + 3 < argc) {
            HWND list = waitControl(dialog, std::atoi(argv[i + 1]));
            if (list == nullptr) return 1;
            if (!dropFiles(list, argv[i + 2], argv[i + 3])) {
                std::fprintf(stderr, "the drop on row %s failed\n", argv[i + 2]);
                return 1;
            }
            i += 3;
        } else if (operation == "items" && i + 1 < argc) {
            HWND combo = waitControl(dialog, std::atoi(argv[++i]));
            if (combo == nullptr) return 1;
            const int count = static_cast<int>(SendMessageW(combo, CB_GETCOUNT, 0, 0));
            for (int item = 0; item < count; ++item) {
                wchar_t text[256] = {};
                if (SendMessageW(combo, CB_GETLBTEXTLEN, static_cast<WPARAM>(item), 0) < 255) {
                    SendMessageW(combo, CB_GETLBTEXT, static_cast<WPARAM>(item),
                                 reinterpret_cast<LPARAM>(text));
                }
                std::printf("%s\n", narrow(text).c_str());
            }
        } else if (operation == "files") {
            HWND list = nullptr;
            EnumChildWindows(dialog, &findBrowserList, reinterpret_cast<LPARAM>(&list));
            if (list == nullptr) {
                std::fprintf(stderr, "no file browser in the dialog \"%s\"\n", argv[2]);
                return 1;
            }
            for (const std::string& row : listRows(list)) {
                std::printf("%s\n", row.substr(0, row.find('|')).c_str());
            }
        } else if (operation == "placement") {
            printPlacement(dialog);
        } else if (operation == "rect") {
            RECT box{};
            GetWindowRect(dialog, &box);
            std::printf("%ld %ld %ld %ld\n", box.left, box.top, box.right, box.bottom);
        } else if (operation == "select" && i + 2 < argc) {
            const int id = std::atoi(argv[++i]);
            const int item = std::atoi(argv[++i]);
            SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
            // What a drop-down list tells its dialog when a pick closes it.
            for (const WORD notification : {CBN_SELENDOK, CBN_SELCHANGE}) {
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, notification),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
            }
        } else {
            std::fprintf(stderr, "unknown operation %s\n", operation.c_str());
            return 2;
        }
        std::fflush(stdout);
    }
    return 0;
}

int printManifest(int argc, char** argv) {
    if (argc < 3) return 2;
    HMODULE file =
        LoadLibraryExA(argv[2], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (file == nullptr) return 1;
    HRSRC found = FindResourceA(file, MAKEINTRESOURCEA(1), MAKEINTRESOURCEA(24));  // RT_MANIFEST
    HGLOBAL loaded = found != nullptr ? LoadResource(file, found) : nullptr;
    const void* text = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (text == nullptr) {
        FreeLibrary(file);
        return 1;
    }
    std::fwrite(text, 1, SizeofResource(file, found), stdout);
    FreeLibrary(file);
    return 0;
}

constexpr char kHostClass[] = "ZenlithTestHost";

LRESULT CALLBACK hostProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_DESTROY) PostQuitMessage(0);
    return DefWindowProcA(window, message, wParam, lParam);
}

int host(int argc, char** argv) {
    if (argc < 8) return 2;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = &hostProcedure;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    windowClass.lpszClassName = kHostClass;
    RegisterClassA(&windowClass);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    RECT box{std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[3]) + std::atoi(argv[5]),
             std::atoi(argv[4]) + std::atoi(argv[6])};
    AdjustWindowRect(&box, style, FALSE);
    HWND window = CreateWindowA(kHostClass, argv[2], style | WS_VISIBLE, box.left, box.top,
                                box.right - box.left, box.bottom - box.top, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    if (window == nullptr) return 1;
    std::printf("%llu\n", static_cast<unsigned long long>(reinterpret_cast<UINT_PTR>(window)));
    std::fflush(stdout);
    // The preview's child window belongs to another process, which sends
    // this one messages while it is made: they are answered all along.
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[7])) * 1000;
    MSG message{};
    for (;;) {
        const DWORD now = GetTickCount();
        if (static_cast<LONG>(end - now) <= 0) {
            DestroyWindow(window);
            std::printf("timeout\n");
            return 1;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                std::printf("gone\n");
                return 0;
            }
            DispatchMessageA(&message);
        }
    }
}

// Waits for the host window to get a child; prints the child's size.
int waitChild(int argc, char** argv) {
    if (argc < 4) return 2;
    const int seconds = std::atoi(argv[3]);
    HWND window = waitForWindow(kHostClass, argv[2], seconds);
    if (window == nullptr) return 1;
    for (int waited = 0; waited < seconds * 10; ++waited) {
        HWND child = GetWindow(window, GW_CHILD);
        RECT area{};
        if (child != nullptr && GetClientRect(child, &area) && area.right > 0) {
            std::printf("child %ldx%ld\n", area.right, area.bottom);
            return 0;
        }
        Sleep(100);
    }
    std::printf("no child\n");
    return 1;
}

int closeChild(int argc, char** argv) {
    if (argc < 3) return 2;
    HWND window = waitForWindow(kHostClass, argv[2], 30);
    HWND child = window != nullptr ? GetWindow(window, GW_CHILD) : nullptr;
    if (child == nullptr) return 1;
    return PostMessageA(child, WM_CLOSE, 0, 0) ? 0 : 1;
}

// The program's own exit code, as Windows reports it. Wine's status of its
// Unix process can be lost: the server sends SIGKILL to a process whose Unix
// side is still ending (the GL driver, X) half a second or so after its
// Windows side has, which a loaded machine makes it.
int run(int argc, char** argv) {
    if (argc < 4) return 2;
    std::string commandLine = std::string("\"") + argv[3] + "\"";
    for (int i = 4; i < argc; ++i) {
        const bool blanks = std::strchr(argv[i], ' ') != nullptr;
        commandLine += blanks ? std::string(" \"") + argv[i] + "\"" : std::string(" ") + argv[i];
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION started{};
    if (!CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &started)) {
        std::fprintf(stderr, "could not start %s (error %lu)\n", commandLine.c_str(),
                     GetLastError());
        return 1;
    }
    CloseHandle(started.hThread);
    // Messages sent to every thread of the session are answered meanwhile.
    const DWORD end = GetTickCount() + static_cast<DWORD>(std::atoi(argv[2])) * 1000u;
    for (;;) {
        const LONG left = static_cast<LONG>(end - GetTickCount());
        if (left <= 0) {
            TerminateProcess(started.hProcess, 1);
            CloseHandle(started.hProcess);
            std::printf("timeout\n");
            std::fflush(stdout);
            return 0;
        }
        const DWORD woken = MsgWaitForMultipleObjects(1, &started.hProcess, FALSE,
                                                      static_cast<DWORD>(left), QS_ALLINPUT);
        if (woken == WAIT_OBJECT_0) break;
        MSG message{};
        while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&message);
    }
    DWORD code = 0;
    const bool known = GetExitCodeProcess(started.hProcess, &code);
    CloseHandle(started.hProcess);
    if (!known) return 1;
    std::printf("exit %lu\n", code);
    std::fflush(stdout);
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
    if (argc >= 2 && std::strcmp(argv[1], "manifest") == 0) return printManifest(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "host") == 0) return host(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "wait-child") == 0) return waitChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "close-child") == 0) return closeChild(argc, argv);
    if (argc >= 2 && std::strcmp(argv[1], "run") == 0) return run(argc, argv);
    std::fprintf(stderr,
                 "usage: zenlith-test-driver wait-dialog CAPTION SECONDS OP... | "
                 "post-close CLASS TITLE | sync CLASS TITLE | wait-input CLASS TITLE SECONDS | "
                 "manifest FILE | host TITLE X Y W H SECONDS | "
                 "wait-child TITLE SECONDS | close-child TITLE | "
                 "run SECONDS PROGRAM [ARGUMENT...]\n");
    return 2;
}
