#include "FakeFrontEnd.h"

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

void FakeFrontEnd::StartRestartTimer(std::chrono::milliseconds delay, std::function<void()> due)
{
    timerAt = now + delay;
    timerDue = std::move(due);
}

void FakeFrontEnd::advance(std::chrono::milliseconds by)
{
    now += by;
    if (timerDue && timerAt <= now)
        std::exchange(timerDue, nullptr)();
}

} // namespace windowtest
