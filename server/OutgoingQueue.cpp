#include "server/OutgoingQueue.h"

#include "platform/FailureReason.h"

#include <mutex>
#include <stdexcept>

namespace server {

void TOutgoingQueue::Add(std::string_view Text)
{
    std::lock_guard lock(Mutex);
    if (Failed)
        throw std::runtime_error(*Failed);
    if (Text.size() > Limit - Waiting.size()) {
        throw std::runtime_error("The line was not sent: " + std::to_string(Waiting.size())
            + " bytes are waiting for the server to read them, and no more than 1 MiB may wait");
    }
    Waiting.append(Text);
}

std::size_t TOutgoingQueue::WriteSome(const std::function<std::size_t(std::string_view)>& write)
{
    std::lock_guard lock(Mutex);
    if (Waiting.empty())
        return 0;
    try {
        Waiting.erase(0, write(Waiting));
    } catch (const std::exception& error) {
        Failed = "Cannot send to Velmor: " + platform::failureReason(error);
        Waiting.clear();
        Waiting.shrink_to_fit();
        throw;
    }
    return Waiting.size();
}

void TOutgoingQueue::Clear()
{
    std::lock_guard lock(Mutex);
    Waiting.clear();
    Waiting.shrink_to_fit();
}

std::optional<std::string> TOutgoingQueue::Failure() const
{
    std::lock_guard lock(Mutex);
    return Failed;
}

} // namespace server
