/*
 * Starts COM through a replaceable entry point and puts names to result codes. Initialize calls
 * the entry and hands a failing code to Error, which looks it up with GetErrorName and reports it.
 * The entry is one static pointer, so a replacement applies to every later Initialize call.
 */
#include "overlay/koCOM.h"

#include "core/krErrorRegistry.h"

namespace {

struct koCOMErrorName {
    port::HRESULT m_Code;
    const char* m_pName;
};

const koCOMErrorName s_ErrorNames[] = {
    {port::E_PENDING, "E_PENDING"},
    {port::E_NOTIMPL, "E_NOTIMPL"},
    {port::E_NOINTERFACE, "E_NOINTERFACE"},
    {port::E_POINTER, "E_POINTER"},
    {port::E_ABORT, "E_ABORT"},
    {port::E_FAIL, "E_FAIL"},
    {port::E_UNEXPECTED, "E_UNEXPECTED"},
    {port::RPC_E_CHANGED_MODE, "RPC_E_CHANGED_MODE"},
    {port::CLASS_E_NOAGGREGATION, "CLASS_E_NOAGGREGATION"},
    {port::REGDB_E_CLASSNOTREG, "REGDB_E_CLASSNOTREG"},
    {port::E_ACCESSDENIED, "E_ACCESSDENIED"},
    {port::E_HANDLE, "E_HANDLE"},
    {port::E_OUTOFMEMORY, "E_OUTOFMEMORY"},
    {port::E_INVALIDARG, "E_INVALIDARG"},
};

koCOM::InitializeProc s_pCoInitialize = &port::CoInitialize;

} // namespace

// Null is accepted and makes Initialize fail with a report; the returned entry lets a caller
// restore the earlier one.
koCOM::InitializeProc koCOM::SetInitializeEntry(InitializeProc entry)
{
    InitializeProc previous = s_pCoInitialize;
    s_pCoInitialize = entry;
    return previous;
}

bool koCOM::Initialize()
{
    if (!s_pCoInitialize) {
        krREPORT(krERR_TRACE, "koCOM::Initialize : CoInitialize is not available");
        return false;
    }
    port::HRESULT hr = s_pCoInitialize(nullptr);
    // S_FALSE means COM was already initialised on this thread, which serves the caller equally
    // well.
    if (hr == port::S_OK || hr == port::S_FALSE)
        return true;
    Error(hr);
    return false;
}

const char* koCOM::GetErrorName(port::HRESULT code)
{
    for (const koCOMErrorName& entry : s_ErrorNames)
        if (entry.m_Code == code)
            return entry.m_pName;
    // Null makes Error print the number in hexadecimal instead of a name.
    return nullptr;
}

bool koCOM::Error(port::HRESULT code)
{
    // S_OK and S_FALSE are caught before the lookup because the table lacks them; they would
    // otherwise be reported as unknown errors.
    if (code == port::S_OK) {
        krREPORT(krERR_TRACE, "koCOM::Error (S_OK) : Not an error");
        return false;
    }
    if (code == port::S_FALSE) {
        krREPORT(krERR_TRACE, "koCOM::Error (S_FALSE) : Not an error");
        return false;
    }
    if (const char* name = GetErrorName(code))
        krREPORT(krERR_TRACE, "koCOM::Error (%s) : ERROR", name);
    else
        krREPORT(krERR_TRACE, "koCOM::Error (default) : UNKNOWN ERROR (%x)) : ERROR", static_cast<unsigned>(code));
    return true;
}
