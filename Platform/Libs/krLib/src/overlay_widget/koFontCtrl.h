// Widget fonts: a widget names a font file (TEXT_FONT) and keeps the index
// of the engine font loaded from it. Each file is loaded once; the same name
// (case ignored) gives the same index.
#pragma once
#include <cstdint>
#include <map>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"

class kgFontDx8;

class koFontCtrl {
public:
    koFontCtrl() = default;
    // Deletes every font.
    virtual ~koFontCtrl();
    koFontCtrl(const koFontCtrl&) = delete;
    koFontCtrl& operator=(const koFontCtrl&) = delete;

    // Index of the font of that file: a known name at once, otherwise a new
    // font ("NoName", the texture size, creation values 0 and 3) is read
    // from the file and registered, readable or not (then without glyphs).
    int GetFont(const char* fileName, std::int32_t textureSize);
    // Null for an index outside the list.
    kgFontDx8* GetFontByIndex(int index) const;
    int GetFontCount() const { return static_cast<int>(m_Fonts.size()); }

private:
    struct NameLess {
        bool operator()(const krString& a, const krString& b) const
        {
            return krString::StrCmpI(a.GetText(), b.GetText()) < 0;
        }
    };
    using FontList = std::vector<kgFontDx8*, krMemSTLAllocator<kgFontDx8*, krMEM_SLOT_OVERLAY>>;
    using NameMap =
        std::map<krString, int, NameLess, krMemSTLAllocator<std::pair<const krString, int>, krMEM_SLOT_OVERLAY>>;
    FontList m_Fonts;
    NameMap m_Names;
};
