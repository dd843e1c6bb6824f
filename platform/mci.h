#pragma once

#include <cstdint>

namespace zenlith {

// The media control interface's command strings, shaped after
// mciSendStringA and mciGetErrorStringA.
class Mci {
  public:
    // MCI's error numbers that callers look at.
    static constexpr std::uint32_t kNoError = 0;
    static constexpr std::uint32_t kUnrecognizedKeyword = 259;
    static constexpr std::uint32_t kUnrecognizedCommand = 261;
    static constexpr std::uint32_t kHardware = 262;
    static constexpr std::uint32_t kInvalidDeviceName = 263;
    static constexpr std::uint32_t kDeviceOpen = 265;
    static constexpr std::uint32_t kCannotLoadDriver = 266;
    static constexpr std::uint32_t kMissingParameter = 273;
    static constexpr std::uint32_t kUnsupportedFunction = 274;
    static constexpr std::uint32_t kFileNotFound = 275;
    static constexpr std::uint32_t kDeviceNotReady = 276;
    static constexpr std::uint32_t kOutOfRange = 282;
    static constexpr std::uint32_t kDuplicateAlias = 289;
    static constexpr std::uint32_t kBadTimeFormat = 293;
    static constexpr std::uint32_t kNoClosingQuote = 294;
    static constexpr std::uint32_t kInvalidFile = 296;
    static constexpr std::uint32_t kExtraCharacters = 305;

    virtual ~Mci() = default;
    // Runs one command; the reply (NUL-terminated, cut to replySize) goes to
    // reply when it is not null. Returns 0 or an MCI error number.
    virtual std::uint32_t sendString(const char* command, char* reply, std::uint32_t replySize) = 0;
    // MCI's text for an error number; false when the number is unknown.
    virtual bool errorString(std::uint32_t error, char* text, std::uint32_t textSize) = 0;
};

}  // namespace zenlith
