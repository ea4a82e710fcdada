#pragma once

#include <utility>

namespace platform::win32 {

// Owns one Win32 kernel handle and closes it exactly once. Holds void* so that this header does
// not pull in <windows.h>; a HANDLE is a void*.
class UniqueHandle {
public:
    UniqueHandle() = default;
    explicit UniqueHandle(void* handle) noexcept : handle_(handle) {}
    UniqueHandle(UniqueHandle&& other) noexcept : handle_(std::exchange(other.handle_, nullptr)) {}
    UniqueHandle& operator=(UniqueHandle&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.handle_, nullptr));
        return *this;
    }
    UniqueHandle(const UniqueHandle&) = delete;
    UniqueHandle& operator=(const UniqueHandle&) = delete;
    ~UniqueHandle() { reset(); }

    void* get() const noexcept { return handle_; }
    // Neither null nor INVALID_HANDLE_VALUE, which different calls return for failure.
    bool valid() const noexcept { return handle_ != nullptr && handle_ != reinterpret_cast<void*>(-1); }
    explicit operator bool() const noexcept { return valid(); }
    void* release() noexcept { return std::exchange(handle_, nullptr); }
    void reset(void* handle = nullptr) noexcept;

private:
    void* handle_ = nullptr;
};

} // namespace platform::win32
