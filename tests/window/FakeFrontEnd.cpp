#include "FakeFrontEnd.h"

#include <algorithm>
#include <utility>

namespace windowtest {
namespace {

template <typename T>
std::optional<T> takeFront(std::deque<T>& queue)
{
    if (queue.empty())
        return std::nullopt;
    T value = std::move(queue.front());
    queue.pop_front();
    return value;
}

} // namespace

window::TAnswer FakeFrontEnd::Confirm(const std::string& question)
{
    questions.push_back(question);
    return takeFront(answers).value_or(window::TAnswer::No);
}

std::optional<std::string> FakeFrontEnd::LocateFile()
{
    ++fileDialogsShown;
    return takeFront(files).value_or(std::nullopt);
}

bool FakeFrontEnd::ChooseConsoleFont()
{
    if (chosenFont)
        font = *chosenFont;
    return chosenFont.has_value();
}

bool FakeFrontEnd::MenuShowsRunning() const
{
    return !items.at(window::TMenuItem::Start) && items.at(window::TMenuItem::Stop);
}

void FakeFrontEnd::StartTimer(window::TTimer timer, std::chrono::milliseconds delay, std::function<void()> due)
{
    timers[timer] = {now + delay, std::move(due)};
}

void FakeFrontEnd::advance(std::chrono::milliseconds by)
{
    const auto until = now + by;
    for (;;) {
        auto next = timers.end();
        for (auto timer = timers.begin(); timer != timers.end(); ++timer)
            if (timer->second.at <= until && (next == timers.end() || timer->second.at < next->second.at))
                next = timer;
        if (next == timers.end())
            break;
        now = std::max(now, next->second.at);
        std::function<void()> due = std::move(next->second.due);
        timers.erase(next);
        due();
    }
    now = until;
}

bool FakeFrontEnd::EditOptions(window::TOptionsDialog& dialog)
{
    ++optionsShown;
    while (auto edit = takeFront(optionsEdits)) {
        if (!(*edit)(dialog))
            return false;
        const std::optional<std::string> refusal = dialog.Check(dialog);
        if (!refusal)
            return true;
        errors.push_back(*refusal);
    }
    return false;
}

} // namespace windowtest
