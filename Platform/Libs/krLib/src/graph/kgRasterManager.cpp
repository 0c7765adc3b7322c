/*
 * Keeps a list of display bars parallel to the timing records inherited from krChronoManager, so
 * that one index addresses both. Construction makes entry 0 and stamps its start from the
 * processor clock. The owner then appends entries, writes measured ticks into them, and can cut
 * both lists back to entry 0.
 */
#include "graph/kgRasterManager.h"

kgRasterManager::kgRasterManager(float originX) : m_OriginX(originX)
{
    m_TickScale = 48.0f * krClockRDTSC::GetMsPerTick();
    if (AddBar("Total Time") == 0) {
        if (krChrono* total = GetChrono(0))
            total->m_Start = static_cast<std::int64_t>(krClockRDTSC::ReadCounter());
    }
}

kgRasterManager::~kgRasterManager() = default;

int kgRasterManager::AddBar(const char* name)
{
    const int index = AddChrono(name);
    if (index < 0)
        return -1;
    // Records and bars stay in step: a record without its bar is taken back.
    if (static_cast<int>(m_Bars.size()) != index) {
        RemoveChronosFrom(index);
        return -1;
    }
    kgRasterBar bar;
    bar.m_X = m_OriginX;
    // Rows begin two bar heights down: at the default height of 8, index 0 lies at y = 16 and
    // index 1 at y = 24.
    bar.m_Y = static_cast<float>(index + 2) * m_BarHeight;
    bar.m_Width = m_Width;
    bar.m_Height = m_BarHeight;
    m_Bars.push_back(bar);
    return index;
}

void kgRasterManager::SetBarColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue)
{
    if (index < 0 || index >= GetBarCount())
        return;
    kgRasterBar& bar = m_Bars[static_cast<std::size_t>(index)];
    bar.m_Red = red;
    bar.m_Green = green;
    bar.m_Blue = blue;
}

void kgRasterManager::ClearBars()
{
    // Records and bars are separate lists, so each is tested and cut by itself.
    if (GetChronoCount() > 1)
        RemoveChronosFrom(1);
    if (m_Bars.size() > 1)
        m_Bars.resize(1);
}

const kgRasterBar* kgRasterManager::GetBar(int index) const
{
    if (index < 0 || index >= GetBarCount())
        return nullptr;
    return &m_Bars[static_cast<std::size_t>(index)];
}

void kgRasterManager::SetBarValue(int index, std::int64_t ticks)
{
    if (index < 0 || index >= GetBarCount())
        return;
    m_Bars[static_cast<std::size_t>(index)].m_Value = ticks;
}
