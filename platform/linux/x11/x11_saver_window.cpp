#include "platform/linux/x11/x11_saver_window.h"


#include <GL/gl.h>
#include <GL/glx.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/extensions/Xinerama.h>
#include <X11/extensions/Xrandr.h>
#include <poll.h>
#include <signal.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

namespace zenlith {
namespace {

volatile sig_atomic_t terminationRequested = 0;

extern "C" void onTerminationSignal(int) {
    terminationRequested = 1;
}

// X errors of the calls that may name a window that is gone: recorded, not
// fatal.
int lastXError = 0;
extern "C" int recordXError(Display*, XErrorEvent* event) {
    lastXError = event->error_code;
    return 0;
}

double monotonicSeconds() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double processCpuSeconds() {
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
using SwapIntervalMesa = int (*)(unsigned);

bool hasExtension(const char* list, const char* name) {
    if (list == nullptr) return false;
    const std::size_t length = std::strlen(name);
    for (const char* p = std::strstr(list, name); p != nullptr; p = std::strstr(p + 1, name)) {
        const bool startOk = p == list || p[-1] == ' ';
        const bool endOk = p[length] == ' ' || p[length] == '\0';
        if (startOk && endOk) return true;
    }
    return false;
}

constexpr int kFontFirst = 32;
constexpr int kFontCount = 96;

}  // namespace

struct X11SaverWindow::State {
    WindowEventSink* sink = nullptr;
    std::optional<WindowFailure> failure;
    Request request;
    Display* display = nullptr;
    Window root = 0;
    Window window = 0;
    bool ownWindow = false;
    Colormap colormap = 0;
    GLXContext context = nullptr;
    Cursor blankCursor = 0;
    Cursor arrowCursor = 0;
    bool grabbed = false;
    Atom deleteWindow = 0;
    int width = 0;
    int height = 0;
    bool focusSeen = false;
    int closePending = 0;
    bool ended = false;
    int pointerOriginX = 0;
    int pointerOriginY = 0;
    // XScreenSaver's status on the first screen's root, watched while it
    // says the screen is blanked (or locked) for this hack; none otherwise.
    Atom hostStatus = 0;
    Window hostRoot = 0;
    // The display mode to restore, when we switched it.
    XRRScreenConfiguration* screenConfig = nullptr;
    SizeID savedSize = 0;
    Rotation savedRotation = 0;
    bool modeSwitched = false;
    // Frames per second in the corner.
    GLuint fontBase = 0;
    std::uint64_t frames = 0;
    double startSeconds = 0;
    double startCpu = 0;
    double lastReport = 0;
    std::uint64_t framesAtReport = 0;
    char fpsText[64] = "";

    bool fail(const std::string& text) {
        failure = WindowFailure{text, MessageIcon::Stop};
        return false;
    }
    // The window exists: its input counts from here.
    void opened() {
        markPointerOrigin();
        sink->onOpened();
    }
    void markPointerOrigin();
    bool openFullScreen();
    bool openExisting(Window target);
    Window virtualRoot();
    bool openOrdinary();
    bool createGlWindow(Window parent, bool overrideRedirect, long eventMask, XVisualInfo*& visual);
    bool createContext(XVisualInfo* visual);
    void switchMode();
    void grabInput();
    // Watches the host's status from here on, when it says blanked now.
    void watchHost();
    bool hostSaysBlanked();
    void loadFont();
    void drawFps();
    // Gives back everything the window changed or holds but the connection;
    // runs once, whichever way the run ends.
    void tearDown();
};

X11SaverWindow::X11SaverWindow() : state_(std::make_unique<State>()) {}

X11SaverWindow::~X11SaverWindow() {
    State& s = *state_;
    s.tearDown();
    if (s.display == nullptr) return;
    if (s.blankCursor != 0) XFreeCursor(s.display, s.blankCursor);
    if (s.arrowCursor != 0) XFreeCursor(s.display, s.arrowCursor);
    if (s.colormap != 0) XFreeColormap(s.display, s.colormap);
    XCloseDisplay(s.display);
}

void X11SaverWindow::catchTerminationSignals() {
    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
}

std::optional<WindowFailure> X11SaverWindow::open(const Request& request, WindowEventSink& sink) {
    State& s = *state_;
    s.request = request;
    s.sink = &sink;
    s.display = XOpenDisplay(nullptr);
    if (s.display == nullptr) {
        const char* name = XDisplayName(nullptr);
        s.fail(name == nullptr || *name == '\0'
                   ? std::string("Cannot open the X display: DISPLAY is not set.")
                   : std::string("Cannot open the X display \"") + name + "\".");
        return s.failure;
    }
    // An X error (a window that went away under us) is noted, not fatal.
    XSetErrorHandler(recordXError);
    s.root = DefaultRootWindow(s.display);
    s.deleteWindow = XInternAtom(s.display, "WM_DELETE_WINDOW", False);
    bool ok = false;
    switch (request.kind) {
        case Kind::FullScreen:
            ok = s.openFullScreen();
            break;
        case Kind::Root:
            ok = s.openExisting(s.virtualRoot());
            break;
        case Kind::Foreign:
            ok = s.openExisting(static_cast<Window>(request.windowId));
            break;
        case Kind::Ordinary:
            ok = s.openOrdinary();
            break;
    }
    if (!ok) return s.failure.value_or(WindowFailure{"Cannot make the window.", MessageIcon::Stop});
    if (request.followsHost) s.watchHost();
    // From here on a window gone (a noted BadWindow or BadDrawable) ends the run.
    XSync(s.display, False);
    lastXError = 0;
    if (request.showFps) s.loadFont();
    s.startSeconds = monotonicSeconds();
    s.lastReport = s.startSeconds;
    s.startCpu = processCpuSeconds();
    return std::nullopt;
}

bool X11SaverWindow::State::createContext(XVisualInfo* visual) {
    context = glXCreateContext(display, visual, nullptr, True);
    if (context == nullptr) return fail("glXCreateContext() failed:  Cannot create a GL context.");
    if (!glXMakeCurrent(display, window, context)) {
        return fail("glXMakeCurrent() failed:  Cannot use the GL context.");
    }
    // One frame per display refresh where the driver offers it.
    const char* extensions = glXQueryExtensionsString(display, DefaultScreen(display));
    if (hasExtension(extensions, "GLX_EXT_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalExt>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT")));
        if (set != nullptr) set(display, window, 1);
    } else if (hasExtension(extensions, "GLX_MESA_swap_control")) {
        auto set = reinterpret_cast<SwapIntervalMesa>(
            glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA")));
        if (set != nullptr) set(1);
    }
    return true;
}

namespace {

int doubleBufferedAttributes[] = {
    GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 1, GLX_GREEN_SIZE, 1, GLX_BLUE_SIZE, 1, None};

}  // namespace

bool X11SaverWindow::State::createGlWindow(Window parent, bool overrideRedirect, long eventMask,
                                           XVisualInfo*& visual) {
    visual = glXChooseVisual(display, DefaultScreen(display), doubleBufferedAttributes);
    if (visual == nullptr) {
        return fail("glXChooseVisual() failed:  Cannot find a suitable pixel format.");
    }
    colormap = XCreateColormap(display, root, visual->visual, AllocNone);
    XSetWindowAttributes attributes{};
    attributes.colormap = colormap;
    attributes.override_redirect = overrideRedirect ? True : False;
    attributes.background_pixel = BlackPixel(display, DefaultScreen(display));
    attributes.border_pixel = 0;
    attributes.event_mask = eventMask;
    window = XCreateWindow(
        display, parent, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0,
        visual->depth, InputOutput, visual->visual,
        CWColormap | CWOverrideRedirect | CWBackPixel | CWBorderPixel | CWEventMask, &attributes);
    if (window == 0) {
        XFree(visual);
        visual = nullptr;
        return fail("CreateWindow() failed:  Cannot create a window.");
    }
    ownWindow = true;
    return true;
}

bool X11SaverWindow::State::openFullScreen() {
    width = DisplayWidth(display, DefaultScreen(display));
    height = DisplayHeight(display, DefaultScreen(display));
    XVisualInfo* visual = nullptr;
    const long events =
        KeyPressMask | ButtonPressMask | PointerMotionMask | FocusChangeMask | StructureNotifyMask;
    if (!createGlWindow(root, true, events, visual)) return false;
    XStoreName(display, window, "minimal");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    opened();
    if (request.switchMode) switchMode();
    const bool ok = createContext(visual);
    XFree(visual);
    if (!ok) return false;

    // No cursor over the saver.
    static const char noBits[1] = {0};
    const Pixmap empty = XCreateBitmapFromData(display, window, noBits, 1, 1);
    XColor black{};
    blankCursor = XCreatePixmapCursor(display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(display, empty);
    arrowCursor = XCreateFontCursor(display, XC_left_ptr);
    XDefineCursor(display, window, blankCursor);

    XMapRaised(display, window);
    // Wait (bounded) until the window is on the screen before taking the
    // input: the focus cannot be given to a window not yet viewable, and a
    // saver that never had it would not see it go. A busy server may take
    // seconds.
    for (int tries = 0; tries < 1000; ++tries) {
        XEvent event;
        if (XCheckTypedWindowEvent(display, window, MapNotify, &event)) break;
        pollfd fd{ConnectionNumber(display), POLLIN, 0};
        poll(&fd, 1, 10);
    }
    grabInput();
    return true;
}

void X11SaverWindow::State::grabInput() {
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
    // Another client may hold a grab for a moment (a menu, the locker): try
    // for about a second, then run without.
    for (int tries = 0; tries < 100; ++tries) {
        const int keyboard =
            XGrabKeyboard(display, window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        if (keyboard == GrabSuccess) {
            const int pointer =
                XGrabPointer(display, window, True, ButtonPressMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, blankCursor, CurrentTime);
            grabbed = true;
            if (pointer == GrabSuccess) break;
        }
        poll(nullptr, 0, 10);
    }
    XSync(display, False);
}

void X11SaverWindow::State::switchMode() {
    int eventBase = 0;
    int errorBase = 0;
    if (!XRRQueryExtension(display, &eventBase, &errorBase)) return;
    screenConfig = XRRGetScreenInfo(display, root);
    if (screenConfig == nullptr) return;
    int count = 0;
    XRRScreenSize* sizes = XRRConfigSizes(screenConfig, &count);
    savedSize = XRRConfigCurrentConfiguration(screenConfig, &savedRotation);
    for (int i = 0; i < count; ++i) {
        if (sizes[i].width != request.width || sizes[i].height != request.height) continue;
        if (i == savedSize) return;  // already there
        if (XRRSetScreenConfig(display, screenConfig, root, static_cast<SizeID>(i), savedRotation,
                               CurrentTime) == RRSetConfigSuccess) {
            modeSwitched = true;
            width = request.width;
            height = request.height;
            XMoveResizeWindow(display, window, 0, 0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height));
        }
        return;
    }
    // The screen does not offer the size: a full-screen window at the
    // current mode, with the picture at that size.
}

// A desktop that draws its background in a window of its own marks that
// window with __SWM_VROOT; the saver's "root" is then that window.
Window X11SaverWindow::State::virtualRoot() {
    const Atom marker = XInternAtom(display, "__SWM_VROOT", False);
    Window rootOfTree = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    Window found = root;
    if (XQueryTree(display, root, &rootOfTree, &parent, &children, &count) == 0) return root;
    for (unsigned i = 0; i < count && found == root; ++i) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long after = 0;
        unsigned char* value = nullptr;
        if (XGetWindowProperty(display, children[i], marker, 0, 1, False, XA_WINDOW, &type, &format,
                               &items, &after, &value) == Success &&
            value != nullptr) {
            if (type == XA_WINDOW && format == 32 && items == 1) {
                found = *reinterpret_cast<Window*>(value);
            }
            XFree(value);
        }
    }
    if (children != nullptr) XFree(children);
    return found;
}

bool X11SaverWindow::State::openExisting(Window target) {
    XSync(display, False);
    lastXError = 0;
    XWindowAttributes attributes{};
    const Status found = XGetWindowAttributes(display, target, &attributes);
    XSync(display, False);
    if (found == 0 || lastXError != 0) {
        char text[96];
        std::snprintf(text, sizeof text, "There is no window 0x%lx to draw into.",
                      static_cast<unsigned long>(target));
        return fail(text);
    }
    // Only the size and the window's end are ours to watch; its input
    // belongs to whoever made it.
    XSelectInput(display, target, attributes.your_event_mask | StructureNotifyMask);
    width = attributes.width;
    height = attributes.height;

    // Draw into the window itself when its visual can hold a double-buffered
    // GL picture, else into a child of our own that covers it.
    XVisualInfo wanted{};
    wanted.visualid = XVisualIDFromVisual(attributes.visual);
    int count = 0;
    XVisualInfo* visual = XGetVisualInfo(display, VisualIDMask, &wanted, &count);
    int useGl = 0;
    int doubleBuffer = 0;
    int rgba = 0;
    if (visual != nullptr) {
        glXGetConfig(display, visual, GLX_USE_GL, &useGl);
        glXGetConfig(display, visual, GLX_DOUBLEBUFFER, &doubleBuffer);
        glXGetConfig(display, visual, GLX_RGBA, &rgba);
    }
    // Windows inside it (a toolkit's widgets) would cover the picture.
    Window rootOfTree = 0;
    Window parentOfTarget = 0;
    Window* children = nullptr;
    unsigned childCount = 0;
    if (XQueryTree(display, target, &rootOfTree, &parentOfTarget, &children, &childCount) != 0 &&
        children != nullptr) {
        XFree(children);
    }
    if (visual != nullptr && useGl != 0 && doubleBuffer != 0 && rgba != 0 && childCount == 0) {
        window = target;
    } else {
        if (visual != nullptr) XFree(visual);
        if (!createGlWindow(target, false, 0, visual)) return false;
        XMapRaised(display, window);
    }
    opened();
    const bool ok = createContext(visual);
    XFree(visual);
    // The window being drawn into, whoever made it.
    request.windowId = target;
    return ok;
}

bool X11SaverWindow::State::openOrdinary() {
    width = request.width;
    height = request.height;
    XVisualInfo* visual = nullptr;
    if (!createGlWindow(root, false, KeyPressMask | StructureNotifyMask, visual)) return false;
    XStoreName(display, window, "Zenlith2 GL");
    XSetWMProtocols(display, window, &deleteWindow, 1);
    opened();
    const bool ok = createContext(visual);
    XFree(visual);
    if (!ok) return false;
    XMapRaised(display, window);
    return true;
}

void X11SaverWindow::State::watchHost() {
    hostStatus = XInternAtom(display, "_SCREENSAVER_STATUS", False);
    hostRoot = RootWindow(display, 0);
    // Changes from here on are seen, then the state as it is now: the daemon
    // blanks before it starts its hacks. A saver run by hand with -root over
    // a daemon that is not blanking is not its hack.
    XWindowAttributes attributes{};
    const long mask =
        XGetWindowAttributes(display, hostRoot, &attributes) != 0 ? attributes.your_event_mask : 0;
    XSelectInput(display, hostRoot, mask | PropertyChangeMask);
    if (hostSaysBlanked()) return;
    XSelectInput(display, hostRoot, mask);
    hostStatus = 0;
}

// The daemon's status: its first value names the state (blanked, locked),
// none once the screen is unblanked; no status, no daemon.
bool X11SaverWindow::State::hostSaysBlanked() {
    Atom type = 0;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* value = nullptr;
    bool blanked = false;
    if (XGetWindowProperty(display, hostRoot, hostStatus, 0, 1, False, AnyPropertyType, &type,
                           &format, &items, &after, &value) == Success &&
        value != nullptr) {
        blanked = format == 32 && items >= 1 && reinterpret_cast<const long*>(value)[0] != 0;
        XFree(value);
    }
    return blanked;
}

void X11SaverWindow::State::loadFont() {
    XFontStruct* font = XLoadQueryFont(display, "fixed");
    if (font == nullptr) return;
    fontBase = glGenLists(kFontCount);
    glXUseXFont(font->fid, kFontFirst, kFontCount, static_cast<int>(fontBase));
    XFreeFont(display, font);
}

void X11SaverWindow::State::drawFps() {
    ++frames;
    const double now = monotonicSeconds();
    if (now - lastReport >= 1.0) {
        const double fps = static_cast<double>(frames - framesAtReport) / (now - lastReport);
        std::snprintf(fpsText, sizeof fpsText, "FPS: %.1f", fps);
        lastReport = now;
        framesAtReport = frames;
    }
    if (fontBase == 0 || fpsText[0] == '\0') return;
    glPushAttrib(GL_ALL_ATTRIB_BITS);
    glDisable(GL_TEXTURE_2D);
    glDisable(GL_CULL_FACE);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrtho(0, width, 0, height, -1, 1);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glColor3f(1.0f, 1.0f, 0.0f);
    glRasterPos2i(10, 10);
    glListBase(fontBase - kFontFirst);
    glCallLists(static_cast<GLsizei>(std::strlen(fpsText)), GL_UNSIGNED_BYTE, fpsText);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glPopAttrib();
}

void X11SaverWindow::dispatchPendingEvents() {
    State& s = *state_;
    if (s.display == nullptr || s.ended) return;
    const bool ownInput = s.request.kind == Kind::FullScreen;
    while (!s.ended && XPending(s.display) > 0) {
        XEvent event;
        XNextEvent(s.display, &event);
        switch (event.type) {
            case KeyPress:
                if (ownInput) {
                    s.sink->onKey();
                } else if (s.request.kind == Kind::Ordinary) {
                    s.sink->onTerminate();
                }
                break;
            case ButtonPress:
                if (ownInput) s.sink->onButton();
                break;
            case MotionNotify:
                if (ownInput) {
                    s.sink->onPointerMoved(std::int64_t{event.xmotion.x_root} - s.pointerOriginX,
                                           std::int64_t{event.xmotion.y_root} - s.pointerOriginY);
                }
                break;
            case FocusIn:
                if (ownInput) s.focusSeen = true;
                break;
            case FocusOut:
                // Only a real loss, once the window had the focus: not the
                // moves of the focus inside it, nor our own grab.
                if (ownInput && s.focusSeen && event.xfocus.detail != NotifyInferior &&
                    event.xfocus.detail != NotifyPointer &&
                    (event.xfocus.mode == NotifyNormal ||
                     event.xfocus.mode == NotifyWhileGrabbed)) {
                    s.sink->onDeactivated();
                    s.sink->onFocusLost();
                }
                break;
            case ConfigureNotify:
                if (event.xconfigure.width != s.width || event.xconfigure.height != s.height) {
                    s.width = event.xconfigure.width;
                    s.height = event.xconfigure.height;
                    if (s.ownWindow && s.request.kind != Kind::FullScreen &&
                        event.xconfigure.window != s.window) {
                        XResizeWindow(s.display, s.window, static_cast<unsigned>(s.width),
                                      static_cast<unsigned>(s.height));
                    }
                }
                break;
            case DestroyNotify:
                // The window we draw into went away, and with it any child.
                if (!ownInput &&
                    event.xdestroywindow.window == static_cast<Window>(s.request.windowId)) {
                    s.window = 0;
                    s.ownWindow = false;
                    s.sink->onTerminate();
                }
                break;
            case PropertyNotify:
                if (s.hostStatus != 0 && event.xproperty.window == s.hostRoot &&
                    event.xproperty.atom == s.hostStatus && !s.hostSaysBlanked()) {
                    s.sink->onTerminate();
                }
                break;
            case ClientMessage:
                if (static_cast<Atom>(event.xclient.data.l[0]) == s.deleteWindow) {
                    if (s.request.kind == Kind::Ordinary) {
                        s.sink->onTerminate();
                    } else {
                        s.sink->onCloseRequested();  // not the saver's own: ignored
                    }
                }
                break;
            default:
                break;
        }
    }
    while (!s.ended && s.closePending > 0) {
        --s.closePending;
        s.sink->onCloseRequested();
    }
    if (!s.ended &&
        (terminationRequested != 0 || lastXError == BadWindow || lastXError == BadDrawable)) {
        s.sink->onTerminate();
    }
}

void X11SaverWindow::waitForEvents(std::int64_t microseconds) {
    State& s = *state_;
    if (s.display == nullptr || microseconds <= 0 || XPending(s.display) > 0) return;
    pollfd fd{ConnectionNumber(s.display), POLLIN, 0};
    const timespec timeout{static_cast<time_t>(microseconds / 1'000'000),
                           static_cast<long>(microseconds % 1'000'000 * 1000)};
    // A signal ends the wait early (EINTR), and the next dispatch sees it.
    ppoll(&fd, 1, &timeout, nullptr);
}

int X11SaverWindow::width() const {
    return state_->width;
}
int X11SaverWindow::height() const {
    return state_->height;
}

bool X11SaverWindow::ended() const {
    return state_->ended;
}

X11SaverWindow::FrameStatistics X11SaverWindow::statistics() const {
    const State& s = *state_;
    return {s.frames, monotonicSeconds() - s.startSeconds, processCpuSeconds() - s.startCpu};
}

void X11SaverWindow::swapBuffers() {
    State& s = *state_;
    if (s.context == nullptr || s.window == 0) return;
    if (s.request.showFps) s.drawFps();
    glXSwapBuffers(s.display, s.window);
}

void X11SaverWindow::State::markPointerOrigin() {
    Window rootReturn = 0;
    Window child = 0;
    int x = 0;
    int y = 0;
    unsigned mask = 0;
    XQueryPointer(display, root, &rootReturn, &child, &pointerOriginX, &pointerOriginY, &x, &y,
                  &mask);
}

void X11SaverWindow::markPointerOrigin() {
    if (state_->display != nullptr) state_->markPointerOrigin();
}

void X11SaverWindow::requestClose() {
    ++state_->closePending;
}

void X11SaverWindow::showPointer(bool shown) {
    State& s = *state_;
    if (s.display == nullptr || !s.ownWindow || s.request.kind != Kind::FullScreen) return;
    XDefineCursor(s.display, s.window, shown ? s.arrowCursor : s.blankCursor);
}

void X11SaverWindow::closeWindow() {
    State& s = *state_;
    s.tearDown();
    if (s.sink != nullptr) s.sink->onClosed();
    s.ended = true;
}

std::string X11SaverWindow::keyOfDisplayName(const char* name) {
    const std::string_view text = name != nullptr ? name : "";
    const std::size_t colon = text.rfind(':');
    std::string_view host = colon == std::string_view::npos ? text : text.substr(0, colon);
    std::string_view number = colon == std::string_view::npos ? "0" : text.substr(colon + 1);
    number = number.substr(0, number.find('.'));
    // ":0" and "unix:0" are one server, the local one.
    if (host.empty() || host == "unix") host = "local";
    if (number.empty()) number = "0";
    std::string key;
    key.reserve(host.size() + 1 + number.size());
    key.append(host).append(1, '-').append(number);
    for (char& c : key) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '.';
        if (!plain) c = '_';
    }
    return key;
}

std::string X11SaverWindow::displayKey() const {
    const State& s = *state_;
    return keyOfDisplayName(s.display != nullptr ? DisplayString(s.display) : XDisplayName(nullptr));
}

std::vector<WindowArea> X11SaverWindow::monitors() const {
    const State& s = *state_;
    const WindowArea whole{0, 0, s.width, s.height};
    // A window of our own or the root starts at the root's origin; another's
    // window, or an ordinary one, is one area.
    const bool covers = s.request.kind == Kind::FullScreen || s.request.kind == Kind::Root;
    if (!covers || s.display == nullptr) return {whole};
    std::vector<WindowArea> found;
    int eventBase = 0;
    int errorBase = 0;
    int count = 0;
    if (XRRQueryExtension(s.display, &eventBase, &errorBase)) {
        if (XRRMonitorInfo* monitors = XRRGetMonitors(s.display, s.root, True, &count)) {
            for (int i = 0; i < count; ++i) {
                found.push_back({monitors[i].x, monitors[i].y, monitors[i].width,
                                 monitors[i].height});
            }
            XRRFreeMonitors(monitors);
        }
    }
    // A server of several screens joined by Xinerama has no RandR.
    if (found.empty() && XineramaQueryExtension(s.display, &eventBase, &errorBase) &&
        XineramaIsActive(s.display)) {
        if (XineramaScreenInfo* screens = XineramaQueryScreens(s.display, &count)) {
            for (int i = 0; i < count; ++i) {
                found.push_back({screens[i].x_org, screens[i].y_org, screens[i].width,
                                 screens[i].height});
            }
            XFree(screens);
        }
    }
    std::vector<WindowArea> areas = monitorsInWindow(whole, found);
    if (areas.empty()) areas.push_back(whole);
    return areas;
}

void X11SaverWindow::State::tearDown() {
    if (display == nullptr) return;
    if (modeSwitched) {
        XRRSetScreenConfig(display, screenConfig, root, savedSize, savedRotation, CurrentTime);
        modeSwitched = false;
    }
    if (screenConfig != nullptr) XRRFreeScreenConfigInfo(screenConfig);
    screenConfig = nullptr;
    if (grabbed) {
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        grabbed = false;
    }
    if (context != nullptr) {
        glXMakeCurrent(display, None, nullptr);
        glXDestroyContext(display, context);
        context = nullptr;
    }
    if (ownWindow && window != 0) XDestroyWindow(display, window);
    window = 0;
    ownWindow = false;
    XSync(display, False);
}

}  // namespace zenlith
