#include "window/ConsoleLog.h"

#include "platform/AnsiText.h"
#include "platform/FailureReason.h"
#include "platform/OutputFile.h"

#include <ctime>
#include <filesystem>
#include <new>
#include <system_error>

namespace window {
namespace {

std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

// The file of the run, made new: a second start within the same second gets "-2", and so on.
platform::OutputFile createLogFile(const std::string& folder, TConsoleLog::Clock::time_point start)
{
    std::error_code failure;
    std::filesystem::create_directories(pathOf(folder), failure);
    if (failure)
        throw std::system_error(failure, folder);
    const std::string name = TConsoleLog::FileName(start);
    const std::string stem = folder + "/" + name.substr(0, name.size() - std::string_view(".log").size());
    for (int copy = 1;; ++copy) {
        const std::string path = stem + (copy == 1 ? "" : "-" + std::to_string(copy)) + ".log";
        try {
            return platform::OutputFile(path, platform::OutputFile::Mode::CreateNew);
        } catch (const std::system_error& error) {
            if (!platform::OutputFile::isFileExists(error.code().value()) || copy == 100)
                throw;
        }
    }
}

} // namespace

TConsoleLog::TConsoleLog(std::string folder, Clock::time_point start,
    std::shared_ptr<platform::MainThreadInvoker> mainThread, std::function<void(const std::string&)> onFailure)
    : Pending(std::make_shared<Queue>()),
      Writer(
          [queue = Pending, folder = std::move(folder), start] { return WriteFile(*queue, folder, start); },
          std::move(mainThread),
          [onFailure = std::move(onFailure)](const std::optional<std::string>& failure) {
              if (failure)
                  onFailure(*failure);
          })
{
}

TConsoleLog::~TConsoleLog()
{
    {
        std::lock_guard lock(Pending->Mutex);
        Pending->Ending = true;
    }
    Pending->Changed.notify_one();
}

void TConsoleLog::Append(std::string_view utf8)
{
    bool wake = false;
    {
        std::lock_guard lock(Pending->Mutex);
        if (Pending->GivenUp)
            return;
        const std::size_t before = Pending->Waiting.size();
        // The writer sleeps on an empty queue and then gathers a batch: it is woken by the first
        // text and by a full batch, not by every chunk of a flood.
        wake = before == 0 || (before < BatchBytes && before + utf8.size() >= BatchBytes);
        // The writer may still be on an earlier write; it finds the log given up when that ends.
        auto giveUp = [this, &wake](const char* reason) {
            Pending->GivenUp = reason;
            Pending->Waiting = std::string();
            wake = true;
        };
        if (before + utf8.size() > MaxWaiting) {
            giveUp("the disk does not keep up with the server's output");
        } else {
            try {
                Pending->Waiting.append(utf8);
            } catch (const std::bad_alloc&) {
                // The console has the text; the log, which would miss it, ends here.
                giveUp("not enough memory");
            }
        }
    }
    if (wake)
        Pending->Changed.notify_one();
}

std::string TConsoleLog::FolderBeside(const std::string& settingsPath)
{
    const std::u8string folder = (pathOf(settingsPath).parent_path() / "logs").u8string();
    return std::string(folder.begin(), folder.end());
}

std::string TConsoleLog::FileName(Clock::time_point start)
{
    const std::time_t seconds = Clock::to_time_t(start);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &seconds);
#else
    localtime_r(&seconds, &local);
#endif
    char name[64];
    std::strftime(name, sizeof name, "Velmor-%Y-%m-%d-%H%M%S.log", &local);
    return name;
}

std::optional<std::string> TConsoleLog::WriteFile(Queue& queue, const std::string& folder, Clock::time_point start)
{
    auto giveUp = [&queue](std::string reason) {
        std::lock_guard lock(queue.Mutex);
        queue.GivenUp = "";
        queue.Waiting = std::string();
        return std::optional<std::string>(std::move(reason));
    };
    try {
        platform::OutputFile file = createLogFile(folder, start);
        std::string text;
        for (;;) {
            {
                std::unique_lock lock(queue.Mutex);
                queue.Changed.wait(lock, [&queue] { return queue.Ending || queue.GivenUp || !queue.Waiting.empty(); });
                if (queue.Waiting.empty() && !queue.GivenUp)
                    break;
                queue.Changed.wait_for(lock, BatchDelay,
                    [&queue] { return queue.Ending || queue.GivenUp || queue.Waiting.size() >= BatchBytes; });
                if (queue.GivenUp)
                    return queue.GivenUp;
                text.clear();
                std::swap(text, queue.Waiting);
            }
            // Handed to the system at once, so that what was received is on disk within moments.
#ifdef _WIN32
            file.write(platform::ansiFromUtf8(text));
#else
            file.write(text);
#endif
        }
        file.close();
        return std::nullopt;
    } catch (const std::exception& error) {
        return giveUp(platform::failureReason(error));
    }
}

} // namespace window
