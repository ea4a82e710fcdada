#pragma once

#include <atomic>

namespace server {

class TVelmorController;

// What a run's worker threads reach their controller by. The threads share it with the
// controller, never the controller itself: a controller lives exactly as long as its owner keeps
// it, and its destruction cuts the link on the main thread, so that a hand-over still on its way
// then finds no controller and does nothing.
class TControllerLink {
public:
    explicit TControllerLink(TVelmorController& controller) : Controller(&controller) {}
    TControllerLink(const TControllerLink&) = delete;
    TControllerLink& operator=(const TControllerLink&) = delete;

    // The controller, or none once it is gone. Main thread only, like the controller itself.
    TVelmorController* Get() const { return Controller; }
    void Cut() { Controller = nullptr; }

    // True while Stop kills the server, and from then on unless the kill fails: the end that the
    // kill brings about is no news to tell. Read by the pump on its own thread.
    bool Stopping() const { return StopUnderWay.load(std::memory_order_acquire); }
    void SetStopping(bool stopping) { StopUnderWay.store(stopping, std::memory_order_release); }

private:
    TVelmorController* Controller;
    std::atomic<bool> StopUnderWay{false};
};

} // namespace server
