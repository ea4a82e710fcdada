#include "window/ConsoleSave.h"

#include "platform/AnsiText.h"
#include "platform/OutputFile.h"
#include "window/ConsoleLog.h"

namespace window {
namespace {

#ifdef _WIN32
// How much of utf8 is whole characters: all but a character its end cuts in two.
std::size_t wholeCharacters(std::string_view utf8)
{
    std::size_t continuation = 0;
    while (continuation < 3 && continuation < utf8.size()
        && (static_cast<unsigned char>(utf8[utf8.size() - 1 - continuation]) & 0xC0) == 0x80)
        ++continuation;
    if (continuation == utf8.size())
        return utf8.size();
    const auto lead = static_cast<unsigned char>(utf8[utf8.size() - 1 - continuation]);
    const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return continuation + 1 < length ? utf8.size() - 1 - continuation : utf8.size();
}
#endif

// Writes the transcript to the file at path, replacing what it held.
void writeTranscript(const console::TranscriptSnapshot& transcript, const std::string& path)
{
    platform::OutputFile file(path, platform::OutputFile::Mode::Replace);
#ifdef _WIN32
    // The code page's conversion needs whole characters, and a piece ends where a block does.
    std::string pending;
    transcript.forEachPiece([&file, &pending](std::string_view piece) {
        pending.append(piece);
        const std::size_t whole = wholeCharacters(pending);
        file.write(platform::ansiFromUtf8(std::string_view(pending).substr(0, whole)));
        pending.erase(0, whole);
    });
    file.write(platform::ansiFromUtf8(pending));
#else
    transcript.forEachPiece([&file](std::string_view piece) { file.write(piece); });
#endif
    file.close();
}

} // namespace

TConsoleSave::TConsoleSave(console::TranscriptSnapshot transcript, std::string path,
    std::shared_ptr<platform::MainThreadInvoker> mainThread, std::function<void(const std::optional<std::string>&)> onDone)
    : Writer(
          [transcript = std::move(transcript), path = std::move(path)]() -> std::optional<std::string> {
              writeTranscript(transcript, path);
              return std::nullopt;
          },
          std::move(mainThread), std::move(onDone))
{
}

std::string TConsoleSave::DefaultFileName(std::chrono::system_clock::time_point now)
{
    // The log's name without the time of day.
    const std::string stamped = TConsoleLog::FileName(now);
    return stamped.substr(0, stamped.size() - std::string_view("-HHMMSS.log").size()) + ".log";
}

} // namespace window
