// The screen sizes the options page offers: the graphics adapter's modes of
// at least 800 x 600, each width, height and colour depth once (modes that
// differ only in refresh rate are one entry), as texts "WxHxD" and as
// triples, in the adapter's order.
#pragma once
#include <cstdint>

#include "core/krString.h"

struct kgD3DModeInfo;

struct mvwDisplayMode {
    std::int32_t m_Width = 0;
    std::int32_t m_Height = 0;
    std::int32_t m_BitsPerPixel = 0;
};

class mvwDisplayModeList {
public:
    // More than any adapter lists (the engine keeps at most 150 modes).
    static constexpr int kMaxModes = 160;
    static constexpr std::int32_t kMinWidth = 800;
    static constexpr std::int32_t kMinHeight = 600;

    mvwDisplayModeList() = default;
    mvwDisplayModeList(const mvwDisplayModeList&) = delete;
    mvwDisplayModeList& operator=(const mvwDisplayModeList&) = delete;

    // Rebuilds the list from the modes of the graphics engine's current
    // adapter and device (empty without an engine).
    void Build();
    // Rebuilds the list from the given modes.
    void Build(const kgD3DModeInfo* modes, int count);
    void Clear();

    int GetCount() const { return m_Count; }
    // The entry's text and triple; index must be below GetCount.
    const krString& GetText(int index) const { return m_Texts[index]; }
    const mvwDisplayMode& GetMode(int index) const { return m_Modes[index]; }
    // The index of the entry with that triple, -1 when none.
    int Find(std::int32_t width, std::int32_t height, std::int32_t bitsPerPixel) const;

private:
    krString m_Texts[kMaxModes];
    mvwDisplayMode m_Modes[kMaxModes];
    int m_Count = 0;
};
