/*
 * Reduces the adapter's modes to distinct sizes and colour depths. Build without arguments takes
 * the chosen device's modes and passes them to the other Build, which filters them and asks Find
 * about duplicates. Texts and triples are parallel arrays, valid below m_Count.
 */
#include "VIEW/Src/MenuView/mvwDisplayModeList.h"

#include "graph/kgColorTypeDx8.h"
#include "graph/kgEngineDx8.h"

void mvwDisplayModeList::Clear()
{
    // Old triples stay in m_Modes, but Find stops at m_Count and so does not see them.
    for (int i = 0; i < m_Count; ++i)
        m_Texts[i].Assign("");
    m_Count = 0;
}

int mvwDisplayModeList::Find(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) const
{
    for (int i = 0; i < m_Count; ++i) {
        const mvwDisplayMode& mode = m_Modes[i];
        if (mode.m_Width == width && mode.m_Height == height && mode.m_BitsPerPixel == bitsPerPixel)
            return i;
    }
    return -1;
}

void mvwDisplayModeList::Build(const kgD3DModeInfo* modes, int count)
{
    Clear();
    if (!modes)
        return;
    // The second condition keeps both arrays from overrunning; further modes are dropped.
    for (int i = 0; i < count && m_Count < kMaxModes; ++i) {
        const kgD3DModeInfo& info = modes[i];
        const std::int32_t width = static_cast<std::int32_t>(info.m_Width);
        const std::int32_t height = static_cast<std::int32_t>(info.m_Height);
        if (width < kMinWidth || height < kMinHeight)
            continue;
        // Depth is compared, not format: 1024x768 in two 32-bit formats gives one entry,
        // "1024x768x32".
        const std::int32_t bits =
            kgColorTypeDx8::GetBitsPerPixel(kgColorTypeDx8::FromD3DFormat(static_cast<std::uint32_t>(info.m_Format)));
        if (Find(width, height, bits) >= 0)
            continue;
        m_Modes[m_Count] = mvwDisplayMode{width, height, bits};
        m_Texts[m_Count].Sprintf("%dx%dx%d", width, height, bits);
        ++m_Count;
    }
}

void mvwDisplayModeList::Build()
{
    Clear();
    if (!g_pEngineDx8)
        return;
    const kgD3DDeviceInfo* device = g_pEngineDx8->GetChosenDevice();
    if (!device)
        return;
    const int count = device->m_NumModes < kgMAX_MODES ? device->m_NumModes : kgMAX_MODES;
    Build(device->m_Modes, count);
}
