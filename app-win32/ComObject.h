#pragma once

#include "app-win32/ComPtr.h"

#include <windows.h>
#include <unknwn.h>

#include <atomic>
#include <new>
#include <utility>

namespace win32app {

template <typename Interface>
struct TInterfaceId;

// IUnknown for an object of ours that implements Interfaces (each with a TInterfaceId): it counts
// its references and deletes itself when the last one goes. Made with MakeComObject only.
template <typename... Interfaces>
class TComObject : public Interfaces... {
public:
    TComObject(const TComObject&) = delete;
    TComObject& operator=(const TComObject&) = delete;

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object)
            return E_POINTER;
        *object = nullptr;
        auto offer = [&](void* candidate, const GUID& id) {
            if (!*object && ::IsEqualIID(iid, id))
                *object = candidate;
        };
        offer(static_cast<IUnknown*>(static_cast<First*>(this)), IID_IUnknown);
        (offer(static_cast<Interfaces*>(this), TInterfaceId<Interfaces>::Value), ...);
        if (!*object)
            *object = QueryOwn(iid);
        if (!*object)
            return E_NOINTERFACE;
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++References; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = --References;
        if (left == 0)
            delete this;
        return left;
    }

protected:
    TComObject() = default;
    virtual ~TComObject() = default;
    // An interface beyond Interfaces that the object answers (a private one), or nullptr.
    virtual void* QueryOwn(REFIID) { return nullptr; }

private:
    template <typename Head, typename...>
    struct FirstOf {
        using Type = Head;
    };
    using First = typename FirstOf<Interfaces...>::Type;
    std::atomic<ULONG> References = 1;
};

// A new object of ours, owned by the pointer returned. Throws std::bad_alloc.
template <typename Object, typename... Arguments>
TComPtr<Object> MakeComObject(Arguments&&... arguments)
{
    return TComPtr<Object>::Adopt(new Object(std::forward<Arguments>(arguments)...));
}

// Runs a COM method's body: what it throws becomes an error code, as no exception may leave it.
template <typename Body>
HRESULT ComCall(Body&& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

} // namespace win32app
