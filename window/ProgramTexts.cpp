#include "window/ProgramTexts.h"

namespace window {
namespace {

// "10 seconds", "a minute", "5 minutes".
std::string durationWords(std::chrono::seconds time)
{
    const auto count = time.count();
    if (count % 60 != 0)
        return std::to_string(count) + (count == 1 ? " second" : " seconds");
    const auto minutes = count / 60;
    return minutes == 1 ? std::string("a minute") : std::to_string(minutes) + " minutes";
}

} // namespace

std::string StartingText(std::string_view exePath)
{
    return "Starting Velmor in " + std::string(exePath) + "...";
}

std::string StoppingText(std::string_view exePath)
{
    return "Stopping Velmor in " + std::string(exePath) + "...";
}

std::string EndedByItselfText(std::string_view how)
{
    return "Velmor ended by itself (" + std::string(how) + ").";
}

std::string EndedHowText(bool bySignal, int exitCode, std::string_view signalName)
{
    return bySignal ? "killed by signal " + std::string(signalName) : "exit code " + std::to_string(exitCode);
}

std::string RestartingText(std::chrono::seconds delay)
{
    return "Restarting Velmor in " + durationWords(delay) + "...";
}

std::string NotRestartingText(int ends, std::chrono::seconds within)
{
    return "Velmor ended " + std::to_string(ends) + " times within " + durationWords(within)
        + " of starting: not restarting it.";
}

std::string DroppedOutputText(std::size_t bytes)
{
    return "(Not enough memory: " + std::to_string(bytes) + " bytes of output dropped.)";
}

std::string LogStoppedText(std::string_view reason)
{
    return "(The log file cannot be written: " + std::string(reason) + ". Logging stops for this run.)";
}

std::string InputStalledText(std::size_t waiting)
{
    return "The server is not reading its input: " + std::to_string(waiting) + " bytes are waiting.";
}

std::string CopyWithoutMemoryText(std::size_t bytes)
{
    return "Not enough memory to copy the console (" + std::to_string(bytes) + " bytes).";
}

std::string PathNotStorableText(std::string_view path)
{
    return "The settings file cannot hold the path \"" + std::string(path)
        + "\": a path must not hold a line break, nor end in a blank or a control character. "
          "Choose another file";
}

std::string LineNotCarriedText(std::string_view characters)
{
    return "The line was not sent: the system's code page cannot carry " + std::string(characters);
}

std::string PasteTooLongText(std::size_t limit)
{
    return "The text was not pasted: the command line holds at most " + std::to_string(limit)
        + " characters, and with it would hold more";
}

std::string SaveFailedText(std::string_view reason)
{
    return "Cannot save the console: " + std::string(reason);
}

} // namespace window
