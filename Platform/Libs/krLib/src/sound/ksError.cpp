/*
 * Turns failing sound and multimedia I/O result codes into named error reports. Two constant
 * tables pair codes with their names, and one linear search serves both. The HRESULT path has a
 * further step through koCOM before it settles for an unknown code, while the MMRESULT path goes
 * straight to its report. No state is kept between calls. Neither reporter tests for success, so
 * the caller must call them only for a failure.
 */
#include "sound/ksError.h"

#include "overlay/koCOM.h"

namespace {

struct ksErrorName {
    std::uint32_t m_Code;
    const char* m_pName;
};

// clang-format off
const ksErrorName s_DsNames[] = {
    {0x0878000Au, "DS_NO_VIRTUALIZATION"},   {0x80004001u, "DSERR_UNSUPPORTED"},
    {0x80004002u, "DSERR_NOINTERFACE"},      {0x80004005u, "DSERR_GENERIC"},
    {0x80040110u, "DSERR_NOAGGREGATION"},    {0x80070005u, "DSERR_ACCESSDENIED"},
    {0x8007000Eu, "DSERR_OUTOFMEMORY"},      {0x80070057u, "DSERR_INVALIDPARAM"},
    {0x8878000Au, "DSERR_ALLOCATED"},        {0x8878001Eu, "DSERR_CONTROLUNAVAIL"},
    {0x88780032u, "DSERR_INVALIDCALL"},      {0x88780046u, "DSERR_PRIOLEVELNEEDED"},
    {0x88780064u, "DSERR_BADFORMAT"},        {0x88780078u, "DSERR_NODRIVER"},
    {0x88780082u, "DSERR_ALREADYINITIALIZED"}, {0x88780096u, "DSERR_BUFFERLOST"},
    {0x887800A0u, "DSERR_OTHERAPPHASPRIO"},  {0x887800AAu, "DSERR_UNINITIALIZED"},
    {0x887800B4u, "DSERR_BUFFERTOOSMALL"},   {0x887800BEu, "DSERR_DS8_REQUIRED"},
    {0x887800C8u, "DSERR_SENDLOOP"},         {0x887800D2u, "DSERR_BADSENDBUFFERGUID"},
    {0x88781161u, "DMUS_E_NOT_FOUND"},       {0x88781166u, "DMUS_E_TRACK_NOT_FOUND"},
    {0x88781181u, "DMUS_E_LOADER_BADPATH"},
};
// clang-format on

const ksErrorName s_MmNames[] = {
    {256, "MMIOERR_BASE"},         {257, "MMIOERR_FILENOTFOUND"},
    {258, "MMIOERR_OUTOFMEMORY"},  {259, "MMIOERR_CANNOTOPEN"},
    {260, "MMIOERR_CANNOTCLOSE"},  {261, "MMIOERR_CANNOTREAD"},
    {262, "MMIOERR_CANNOTWRITE"},  {263, "MMIOERR_CANNOTSEEK"},
    {264, "MMIOERR_CANNOTEXPAND"}, {265, "MMIOERR_CHUNKNOTFOUND"},
    {266, "MMIOERR_UNBUFFERED"},   {267, "MMIOERR_PATHNOTFOUND"},
    {268, "MMIOERR_ACCESSDENIED"}, {269, "MMIOERR_SHARINGVIOLATION"},
    {270, "MMIOERR_NETWORKERROR"}, {271, "MMIOERR_TOOMANYOPENFILES"},
    {272, "MMIOERR_INVALIDFILE"},
};

// The array is taken by reference so that its length N is deduced, and a table can gain rows
// without a count to keep in step. The first matching row wins; null tells the caller that the
// code has no name.
template <std::size_t N>
const char* FindName(const ksErrorName (&table)[N], std::uint32_t code)
{
    for (const ksErrorName& entry : table)
        if (entry.m_Code == code)
            return entry.m_pName;
    return nullptr;
}

} // namespace

// The cast lets a negative HRESULT match the unsigned table: -2005401450 becomes 0x88780096, which
// is DSERR_BUFFERLOST.
const char* ksError::GetErrorName(port::HRESULT code) { return FindName(s_DsNames, static_cast<std::uint32_t>(code)); }

const char* ksError::GetMmErrorName(port::MMRESULT code) { return FindName(s_MmNames, code); }

bool ksError::Error(port::HRESULT code, const char* context)
{
    const char* name = GetErrorName(code);
    if (name) {
        krREPORT(ksERR_SOUND, "(%s)ksError::Error (%s) : ERROR", context ? context : "", name);
        return true;
    }
    // Returning here keeps one failure from being reported twice, as koCOM has already written its
    // own message.
    if (koCOM::Error(code))
        return true;
    krREPORT(ksERR_SOUND, "(%s)ksError::Error (UNKNOWN ERROR CODE) : ERROR", context ? context : "");
    return true;
}

bool ksError::MmError(port::MMRESULT code, const char* context)
{
    const char* name = GetMmErrorName(code);
    krREPORT(krERR_TRACE, "(%s)ksError::MmError (%s) : ERROR", context ? context : "",
             name ? name : "UNKNOWN ERROR CODE");
    return true;
}
