/*
 * Loads each widget font file once and hands out its position in a list that only grows until
 * destruction, so an index stays valid for the object's life.
 */
#include "overlay_widget/koFontCtrl.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgFontDx8.h"

namespace {

// Font indexes are a byte of the widget's look, 0xFF meaning "unset".
constexpr int kMaxFonts = 0xFF;

} // namespace

koFontCtrl::~koFontCtrl()
{
    for (kgFontDx8* font : m_Fonts)
        krDELETE(font);
    m_Fonts.clear();
}

int koFontCtrl::GetFont(const char* fileName, std::int32_t textureSize)
{
    const krString name(fileName ? fileName : "");
    auto it = m_Names.find(name);
    // The first request decides the texture size; a later one for the same name has its size
    // ignored.
    if (it != m_Names.end())
        return it->second;
    // With 255 fonts loaded, indexes 0 to 254 are taken and the next would be 0xFF, the unset
    // mark.
    if (static_cast<int>(m_Fonts.size()) >= kMaxFonts) {
        krREPORT(krERR_WARNING, "koFontCtrl::GetFont () : too many fonts, %s not loaded", name.GetText());
        return -1;
    }
    kgFontDx8* font = krNEW(krMEM_SLOT_OVERLAY, kgFontDx8);
    font->Set("NoName", textureSize, 0, 3);
    font->LoadFile(name);
    m_Fonts.push_back(font);
    const int index = static_cast<int>(m_Fonts.size()) - 1;
    m_Names[name] = index;
    return index;
}

kgFontDx8* koFontCtrl::GetFontByIndex(int index) const
{
    if (index < 0 || index >= static_cast<int>(m_Fonts.size()))
        return nullptr;
    return m_Fonts[static_cast<std::size_t>(index)];
}
