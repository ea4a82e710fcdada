#pragma once

#include "platform/InstanceLock.h"

#include <chrono>
#include <functional>
#include <optional>
#include <string>

namespace prefs {

// One copy of the program for each settings file. The first copy started on a file holds the lock
// on the file beside it, <settings file>.lock, until it ends; a later copy on the same file asks the
// first to come to the front and ends. Copies on different settings files run side by side.

// The lock file beside the settings file at settingsPath.
std::string SettingsLockPath(const std::string& settingsPath);

// The name under which the first copy on a settings file hears from later copies:
// "VelmorWrapper-" and 16 hexadecimal digits from the file's path as the system names it
// (platform::canonicalFilePath), so that every spelling of the same file gives the same name.
std::string FirstCopyName(const std::string& settingsPath);

// How a start on a settings file goes on.
struct TSettingsLock {
    enum class TOutcome {
        // This copy holds the lock (in Lock), until the object goes: it runs, and hears from later copies.
        First,
        // No lock could be made (a folder that takes no file, say): this copy runs without the check.
        Unchecked,
        // Another copy holds the lock and has been asked to come to the front: this copy ends.
        HandedOver,
        // Another copy holds the lock but never answered: this copy ends too, without a second server.
        NoAnswer,
    };
    TOutcome Outcome = TOutcome::Unchecked;
    std::optional<platform::InstanceLock> Lock;

    // Whether this copy goes on to open its window.
    bool Runs() const { return Outcome == TOutcome::First || Outcome == TOutcome::Unchecked; }
};

// Asks the first copy to come to the front, waiting for its answer at most the time given: true
// once it answered, false at once while nobody listens under the name yet (or any more).
using TAskFirstCopy = std::function<bool(std::chrono::milliseconds wait)>;

// Takes the lock for settingsPath, making the folders on the way to it first, as the settings file's
// first save would. While another copy holds it, asks that one with askFirstCopy, again and again
// until `wait` is over: the first may still be starting, or be ending (and then its lock comes
// free). Unchecked and NoAnswer are told on standard error. Throws only std::bad_alloc.
TSettingsLock LockSettingsFile(const std::string& settingsPath, const TAskFirstCopy& askFirstCopy,
    std::chrono::milliseconds wait = std::chrono::seconds(10));

} // namespace prefs
