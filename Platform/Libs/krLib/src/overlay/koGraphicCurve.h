// Data of a scrolling line chart: several curves of integer samples (oldest
// first, newest last), the range of their values, the range to display, a
// colour and visibility per curve, and a timer that shifts every curve one
// sample towards the oldest at a fixed period. The curve widget owns one,
// draws it and advances its timer each frame; owners push values in with
// SetLastSample.
//
// Curve and sample indices are checked: an index outside the curves or the
// samples is reported and the call does nothing (getters answer null or 0).
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"

struct koCurve {
    std::int32_t* m_pSamples = nullptr; // array of the "Overlay" slot; last = newest
    std::int32_t m_Count = 0;
    std::int32_t m_Min = INT32_MAX;
    std::int32_t m_Max = INT32_MIN;
    std::uint8_t m_bVisible = 0;
    std::uint32_t m_Colour = 0; // ARGB
};

class koGraphicCurve {
public:
    koGraphicCurve() = default;
    // Frees every curve's samples.
    ~koGraphicCurve();
    // Copies every field, each curve with a copy of its samples.
    koGraphicCurve(const koGraphicCurve& other);
    koGraphicCurve& operator=(const koGraphicCurve& other);

    // Frees every curve's samples and the curve list.
    void Clear();

    int GetCurveCount() const { return static_cast<int>(m_Curves.size()); }
    // The curve at the index, or null.
    koCurve* GetCurve(int index);
    const koCurve* GetCurve(int index) const;
    // Address of sample i of the curve, or null.
    std::int32_t* GetSample(int curve, int i);
    // The curve's colour; 0 for an index outside the curves.
    std::uint32_t GetCurveColour(int curve) const;

    void SetCurveVisible(int index, bool flag);
    // Colour = alpha << 24 + red << 16 + green << 8 + blue.
    void SetCurveColour(int index, std::uint8_t red, std::uint8_t green, std::uint8_t blue, std::uint8_t alpha);
    void SetAutoScale(bool flag) { m_bAutoScale = flag; }
    void SetRunning(bool flag) { m_bRunning = flag; }
    void SetUpdateTime(float period) { m_UpdateTime = period; }
    void SetDisplayMin(std::int32_t value) { m_DisplayMin = value; }
    void SetDisplayMax(std::int32_t value) { m_DisplayMax = value; }

    bool IsRunning() const { return m_bRunning; }
    bool IsAutoScale() const { return m_bAutoScale; }
    std::int32_t GetDisplayMin() const { return m_DisplayMin; }
    std::int32_t GetDisplayMax() const { return m_DisplayMax; }
    std::int32_t GetDataMin() const { return m_DataMin; }
    std::int32_t GetDataMax() const { return m_DataMax; }
    std::int32_t GetSamplesPerCurve() const { return m_SamplesPerCurve; }
    float GetElapsed() const { return m_Elapsed; }
    float GetUpdateTime() const { return m_UpdateTime; }

    // Appends n curves (no samples, not visible, colour 0); then, when there
    // are curves and the samples per curve are above 0, every curve, old and
    // new, gets a fresh array of that many zeros.
    void AddCurves(int n);
    // Samples per curve = n; every curve gets a fresh array of n zeros with
    // minimum and maximum 0. A negative n is refused.
    void SetSamplesPerCurve(int n);
    // The same for one curve (the samples per curve stay).
    void SetSampleCount(int curve, int n);
    // Releases the curve's array; it is left without samples.
    void FreeSamples(int curve);
    // Newest sample = value, then the curve's minimum and maximum over all
    // its samples. A curve without samples ignores the value.
    void SetLastSample(int index, std::int32_t value);
    // Moves every curve's samples one place towards the oldest (the newest
    // slot keeps its value), recomputes the data range and, with auto scale,
    // copies it into the display range.
    void ScrollSamples();
    // The timer: while running, accumulates the step and scrolls once when a
    // period is reached (at most one scroll per call).
    void Update(float step);

private:
    bool IsCurve(int index, const char* operation) const;
    void FreeCurve(koCurve& curve);
    // A fresh array of n zeros (no array for 0), minimum and maximum 0.
    void ResetCurve(koCurve& curve, int n);
    void CopyFrom(const koGraphicCurve& other);

    bool m_bRunning = true;
    bool m_bAutoScale = false;
    std::int32_t m_DisplayMin = 0;
    std::int32_t m_DisplayMax = 0;
    std::int32_t m_DataMin = -1;
    std::int32_t m_DataMax = -1;
    std::int32_t m_SamplesPerCurve = 0;
    float m_Elapsed = 1000.0f;
    float m_UpdateTime = 1000.0f;
    std::vector<koCurve, krMemSTLAllocator<koCurve, krMEM_SLOT_OVERLAY>> m_Curves;
};
