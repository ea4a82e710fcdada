#pragma once

#include <concepts>
#include <cstddef>
#include <utility>

namespace win32app {

// Holds one reference to a COM object and releases it exactly once. (mingw-w64's WRL ComPtr is
// not used: its Attach adds a reference where Microsoft's takes one over, which leaks.)
template <typename Interface>
class TComPtr {
public:
    TComPtr() noexcept = default;
    TComPtr(std::nullptr_t) noexcept {}
    // Shares `object`: takes a reference of its own.
    TComPtr(Interface* object) noexcept : Object(object)
    {
        if (Object)
            Object->AddRef();
    }
    TComPtr(const TComPtr& other) noexcept : TComPtr(other.Object) {}
    TComPtr(TComPtr&& other) noexcept : Object(std::exchange(other.Object, nullptr)) {}
    // The same reference, held as an interface of the object's.
    template <typename Derived>
        requires std::convertible_to<Derived*, Interface*>
    TComPtr(TComPtr<Derived> other) noexcept : Object(other.Detach())
    {
    }
    TComPtr& operator=(TComPtr other) noexcept
    {
        std::swap(Object, other.Object);
        return *this;
    }
    ~TComPtr() { Reset(); }

    // Takes over the reference that the caller holds to `object`.
    static TComPtr Adopt(Interface* object) noexcept
    {
        TComPtr adopted;
        adopted.Object = object;
        return adopted;
    }

    Interface* Get() const noexcept { return Object; }
    Interface* operator->() const noexcept { return Object; }
    explicit operator bool() const noexcept { return Object != nullptr; }
    // The place for a call to put a new reference in, what was held released first.
    Interface** Receive() noexcept
    {
        Reset();
        return &Object;
    }
    // Hands the reference over to the caller.
    Interface* Detach() noexcept { return std::exchange(Object, nullptr); }
    void Reset() noexcept
    {
        if (Interface* old = std::exchange(Object, nullptr))
            old->Release();
    }

    friend bool operator==(const TComPtr& left, const TComPtr& right) noexcept { return left.Object == right.Object; }
    friend bool operator==(const TComPtr& left, std::nullptr_t) noexcept { return left.Object == nullptr; }

private:
    Interface* Object = nullptr;
};

} // namespace win32app
