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

std::string WaitingForEndText(std::chrono::seconds wait)
{
    return "Waiting for Velmor to end (at most " + durationWords(wait) + ")...";
}

std::string StoppedText(std::string_view how)
{
    return "Velmor stopped (" + std::string(how) + ").";
}

std::string NotEndedKilledText(std::chrono::seconds wait)
{
    return "Velmor did not end within " + durationWords(wait) + ": killed.";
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

std::string StopLineRefusedText(std::string_view line)
{
    return "The settings file cannot hold the stop line \"" + std::string(line)
        + "\": a line must not begin or end with a blank or a control character, and must hold only "
          "characters of the system's code page";
}

std::string StopWaitRefusedText(std::string_view text, int most)
{
    return "The wait must be a whole number of seconds from 0 to " + std::to_string(most) + ", not \""
        + std::string(text) + "\"";
}

std::string StoredStopWaitRefusedText(std::string_view text, int most, int instead)
{
    return "The settings file's stop wait \"" + std::string(text) + "\" is no whole number of seconds from 0 to "
        + std::to_string(most) + ": a stop waits " + durationWords(std::chrono::seconds(instead)) + " instead.";
}

std::string ArgumentsNotStorableText(std::string_view arguments)
{
    return "The settings file cannot hold the arguments \"" + std::string(arguments)
        + "\": they must not begin or end with a blank or a control character, and must hold only "
          "characters of the system's code page";
}

std::string ArgumentsRefusedText(std::string_view problem)
{
    return "The arguments cannot be used: " + std::string(problem);
}

std::string StopWaitHint(int most)
{
    return "0 to " + std::to_string(most) + ". A server that has not ended by then is killed.";
}

} // namespace window
