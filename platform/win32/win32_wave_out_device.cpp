/*
 * Wraps one waveOut handle and translates between the portable WaveHeader and the system's
 * WAVEHDR, which is built inside the header's own bytes. A buffer passes through prepare, write,
 * the system's callback and unprepare, and each step copies the system's flags back. The header
 * and its samples must stay in place from prepare until unprepare, because the system keeps
 * pointers to them.
 */
#include "platform/win32/win32_wave_out_device.h"

#include <new>

namespace zenlith {

static_assert(sizeof(WAVEHDR) <= sizeof(WaveHeader::deviceData));

Win32WaveOutDevice::~Win32WaveOutDevice() {
    // A successful close() has left the handle null. Otherwise the reset comes first, since
    // waveOutClose fails while buffers are still queued.
    if (device_ != nullptr) {
        waveOutReset(device_);
        waveOutClose(device_);
    }
}

WAVEHDR& Win32WaveOutDevice::nativeHeader(WaveHeader& header) {
    // Valid after prepare(), which creates the WAVEHDR in these bytes.
    return *std::launder(reinterpret_cast<WAVEHDR*>(header.deviceData.data()));
}

WaveOutResult Win32WaveOutDevice::openDevice(const PcmFormat& format) {
    WAVEFORMATEX native{};
    native.wFormatTag = format.formatTag;
    native.nChannels = format.channels;
    native.nSamplesPerSec = format.samplesPerSecond;
    native.nAvgBytesPerSec = format.averageBytesPerSecond;
    native.nBlockAlign = format.blockAlign;
    native.wBitsPerSample = format.bitsPerSample;
    native.cbSize = format.extraSize;
    // position() divides by this value, so a zero is replaced by 1.
    blockAlign_ = format.blockAlign != 0 ? format.blockAlign : 1;
    // The system keeps this object's address for deviceProc. The cast relies on WaveOutResult
    // using the system's result numbers.
    return static_cast<WaveOutResult>(
        waveOutOpen(&device_, WAVE_MAPPER, &native, reinterpret_cast<DWORD_PTR>(&deviceProc),
                    reinterpret_cast<DWORD_PTR>(this), CALLBACK_FUNCTION | WAVE_ALLOWSYNC));
}

WaveOutResult Win32WaveOutDevice::prepare(WaveHeader& header) {
    WAVEHDR* native = new (header.deviceData.data()) WAVEHDR{};
    native->lpData = reinterpret_cast<LPSTR>(header.data);
    native->dwBufferLength = header.bufferLength;
    // The way back from the native header to its WaveHeader; deviceProc reads it.
    native->dwUser = reinterpret_cast<DWORD_PTR>(&header);
    const MMRESULT result = waveOutPrepareHeader(device_, native, sizeof(WAVEHDR));
    header.flags = native->dwFlags;
    return static_cast<WaveOutResult>(result);
}

WaveOutResult Win32WaveOutDevice::write(WaveHeader& header) {
    WAVEHDR& native = nativeHeader(header);
    const MMRESULT result = waveOutWrite(device_, &native, sizeof(WAVEHDR));
    header.flags = native.dwFlags;
    return static_cast<WaveOutResult>(result);
}

WaveOutResult Win32WaveOutDevice::reset() {
    return static_cast<WaveOutResult>(waveOutReset(device_));
}

WaveOutResult Win32WaveOutDevice::unprepare(WaveHeader& header) {
    WAVEHDR& native = nativeHeader(header);
    const MMRESULT result = waveOutUnprepareHeader(device_, &native, sizeof(WAVEHDR));
    header.flags = native.dwFlags;
    return static_cast<WaveOutResult>(result);
}

WaveOutResult Win32WaveOutDevice::close() {
    const MMRESULT result = waveOutClose(device_);
    // On failure, such as buffers still queued, the handle is kept so that a later close or the
    // destructor can try again.
    if (result == MMSYSERR_NOERROR) device_ = nullptr;
    return static_cast<WaveOutResult>(result);
}

WaveOutResult Win32WaveOutDevice::position(std::uint32_t& samples) {
    MMTIME time{};
    time.wType = TIME_SAMPLES;
    const MMRESULT result = waveOutGetPosition(device_, &time, sizeof time);
    if (result != MMSYSERR_NOERROR) return static_cast<WaveOutResult>(result);
    // A driver may answer in another unit than the one asked for.
    if (time.wType == TIME_SAMPLES) {
        samples = time.u.sample;
    } else if (time.wType == TIME_BYTES) {
        // With a block of 4 bytes, 44100 bytes are 11025 samples.
        samples = time.u.cb / blockAlign_;
    } else {
        return WaveOutResult::kError;
    }
    return WaveOutResult::kNoError;
}

void CALLBACK Win32WaveOutDevice::deviceProc(HWAVEOUT, UINT message, DWORD_PTR instance,
                                             DWORD_PTR first, DWORD_PTR) {
    // The system allows no waveOut calls here: only hand the buffer back.
    if (message != WOM_DONE) return;
    auto* self = reinterpret_cast<Win32WaveOutDevice*>(instance);
    auto* native = reinterpret_cast<WAVEHDR*>(first);
    auto* header = reinterpret_cast<WaveHeader*>(native->dwUser);
    // The flags are copied before the call, so the receiver already sees the buffer marked as
    // done.
    header->flags = native->dwFlags;
    self->callback_.bufferDone(*header);
}

}  // namespace zenlith
