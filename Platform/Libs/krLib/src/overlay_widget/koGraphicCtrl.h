// Widget graphics: named regions of texture files cut into equal frames,
// declared in an interface's graphics file (an INI document, one section per
// graphic, with "#DEFAULT" and "#INCLUDE"). Widgets keep the graphic's index;
// the texture is loaded on first use and released when the widget is hidden.
//
// Graphic names are compared without regard to case.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "graph/kgTextureCtrl.h"

class krINI;

struct koGraphicRect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;
};

class koGraphicRecord {
public:
    krString m_FileName;
    kgTextureID m_Texture;
    std::int32_t m_X = 0;
    std::int32_t m_Y = 0;
    std::int32_t m_Width = 1;
    std::int32_t m_Height = 1;
    std::int32_t m_NbObjects = 1;
    // Bit n mod 32 set for every frame n of SKIP_LIST.
    std::uint32_t m_SkipMask = 0;
};

class koGraphicCtrl {
public:
    koGraphicCtrl() = default;
    // Releases every texture and frees the records.
    virtual ~koGraphicCtrl();
    koGraphicCtrl(const koGraphicCtrl&) = delete;
    koGraphicCtrl& operator=(const koGraphicCtrl&) = delete;

    // Reads a graphics file and its includes, appending a record per
    // declared graphic; false (reported) when it cannot be read.
    bool Load(const char* path);
    // Index of the graphic of that name; -1 when not declared.
    int FindGraphic(const char* name) const;
    int GetGraphicCount() const { return static_cast<int>(m_Records.size()); }
    // Null for an index outside the list.
    koGraphicRecord* GetGraphic(int index) const;

    void LoadGraphicTexture(int index);
    void ReleaseGraphicTexture(int index);
    // False when frame n is in the skip list.
    bool IsFrameShown(int index, int frame) const;
    // The frame's rectangle in texels; nothing is written for an index
    // without a record. Loads nothing: the texture's width is taken as
    // created when it is loaded, otherwise rows never wrap.
    void GetFrameRect(int index, int frame, koGraphicRect& out) const;
    // Frame n of a record on a texture of the given width (0: no wrapping):
    // frames fill the texture row by row from frame 0, each new row starting
    // at the texture's left edge; a skipped frame shares the next one's cell.
    static koGraphicRect ComputeFrameRect(const koGraphicRecord& record, int frame, std::uint32_t textureWidth);

    // The frame stretched over the destination {x, y, width, height}, or with
    // mosaic the whole texture tiled one texel per pixel; the texture is
    // loaded when needed.
    void DrawGraphic(const koGraphicRect& destination, float z, int index, bool mosaic, int frame);
    // Part of a frame for gauges: |px| % of the width and |py| % of the
    // height of both frame and destination, anchored left/top for positive
    // percentages and right/bottom for negative ones; nothing when either
    // is 0.
    void DrawGraphicPart(const koGraphicRect& destination, float px, float py, float z, int index, int frame);
    // The source and destination rectangles DrawGraphicPart uses; false when
    // it draws nothing.
    static bool ComputePart(const koGraphicRect& frame, const koGraphicRect& destination, float px, float py,
                            koGraphicRect& source, koGraphicRect& target);

private:
    void LoadDocument(krINI& document);

    struct NameLess {
        bool operator()(const krString& a, const krString& b) const
        {
            return krString::StrCmpI(a.GetText(), b.GetText()) < 0;
        }
    };
    using RecordList = std::vector<koGraphicRecord*, krMemSTLAllocator<koGraphicRecord*, krMEM_SLOT_OVERLAY>>;
    using NameMap =
        std::map<krString, int, NameLess, krMemSTLAllocator<std::pair<const krString, int>, krMEM_SLOT_OVERLAY>>;
    RecordList m_Records;
    NameMap m_Names;
};
