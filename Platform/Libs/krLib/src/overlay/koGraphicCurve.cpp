/*
 * Keeps the curves of a scrolling chart as separately allocated sample arrays and moves them along
 * with a timer. Curves are added and sized first; SetLastSample then writes the newest slot and
 * refreshes that curve's range, and Update calls ScrollSamples when a period has passed.
 * ScrollSamples merges the stored curve ranges into the data range. koCurve does not free its own
 * array, so a pointer has to go through FreeCurve before it is dropped.
 */
#include "overlay/koGraphicCurve.h"

#include <cstring>

#include "core/krErrorRegistry.h"
#include "core/krMem.h"

koGraphicCurve::~koGraphicCurve() { Clear(); }

koGraphicCurve::koGraphicCurve(const koGraphicCurve& other) { CopyFrom(other); }

koGraphicCurve& koGraphicCurve::operator=(const koGraphicCurve& other)
{
    // With the same object on both sides, Clear would free the samples CopyFrom is about to read.
    if (this != &other) {
        Clear();
        CopyFrom(other);
    }
    return *this;
}

// Appends to the curve list, so the list must be empty on entry: it is new in the copy constructor
// and cleared in the assignment.
void koGraphicCurve::CopyFrom(const koGraphicCurve& other)
{
    m_bRunning = other.m_bRunning;
    m_bAutoScale = other.m_bAutoScale;
    m_DisplayMin = other.m_DisplayMin;
    m_DisplayMax = other.m_DisplayMax;
    m_DataMin = other.m_DataMin;
    m_DataMax = other.m_DataMax;
    m_SamplesPerCurve = other.m_SamplesPerCurve;
    m_Elapsed = other.m_Elapsed;
    m_UpdateTime = other.m_UpdateTime;
    m_Curves.reserve(other.m_Curves.size());
    for (const koCurve& source : other.m_Curves) {
        koCurve copy = source;
        // The struct copy also took the source's array pointer. It is dropped at once so that the
        // two charts do not end up freeing the same array.
        copy.m_pSamples = nullptr;
        copy.m_Count = 0;
        if (source.m_Count > 0) {
            copy.m_pSamples = krNEW_ARRAY(krMEM_SLOT_OVERLAY, std::int32_t, static_cast<std::size_t>(source.m_Count));
            if (copy.m_pSamples) {
                std::memcpy(copy.m_pSamples, source.m_pSamples,
                            static_cast<std::size_t>(source.m_Count) * sizeof(std::int32_t));
                copy.m_Count = source.m_Count;
            } else {
                // Without memory the curve still takes its place in the list, so indices keep
                // matching the source. The inverted range keeps it from affecting the merged range
                // in ScrollSamples.
                copy.m_Min = INT32_MAX;
                copy.m_Max = INT32_MIN;
            }
        }
        m_Curves.push_back(copy);
    }
}

// The other settings stay, among them the samples per curve, so curves added later are sized by it
// again.
void koGraphicCurve::Clear()
{
    for (koCurve& curve : m_Curves)
        FreeCurve(curve);
    // Release the list's storage too, not only its elements.
    decltype(m_Curves)().swap(m_Curves);
}

bool koGraphicCurve::IsCurve(int index, const char* operation) const
{
    if (index >= 0 && index < GetCurveCount())
        return true;
    krREPORT(krERR_FAILED, "koGraphicCurve::%s: curve %d outside 0..%d", operation, index, GetCurveCount() - 1);
    return false;
}

// The pointer holds until the curve list changes, since AddCurves may move the elements to new
// storage.
koCurve* koGraphicCurve::GetCurve(int index)
{
    return IsCurve(index, "GetCurve") ? &m_Curves[static_cast<std::size_t>(index)] : nullptr;
}

const koCurve* koGraphicCurve::GetCurve(int index) const
{
    return IsCurve(index, "GetCurve") ? &m_Curves[static_cast<std::size_t>(index)] : nullptr;
}

// Writing through this address leaves the curve's minimum and maximum as they were; SetLastSample
// is what computes them from the samples.
std::int32_t* koGraphicCurve::GetSample(int curve, int i)
{
    if (!IsCurve(curve, "GetSample"))
        return nullptr;
    koCurve& c = m_Curves[static_cast<std::size_t>(curve)];
    if (i < 0 || i >= c.m_Count) {
        krREPORT(krERR_FAILED, "koGraphicCurve::GetSample: sample %d outside 0..%d of curve %d", i, c.m_Count - 1,
                 curve);
        return nullptr;
    }
    return &c.m_pSamples[i];
}

std::uint32_t koGraphicCurve::GetCurveColour(int curve) const
{
    return IsCurve(curve, "GetCurveColour") ? m_Curves[static_cast<std::size_t>(curve)].m_Colour : 0u;
}

void koGraphicCurve::SetCurveVisible(int index, bool flag)
{
    if (IsCurve(index, "SetCurveVisible"))
        m_Curves[static_cast<std::size_t>(index)].m_bVisible = flag ? 1 : 0;
}

void koGraphicCurve::SetCurveColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue,
                                    std::uint8_t alpha)
{
    // The casts come before the shifts because 255 << 24 does not fit a signed int. Alpha 255, red
    // 16, green 32 and blue 48 give 0xFF102030.
    if (IsCurve(index, "SetCurveColour"))
        m_Curves[static_cast<std::size_t>(index)].m_Colour =
            (std::uint32_t(alpha) << 24) + (std::uint32_t(red) << 16) + (std::uint32_t(green) << 8) + blue;
}

void koGraphicCurve::FreeCurve(koCurve& curve)
{
    krDELETE_ARRAY(curve.m_pSamples);
    curve.m_pSamples = nullptr;
    curve.m_Count = 0;
}

// For n = 0 the curve has no array but a range of 0..0, which still counts in ScrollSamples,
// unlike the inverted range FreeSamples leaves.
void koGraphicCurve::ResetCurve(koCurve& curve, int n)
{
    FreeCurve(curve);
    if (n > 0) {
        // Value-initialised: n zeros.
        curve.m_pSamples = krNEW_ARRAY(krMEM_SLOT_OVERLAY, std::int32_t, static_cast<std::size_t>(n));
        if (!curve.m_pSamples) {
            krREPORT(krERR_FAILED, "koGraphicCurve: no memory for %d samples", n);
            curve.m_Min = INT32_MAX;
            curve.m_Max = INT32_MIN;
            return;
        }
        curve.m_Count = n;
    }
    curve.m_Min = 0;
    curve.m_Max = 0;
}

void koGraphicCurve::AddCurves(int n)
{
    if (n < 0) {
        krREPORT(krERR_FAILED, "koGraphicCurve::AddCurves: %d curves refused", n);
        return;
    }
    // Growing the list copies the structs with their pointers; koCurve has no destructor, so the
    // arrays survive the move.
    m_Curves.resize(m_Curves.size() + static_cast<std::size_t>(n));
    if (!m_Curves.empty() && m_SamplesPerCurve > 0)
        for (koCurve& curve : m_Curves)
            ResetCurve(curve, m_SamplesPerCurve);
}

void koGraphicCurve::SetSamplesPerCurve(int n)
{
    if (n < 0) {
        krREPORT(krERR_FAILED, "koGraphicCurve::SetSamplesPerCurve: %d samples refused", n);
        return;
    }
    // Stored even when there are no curves yet, because AddCurves sizes new ones by it.
    m_SamplesPerCurve = n;
    for (koCurve& curve : m_Curves)
        ResetCurve(curve, n);
}

void koGraphicCurve::SetSampleCount(int curve, int n)
{
    if (!IsCurve(curve, "SetSampleCount"))
        return;
    if (n < 0) {
        krREPORT(krERR_FAILED, "koGraphicCurve::SetSampleCount: %d samples refused", n);
        return;
    }
    ResetCurve(m_Curves[static_cast<std::size_t>(curve)], n);
}

void koGraphicCurve::FreeSamples(int curve)
{
    if (!IsCurve(curve, "FreeSamples"))
        return;
    koCurve& c = m_Curves[static_cast<std::size_t>(curve)];
    FreeCurve(c);
    c.m_Min = INT32_MAX;
    c.m_Max = INT32_MIN;
}

void koGraphicCurve::SetLastSample(int index, std::int32_t value)
{
    if (!IsCurve(index, "SetLastSample"))
        return;
    koCurve& c = m_Curves[static_cast<std::size_t>(index)];
    if (c.m_Count <= 0)
        return;
    c.m_pSamples[c.m_Count - 1] = value;
    // The whole curve is scanned because the overwritten value may have been the extreme: 3, 5, 9
    // with the new value 4 becomes 3, 5, 4, and the maximum drops from 9 to 5.
    std::int32_t low = INT32_MAX;
    std::int32_t high = INT32_MIN;
    for (int i = 0; i < c.m_Count; ++i) {
        if (c.m_pSamples[i] < low)
            low = c.m_pSamples[i];
        if (c.m_pSamples[i] > high)
            high = c.m_pSamples[i];
    }
    c.m_Min = low;
    c.m_Max = high;
}

void koGraphicCurve::ScrollSamples()
{
    // The range is merged from the stored curve ranges, not from the samples, so a value shifted
    // out still counts until the next SetLastSample on its curve.
    std::int32_t low = INT32_MAX;
    std::int32_t high = INT32_MIN;
    for (koCurve& c : m_Curves) {
        // The two areas overlap, hence memmove: 3, 5, 9 becomes 5, 9, 9.
        if (c.m_Count > 1)
            std::memmove(c.m_pSamples, c.m_pSamples + 1,
                         static_cast<std::size_t>(c.m_Count - 1) * sizeof(std::int32_t));
        if (c.m_Min < low)
            low = c.m_Min;
        if (c.m_Max > high)
            high = c.m_Max;
    }
    // Curves of zeros, for example, give 0 and 0, which becomes the range 0..1.
    if (low == high) {
        // Keep a range of one value; at the top of the int32 range the
        // minimum moves down instead of the maximum overflowing.
        if (high == INT32_MAX)
            --low;
        else
            ++high;
    }
    m_DataMin = low;
    m_DataMax = high;
    if (m_bAutoScale) {
        m_DisplayMin = m_DataMin;
        m_DisplayMax = m_DataMax;
    }
}

void koGraphicCurve::Update(float step)
{
    // The elapsed time is kept while stopped, so the timer later goes on from there.
    if (!m_bRunning)
        return;
    m_Elapsed += step;
    // The surplus is carried over. Elapsed time and period both start at 1000, so a first step of
    // 16 gives 1016, scrolls at once and leaves 16.
    if (m_Elapsed >= m_UpdateTime) {
        m_Elapsed -= m_UpdateTime;
        ScrollSamples();
    }
}
