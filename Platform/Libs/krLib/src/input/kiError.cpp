#include "input/kiError.h"

#include <cstdio>

#include "Port/dinput/DInput.h"
#include "core/krErrorRegistry.h"

namespace {

struct kiErrorName {
    port::HRESULT m_Code;
    const char* m_pName;
};

const kiErrorName s_Names[] = {
    {port::DIERR_UNSUPPORTED, "DIERR_UNSUPPORTED"},
    {port::DIERR_NOINTERFACE, "DIERR_NOINTERFACE"},
    {port::DIERR_GENERIC, "DIERR_GENERIC"},
    {port::DIERR_NOAGGREGATION, "DIERR_NOAGGREGATION"},
    {port::DIERR_INSUFFICIENTPRIVS, "DIERR_INSUFFICIENTPRIVS"},
    {port::DIERR_DEVICEFULL, "DIERR_DEVICEFULL"},
    {port::DIERR_MOREDATA, "DIERR_MOREDATA"},
    {port::DIERR_NOTDOWNLOADED, "DIERR_NOTDOWNLOADED"},
    {port::DIERR_HASEFFECTS, "DIERR_HASEFFECTS"},
    {port::DIERR_NOTEXCLUSIVEACQUIRED, "DIERR_NOTEXCLUSIVEACQUIRED"},
    {port::DIERR_INCOMPLETEEFFECT, "DIERR_INCOMPLETEEFFECT"},
    {port::DIERR_NOTBUFFERED, "DIERR_NOTBUFFERED"},
    {port::DIERR_EFFECTPLAYING, "DIERR_EFFECTPLAYING"},
    {port::DIERR_UNPLUGGED, "DIERR_UNPLUGGED"},
    {port::DIERR_REPORTFULL, "DIERR_REPORTFULL"},
    {port::DIERR_MAPFILEFAIL, "DIERR_MAPFILEFAIL"},
    {port::DIERR_OTHERAPPHASPRIO, "DIERR_OTHERAPPHASPRIO"},
    {port::DIERR_NOTACQUIRED, "DIERR_NOTACQUIRED"},
    {port::DIERR_OUTOFMEMORY, "DIERR_OUTOFMEMORY"},
    {port::DIERR_NOTINITIALIZED, "DIERR_NOTINITIALIZED"},
    {port::DIERR_INPUTLOST, "DIERR_INPUTLOST"},
    {port::DIERR_INVALIDPARAM, "DIERR_INVALIDPARAM"},
    {port::DIERR_ACQUIRED, "DIERR_ACQUIRED"},
    {port::DIERR_ALREADYINITIALIZED, "DIERR_ALREADYINITIALIZED"},
};

} // namespace

const char* kiError::GetErrorName(port::HRESULT code)
{
    for (const kiErrorName& entry : s_Names)
        if (entry.m_Code == code)
            return entry.m_pName;
    return nullptr;
}

void kiError::Format(char* buffer, int size, port::HRESULT code, const char* context)
{
    if (!buffer || size <= 0)
        return;
    const char* name = GetErrorName(code);
    if (name)
        std::snprintf(buffer, static_cast<std::size_t>(size), "(%s)ksError::Error (%s) : ERROR", context ? context : "",
                      name);
    else
        std::snprintf(buffer, static_cast<std::size_t>(size), "UNKNOWN ERROR CODE) : ERROR");
}

bool kiError::Error(port::HRESULT code, const char* context)
{
    char text[256];
    Format(text, sizeof(text), code, context);
    krREPORT(kiERR_INPUT, "%s", text);
    return true;
}
