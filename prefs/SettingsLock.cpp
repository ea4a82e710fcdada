#include "prefs/SettingsLock.h"

#include "platform/FailureReason.h"
#include "prefs/SettingsPath.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <new>
#include <thread>

namespace prefs {

namespace {

using Clock = std::chrono::steady_clock;

// How long a later copy waits between two looks while nobody answers under the name.
constexpr std::chrono::milliseconds kLookInterval{100};

void Tell(const std::string& line)
{
    std::fprintf(stderr, "VelmorWrapper: %s\n", line.c_str());
}

} // namespace

std::string SettingsLockPath(const std::string& settingsPath)
{
    return settingsPath + ".lock";
}

std::string FirstCopyName(const std::string& settingsPath)
{
    // FNV-1a, 64 bits: the same on every system and build, which the name must be.
    std::uint64_t hash = 14695981039346656037ull;
    for (const char byte : platform::canonicalFilePath(settingsPath)) {
        hash ^= static_cast<unsigned char>(byte);
        hash *= 1099511628211ull;
    }
    char digits[17];
    std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
    return std::string("VelmorWrapper-") + digits;
}

TSettingsLock LockSettingsFile(const std::string& settingsPath, const TAskFirstCopy& askFirstCopy,
    std::chrono::milliseconds wait)
{
    const std::string lockPath = SettingsLockPath(settingsPath);
    const auto unchecked = [](const std::string& why) {
        Tell(why + ". Running without the check for another VelmorWrapper on the same settings file.");
        return TSettingsLock{};
    };
    try {
        CreateFoldersFor(lockPath);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (const std::exception& error) {
        // Its text names the file and the reason.
        return unchecked(error.what());
    }
    const Clock::time_point deadline = Clock::now() + wait;
    for (;;) {
        try {
            if (std::optional<platform::InstanceLock> lock = platform::InstanceLock::tryTake(lockPath))
                return {TSettingsLock::TOutcome::First, std::move(lock)};
        } catch (const std::bad_alloc&) {
            throw;
        } catch (const std::exception& error) {
            return unchecked("Cannot lock \"" + lockPath + "\": " + platform::failureReason(error));
        }
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
        if (left <= std::chrono::milliseconds::zero()) {
            Tell("Another VelmorWrapper holds \"" + lockPath + "\" but does not answer. Ending.");
            return {TSettingsLock::TOutcome::NoAnswer, std::nullopt};
        }
        if (askFirstCopy(left))
            return {TSettingsLock::TOutcome::HandedOver, std::nullopt};
        std::this_thread::sleep_until(std::min(deadline, Clock::now() + kLookInterval));
    }
}

} // namespace prefs
