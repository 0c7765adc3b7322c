// The key-map file: bindings read, resolved against one action, and tested
// over two frames of key states made from the input.
#include "FuzzSupport.h"
#include "FuzzTarget.h"

#include <cstring>

#include "input/kiInputDx8.h"
#include "krResident/src/wdKeyMapper.h"

namespace {

void Ignore(std::uintptr_t) {}

} // namespace

TAVO_FUZZ_TARGET(KeyMapper)
{
    tavofuzz::InputFile file(data, size, "config/KeyMapper.ini");
    wdKeyMapper mapper;
    mapper.LoadFile(krString(file.Path()));
    if (mapper.GetBindingCount() > 0)
        mapper.AddAction(mapper.GetBinding(0).m_Action, &Ignore, 0);

    // Two polls: the input's bytes as key states, then all keys up.
    std::uint8_t keys[2][kiKEY_COUNT] = {};
    for (std::size_t i = 0; i < size && i < kiKEY_COUNT; ++i)
        keys[0][i] = data[i] & 1;
    const std::uint8_t* savedCur = g_pCurKeys;
    const std::uint8_t* savedPrev = g_pPrevKeys;
    g_pCurKeys = keys[0];
    g_pPrevKeys = keys[1];
    mapper.Update(0);
    g_pCurKeys = keys[1];
    g_pPrevKeys = keys[0];
    mapper.Update(0);
    g_pCurKeys = savedCur;
    g_pPrevKeys = savedPrev;
    return 0;
}
