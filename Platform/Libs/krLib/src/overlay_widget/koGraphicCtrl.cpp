/*
 * Keeps a list of interface graphics read from INI documents and draws their frames through the
 * engine's primitive batcher. LoadDocument appends one record per section and maps the section
 * name to its index; callers find that index by name and pass it to the drawing calls. A texture
 * is loaded at the first draw that finds it empty, then its width decides how the frames are laid
 * out in rows. Frame rectangles and partial rectangles are computed by separate functions that
 * touch no texture or engine state.
 */
#include "overlay_widget/koGraphicCtrl.h"

#include <cmath>

#include "core/krErrorRegistry.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureLoadHook.h"

namespace {

// Frame numbers beyond this are not followed (the look keeps 8 bits).
constexpr int kMaxFrame = 0xFFFF;

} // namespace

koGraphicCtrl::~koGraphicCtrl()
{
    for (koGraphicRecord* record : m_Records) {
        record->m_Texture.Release();
        krDELETE(record);
    }
    m_Records.clear();
}

bool koGraphicCtrl::Load(const char* path)
{
    krINI document;
    // A null path is reported like an unreadable file. Records already loaded are kept, and a
    // further successful load adds to them.
    if (!path || !document.Load(path, true)) {
        krREPORT(krERR_WARNING, "koGraphicCtrl::Load () : Cannot load file : %s", path ? path : "");
        return false;
    }
    LoadDocument(document);
    return true;
}

void koGraphicCtrl::LoadDocument(krINI& document)
{
    krINI::IntList skips;
    for (int i = 0; i < document.GetSectionCount(); ++i) {
        const char* name = document.GetSectionName(i);
        // Sections whose name starts with '#' make no record.
        if (!name || name[0] == '#')
            continue;
        // The section name is kept: every lookup below overwrites the
        // document's value buffer, not the names.
        const krString section(name);
        koGraphicRecord* record = krNEW(krMEM_SLOT_OVERLAY, koGraphicRecord);
        record->m_X = document.GetInt(section.GetText(), "X", 0);
        record->m_Y = document.GetInt(section.GetText(), "Y", 0);
        record->m_Width = document.GetInt(section.GetText(), "WIDTH", 1);
        record->m_Height = document.GetInt(section.GetText(), "HEIGHT", 1);
        // Get leaves its result in the document's value buffer, so it must be copied into the
        // record before the next lookup. The text "NULL" is passed as the default.
        document.Get(section.GetText(), "FILENAME", "NULL");
        record->m_FileName.Assign(document.GetValueText());
        record->m_NbObjects = document.GetInt(section.GetText(), "NB_OBJECTS", 1);
        document.GetIntList(section.GetText(), "SKIP_LIST", skips);
        // The mask has 32 bits and a number is reduced to its low five bits: 3 sets bit 3, and 35
        // sets bit 3 as well.
        for (std::int32_t n : skips)
            record->m_SkipMask |= 1u << (static_cast<std::uint32_t>(n) & 31u);
        m_Records.push_back(record);
        // A repeated section name moves to the newest record; the earlier record stays in the list
        // and is reachable by its index only.
        m_Names[section] = static_cast<int>(m_Records.size()) - 1;
    }
    // Includes are read after the document's own sections, so an included section takes over a
    // name that both define.
    for (int i = 0; i < document.GetIncludeCount(); ++i)
        if (krINI* include = document.GetInclude(i))
            LoadDocument(*include);
}

int koGraphicCtrl::FindGraphic(const char* name) const
{
    if (!name || m_Records.empty())
        return -1;
    auto it = m_Names.find(krString(name));
    return it == m_Names.end() ? -1 : it->second;
}

koGraphicRecord* koGraphicCtrl::GetGraphic(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Records.size()))
        return nullptr;
    return m_Records[static_cast<std::size_t>(index)];
}

void koGraphicCtrl::LoadGraphicTexture(int index)
{
    koGraphicRecord* record = GetGraphic(index);
    // Without a texture table nothing is loaded; an empty texture stays empty and the next draw
    // tries again.
    if (!record || !kgTextureTable())
        return;
    // Interface graphics keep their full size and format: the engine's
    // texture reduction is off for their load.
    const bool reduction = g_bTextureReduction;
    g_bTextureReduction = false;
    record->m_Texture.SetImage(record->m_FileName.GetText(), 0, 1);
    // The previous setting is put back so that other textures load as configured.
    g_bTextureReduction = reduction;
}

void koGraphicCtrl::ReleaseGraphicTexture(int index)
{
    if (koGraphicRecord* record = GetGraphic(index))
        record->m_Texture.Release();
}

bool koGraphicCtrl::IsFrameShown(int index, int frame) const
{
    const koGraphicRecord* record = GetGraphic(index);
    if (!record)
        return false;
    // A set bit hides the frame. Frames 32 apart share a bit, so hiding frame 2 also hides frame
    // 34. An unknown index counts as not shown.
    return (record->m_SkipMask & (1u << (static_cast<std::uint32_t>(frame) & 31u))) == 0;
}

koGraphicRect koGraphicCtrl::ComputeFrameRect(const koGraphicRecord& record, int frame, std::uint32_t textureWidth)
{
    // 64-bit sums, because up to 65535 steps of a large width would overflow 32 bits.
    std::int64_t x = record.m_X;
    std::int64_t y = record.m_Y;
    const std::int64_t w = record.m_Width;
    const std::int64_t h = record.m_Height;
    // The cap also bounds the loop below, which walks every earlier frame. A negative frame skips
    // the loop and gives the first rectangle.
    if (frame > kMaxFrame)
        frame = kMaxFrame;
    for (int i = 0; i < frame; ++i) {
        // A hidden frame takes no cell in the texture. With width 64, X 0 and bit 1 set, frame 3
        // advances for frames 0 and 2 only and starts at 128, not 192.
        if (record.m_SkipMask & (1u << (static_cast<std::uint32_t>(i) & 31u)))
            continue;
        x += w;
        // A cell that would pass the right edge starts the next row, at column 0 and not at the
        // record's X. With 64 by 32 cells from 0,0 in a 256 wide texture, frame 3 sits at 192,0,
        // frame 4 wraps to 0,32 and frame 5 is at 64,32. A width of 0 means unknown, and the
        // frames then run on in one row.
        if (textureWidth > 0 && x + w > static_cast<std::int64_t>(textureWidth)) {
            x = 0;
            y += h;
        }
    }
    koGraphicRect out;
    out.x = static_cast<float>(x);
    out.y = static_cast<float>(y);
    out.width = static_cast<float>(w);
    out.height = static_cast<float>(h);
    return out;
}

void koGraphicCtrl::GetFrameRect(int index, int frame, koGraphicRect& out) const
{
    const koGraphicRecord* record = GetGraphic(index);
    // The caller's rectangle is left untouched for an unknown index.
    if (!record)
        return;
    std::uint32_t width = 0, height = 0;
    // The size is asked only of a loaded texture; otherwise width stays 0 and no row wrapping
    // takes place.
    if (!record->m_Texture.IsEmpty() && kgTextureTable())
        record->m_Texture.GetTextureSize(width, height);
    out = ComputeFrameRect(*record, frame, width);
}

void koGraphicCtrl::DrawGraphic(const koGraphicRect& destination, float z, int index, bool mosaic, int frame)
{
    koGraphicRecord* record = GetGraphic(index);
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!record || !batcher)
        return;
    // Must come before GetFrameRect, which needs the texture's width to place frames beyond the
    // first row.
    if (record->m_Texture.IsEmpty())
        LoadGraphicTexture(index);
    const float dest[4] = {destination.x, destination.y, destination.width, destination.height};
    // A mosaic hands the whole texture to the batcher in texel mode; the frame number and the
    // record's rectangle play no part.
    if (mosaic) {
        batcher->DrawImage2DRect(dest, z, record->m_Texture, kgPrimitiveBatcher::kTexelMode, nullptr);
        return;
    }
    koGraphicRect frameRect;
    GetFrameRect(index, frame, frameRect);
    const float source[4] = {frameRect.x, frameRect.y, frameRect.width, frameRect.height};
    batcher->DrawImagePart2D(source, dest, z, record->m_Texture, nullptr);
}

bool koGraphicCtrl::ComputePart(const koGraphicRect& frame, const koGraphicRect& destination, float px, float py,
                                koGraphicRect& source, koGraphicRect& target)
{
    // px and py are signed percentages: the size gives the share that is kept, the sign the side
    // it is kept from. Zero on either axis leaves nothing to draw.
    if (px == 0.0f || py == 0.0f)
        return false;
    const float fx = std::fabs(px) * 0.01f;
    const float fy = std::fabs(py) * 0.01f;
    source = frame;
    target = destination;
    // Source and target shrink by the same factors, so the picture is cropped and not squeezed.
    source.width = frame.width * fx;
    source.height = frame.height * fy;
    target.width = destination.width * fx;
    target.height = destination.height * fy;
    if (px < 0.0f) {
        // A negative share keeps the right-hand part. With px -25, a frame 100 wide and a
        // destination 200 wide, the source is 25 wide and moves by 75, the target is 50 wide and
        // moves by 150. Truncation keeps the shift whole: 16.5 becomes 16.
        source.x += std::trunc(frame.width - source.width);
        target.x += std::trunc(destination.width - target.width);
    }
    if (py < 0.0f) {
        // The same on the vertical axis: a negative py keeps the bottom part.
        source.y += std::trunc(frame.height - source.height);
        target.y += std::trunc(destination.height - target.height);
    }
    return true;
}

void koGraphicCtrl::DrawGraphicPart(const koGraphicRect& destination, float px, float py, float z, int index, int frame)
{
    koGraphicRecord* record = GetGraphic(index);
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!record || !batcher)
        return;
    // Loaded before the frame rectangle is computed, for the same reason as in DrawGraphic.
    if (record->m_Texture.IsEmpty())
        LoadGraphicTexture(index);
    koGraphicRect frameRect, source, target;
    GetFrameRect(index, frame, frameRect);
    // A zero percentage ends the call here, after the texture has been requested, so a gauge that
    // starts empty already triggers the load.
    if (!ComputePart(frameRect, destination, px, py, source, target))
        return;
    const float src[4] = {source.x, source.y, source.width, source.height};
    const float dst[4] = {target.x, target.y, target.width, target.height};
    batcher->DrawImagePart2D(src, dst, z, record->m_Texture, nullptr);
}
