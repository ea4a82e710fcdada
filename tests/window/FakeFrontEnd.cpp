#include "FakeFrontEnd.h"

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

} // namespace windowtest
