// COM as the engine uses it: result codes, interface identifiers, the
// reference-counted base interface, thread initialisation and object creation.
// There is no COM runtime here: initialisation only keeps the per-thread count
// the engine can observe, and classes are created by the ports that offer them.
#pragma once
#include <atomic>

#include "Port/win32/Win32Types.h"

namespace port {

// Result codes the engine names or tests (values as documented; the common
// ones S_OK, S_FALSE, E_FAIL, E_OUTOFMEMORY, ... are in Win32Types.h).
constexpr HRESULT E_PENDING = static_cast<HRESULT>(0x8000000Au);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT RPC_E_CHANGED_MODE = static_cast<HRESULT>(0x80010106u);
constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);

// Severity in bit 31, facility from bit 16, code in bits 0-15. Direct3D's
// facility 0x876 reaches into bit 27, so the facility is not masked to 11 bits.
constexpr HRESULT MAKE_HRESULT(unsigned severity, unsigned facility, unsigned code)
{
    return static_cast<HRESULT>(((severity & 1u) << 31) | ((facility & 0x1FFFu) << 16) | (code & 0xFFFFu));
}
constexpr unsigned HRESULT_CODE(HRESULT hr) { return static_cast<unsigned>(hr) & 0xFFFFu; }
constexpr unsigned HRESULT_FACILITY(HRESULT hr) { return (static_cast<unsigned>(hr) >> 16) & 0x1FFFu; }
constexpr HRESULT HRESULT_FROM_WIN32(unsigned error)
{
    return error == 0 ? S_OK : static_cast<HRESULT>((error & 0xFFFFu) | 0x80070000u);
}

struct GUID {
    DWORD Data1;
    WORD Data2;
    WORD Data3;
    BYTE Data4[8];
};
using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

inline bool IsEqualGUID(REFGUID a, REFGUID b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (int i = 0; i < 8; ++i)
        if (a.Data4[i] != b.Data4[i])
            return false;
    return true;
}
inline bool operator==(REFGUID a, REFGUID b) { return IsEqualGUID(a, b); }

// {00000000-0000-0000-C000-000000000046}
constexpr IID IID_IUnknown = {0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The base of every interface. Objects are destroyed by their last Release,
// never deleted through an interface pointer.
struct IUnknown {
    virtual HRESULT QueryInterface(REFIID riid, void** object) = 0;
    virtual ULONG AddRef() = 0;
    virtual ULONG Release() = 0;

protected:
    ~IUnknown() = default;
};
using LPUNKNOWN = IUnknown*;

constexpr DWORD CLSCTX_INPROC_SERVER = 0x1;

// S_OK on a thread's first call, S_FALSE on later ones (each call is still
// balanced by a CoUninitialize).
HRESULT CoInitialize(LPVOID reserved);
void CoUninitialize();
// No class is registered yet: *object = null and REGDB_E_CLASSNOTREG;
// E_POINTER without an output.
HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD context, REFIID riid, LPVOID* object);

namespace com {

// Answers QueryInterface for an object offering one interface besides
// IUnknown: a counted pointer when riid names either, otherwise null and
// E_NOINTERFACE; E_POINTER without an output.
template <class Interface>
HRESULT AnswerQuery(Interface* self, REFIID riid, REFIID iid, void** object)
{
    if (!object)
        return E_POINTER;
    if (IsEqualGUID(riid, IID_IUnknown) || IsEqualGUID(riid, iid)) {
        self->AddRef();
        *object = self;
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// The reference count and interface lookup shared by the port's COM objects:
// Interface is the interface implemented, iid its identifier. The last Release
// deletes the object through the virtual destructor.
template <class Interface>
class Object : public Interface {
public:
    explicit Object(REFIID iid) : m_Iid(iid) {}
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    HRESULT QueryInterface(REFIID riid, void** object) override
    {
        return AnswerQuery(static_cast<Interface*>(this), riid, m_Iid, object);
    }
    ULONG AddRef() override { return m_Refs.fetch_add(1) + 1; }
    ULONG Release() override
    {
        ULONG left = m_Refs.fetch_sub(1) - 1;
        if (left == 0)
            delete this;
        return left;
    }

private:
    std::atomic<ULONG> m_Refs{1};
    IID m_Iid;
};

// The calling thread's count of unbalanced CoInitialize calls.
int GetInitializeCount();

} // namespace com
} // namespace port
