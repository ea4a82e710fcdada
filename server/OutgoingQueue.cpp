#include "server/OutgoingQueue.h"

#include <mutex>
#include <stdexcept>

namespace server {

void TOutgoingQueue::Add(std::string_view Text)
{
    std::lock_guard lock(Mutex);
    if (Text.size() > Limit - Waiting.size()) {
        throw std::runtime_error("The line was not sent: " + std::to_string(Waiting.size())
            + " bytes are waiting for the server to read them, and no more than 1 MiB may wait");
    }
    Waiting.append(Text);
}

std::size_t TOutgoingQueue::WriteSome(const std::function<std::size_t(std::string_view)>& write)
{
    std::lock_guard lock(Mutex);
    if (!Waiting.empty())
        Waiting.erase(0, write(Waiting));
    return Waiting.size();
}

void TOutgoingQueue::Clear()
{
    std::lock_guard lock(Mutex);
    Waiting.clear();
    Waiting.shrink_to_fit();
}

} // namespace server
