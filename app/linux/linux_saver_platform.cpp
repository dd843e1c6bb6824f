#include "app/linux/linux_saver_platform.h"

#include <string>

namespace zenlith {
namespace {

X11SaverWindow::Kind windowKind(SaverOptions::Target target) {
    switch (target) {
        case SaverOptions::Target::Root:
            return X11SaverWindow::Kind::Root;
        case SaverOptions::Target::WindowId:
            return X11SaverWindow::Kind::Foreign;
        case SaverOptions::Target::Window:
            return X11SaverWindow::Kind::Ordinary;
        case SaverOptions::Target::FullScreen:
            break;
    }
    return X11SaverWindow::Kind::FullScreen;
}

}  // namespace

LinuxSaverPlatform::LinuxSaverPlatform(const SaverOptions& options) {
    request_.kind = windowKind(options.target);
    request_.windowId = options.windowId;
    request_.showFps = options.showFps;
    // A preview runs beside the settings, whatever the screen does.
    request_.followsHost = options.fromXScreenSaver && !options.preview;
    preview_ = options.preview;
}

bool LinuxSaverPlatform::claimMusic() {
    // A preview is seen beside the settings, while the saver itself may run.
    if (preview_) return false;
    if (musicLock_.held() || musicUnguarded_) return true;
    // XScreenSaver starts one instance per monitor: the first to come plays.
    std::string problem;
    switch (musicLock_.tryTake("music-" + window_.displayKey(), problem)) {
        case SessionLock::Outcome::Taken:
            return true;
        case SessionLock::Outcome::HeldElsewhere:
            return false;
        case SessionLock::Outcome::Unavailable:
            break;
    }
    // Without a lock to trust the music plays, as it would alone.
    std::fprintf(stderr, "zenlith2: no music lock (%s): another instance may play too\n",
                 problem.c_str());
    musicUnguarded_ = true;
    return true;
}

std::optional<WindowFailure> LinuxSaverPlatform::openWindow(std::optional<DisplayMode> mode,
                                                            WindowEventSink& events) {
    X11SaverWindow::catchTerminationSignals();
    X11SaverWindow::Request request = request_;
    // An ordinary window without a mode to follow starts at 640 x 480.
    const DisplayMode size = mode.value_or(kDisplayModeTable[0]);
    request.width = size.width;
    request.height = size.height;
    request.switchMode = mode.has_value();
    events_ = &events;
    return window_.open(request, events);
}

std::shared_ptr<SoundOutput> LinuxSaverPlatform::soundOutput() {
    if (!sound_) sound_ = std::make_shared<AlsaSoundOutput>(AlsaSoundOutput::deviceFromEnvironment());
    return sound_;
}

MediaLayer& LinuxSaverPlatform::mediaLayer() {
    if (!media_) media_.emplace();
    return *media_;
}

bool LinuxSaverPlatform::pumpEvents() {
    window_.dispatchPendingEvents();
    std::uintptr_t token = 0;
    while (!window_.ended() && notices_.next(token, 0)) events_->onEntryEnded(token);
    return !window_.ended();
}

void LinuxSaverPlatform::printFrameStatistics(std::FILE* out) const {
    const X11SaverWindow::FrameStatistics figures = window_.statistics();
    const double frames = figures.frames > 0 ? static_cast<double>(figures.frames) : 1.0;
    std::fprintf(out, "zenlith2: %llu frames in %.2f s: %.1f frames/s, %.3f ms CPU per frame\n",
                 static_cast<unsigned long long>(figures.frames), figures.seconds,
                 static_cast<double>(figures.frames) / figures.seconds,
                 figures.processCpuSeconds * 1000.0 / frames);
}

}  // namespace zenlith
