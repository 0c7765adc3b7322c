/*
 * Divides the park into a square grid of sound sectors, 64 units to a side, and limits the work to
 * those near the listener. When a recentring is pending, Update marks a disc of sectors as active,
 * its radius taken from the largest range registered. Every Update then runs the active sectors
 * that have members, and the crowd of the listener's sector. A range added or removed therefore
 * changes the active sectors only at the next recentring.
 */
#include "SOUND/Src/AudioPark/sdpAudioLandscape.h"

#include "core/krMem.h"

namespace {
// The shift divides by 64, so 200 lies in sector 3. Positions off the grid count as the nearest
// border sector: -10 gives 0.
std::int32_t SectorCoordinate(float v)
{
    std::int32_t c = static_cast<std::int32_t>(v) >> 6;
    return c < 0 ? 0 : (c > sdpAudioLandscape::kSide - 1 ? sdpAudioLandscape::kSide - 1 : c);
}
} // namespace

sdpAudioLandscape::sdpAudioLandscape(float initialRange, const sdpSoundContext& context) : m_LargestRange(initialRange)
{
    // With the initial range also at the bottom of the stack, the first removal of that value
    // leaves the largest range as it was.
    m_PreviousRanges.push_back(initialRange);
    m_Sectors.reserve(kSectorCount);
    // Rows run outermost, giving the index column + kSide * row that GetSectorAt, MarkDisc and
    // Update rely on.
    for (std::int32_t row = 0; row < kSide; ++row)
        for (std::int32_t column = 0; column < kSide; ++column) {
            // Half a sector is added to reach the middle: column 2 spans 128 to 192 and has its
            // centre at 160.
            const float x = 32.0f + 64.0f * static_cast<float>(column);
            const float y = 32.0f + 64.0f * static_cast<float>(row);
            const ksVector3 centre{x, y, context.Height(x, y)};
            m_Sectors.push_back(krNEW(krMEM_SLOT_SOUND, sdpAudioSector, centre, context));
        }
}

sdpAudioLandscape::~sdpAudioLandscape()
{
    for (sdpAudioSector* sector : m_Sectors)
        krDELETE(sector);
}

sdpAudioSector* sdpAudioLandscape::GetSector(std::int32_t index) const
{
    return index >= 0 && index < kSectorCount ? m_Sectors[static_cast<std::size_t>(index)] : nullptr;
}

sdpAudioSector* sdpAudioLandscape::GetSectorAt(float x, float y) const
{
    return GetSector(SectorCoordinate(x) + kSide * SectorCoordinate(y));
}

// Only a new maximum is stacked. Starting from 100, adding 150 stacks the 100, and removing 150
// brings it back. The removal compares floats exactly, so it needs the very value that was added.
void sdpAudioLandscape::AddRange(float range)
{
    if (range > m_LargestRange) {
        m_PreviousRanges.push_back(m_LargestRange);
        m_LargestRange = range;
    }
}

void sdpAudioLandscape::RemoveRange(float range)
{
    if (range == m_LargestRange && !m_PreviousRanges.empty()) {
        m_LargestRange = m_PreviousRanges.back();
        m_PreviousRanges.pop_back();
    }
}

std::int32_t sdpAudioLandscape::CountActive() const
{
    std::int32_t n = 0;
    for (const sdpAudioSector* sector : m_Sectors)
        n += sector->IsActive() ? 1 : 0;
    return n;
}

// Fills a circle with the integer midpoint method: x and y walk one eighth of the outline, e
// decides when y shrinks, and symmetry gives the other columns. A radius of 2 marks a square of 5
// by 5 without its corners, 21 sectors.
void sdpAudioLandscape::MarkDisc(std::int32_t c, std::int32_t d, std::int32_t r, std::vector<bool>& active)
{
    auto column = [&](std::int32_t col, std::int32_t from, std::int32_t to) {
        if (col < 0 || col >= kSide)
            return;
        for (std::int32_t row = from; row <= to; ++row)
            if (row >= 0 && row < kSide)
                active[static_cast<std::size_t>(col + kSide * row)] = true;
    };
    std::int32_t x = 0, y = r, e = 3 - 2 * r;
    while (x <= y) {
        column(c + x, d - y, d + y);
        column(c - x, d - y, d + y);
        if (x == 0) {
            column(c + y, d, d);
            column(c - y, d, d);
        } else {
            column(c + y, d - x, d + x);
            column(c - y, d - x, d + x);
        }
        if (e < 0) {
            e += 4 * x + 6;
        } else {
            e += 4 * (x - y) + 10;
            --y;
        }
        ++x;
    }
}

void sdpAudioLandscape::Update()
{
    const ksVector3 l = sdpListenerPosition();
    if (m_bRecentre) {
        m_bRecentre = false;
        const std::int32_t column = SectorCoordinate(l.x);
        const std::int32_t row = SectorCoordinate(l.y);
        m_Current = column + kSide * row;
        // The extra sector covers a listener standing at the edge of its own: a range of 100 gives
        // 2, and from offset 63 it reaches 163, still in the second sector along.
        const std::int32_t r = (static_cast<std::int32_t>(m_LargestRange) >> 6) + 1;
        std::int32_t c = column, d = row;
        // With r at 2, a listener in column 0 and row 0 moves the centre to 2, 2, and the disc's
        // missing corner is that very sector.
        if (c < r)
            c = r;
        else if (c > kSide - 1 - r)
            c = kSide - 1 - r;
        if (d < r)
            d = r;
        else if (d > kSide - 1 - r)
            d = kSide - 1 - r;
        std::vector<bool> active(kSectorCount, false);
        // At the border the disc is pulled inwards and may leave the
        // listener's own sector out: its members then stay silent, while its
        // crowd murmur below goes on.
        MarkDisc(c, d, r, active);
        // Sectors outside the new disc are set too, which switches off those the listener has left
        // behind.
        for (std::int32_t i = 0; i < kSectorCount; ++i)
            m_Sectors[static_cast<std::size_t>(i)]->SetActive(active[static_cast<std::size_t>(i)]);
    }
    for (sdpAudioSector* sector : m_Sectors)
        if (sector->IsActive() && !sector->IsEmpty())
            sector->UpdateMembers();
    // The crowd of the sector left behind is stopped before the new one starts, so the two do not
    // overlap.
    if (m_Current != m_Previous) {
        m_Sectors[static_cast<std::size_t>(m_Previous)]->StopCrowd();
        m_Previous = m_Current;
    }
    sdpAudioSector* current = m_Sectors[static_cast<std::size_t>(m_Current)];
    current->SetVisitorCount(current->GetVisitorRecordCount());
    // Six visitor records are the least that get a crowd update, which uses the listener's present
    // position even between recentrings.
    if (current->GetVisitorRecordCount() > 5)
        current->UpdateCrowd(l.x, l.y);
}
