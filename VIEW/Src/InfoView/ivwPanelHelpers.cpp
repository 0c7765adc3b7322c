/*
 * Puts visitor type icons, hints and rating graphics on widgets, draws portrait images over them
 * and expands line-break marks in texts. The icon and rating routines work directly on the widget
 * passed in and keep nothing. The portrait pair shares one map from widget to texture:
 * ivwSetPortraitTexture must have bound a texture before ivwDrawPortrait draws anything for that
 * widget.
 */
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"

#include <map>
#include <string>

#include "APPLI/Src/GameData/pwdDesignDataBase.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"

namespace {

// The map holds bare pointers and owns neither side, so a binding has to be removed with a null
// texture before its widget or texture is destroyed.
std::map<const koWidget*, const kgRenderTextureID*>& Portraits()
{
    static std::map<const koWidget*, const kgRenderTextureID*> s_Portraits;
    return s_Portraits;
}

} // namespace

void ivwSetVisitorTypeIcon(koWidget* widget, std::int32_t index, const spVisitorProfileTable* profiles,
                           pwdWorldManager* world)
{
    if (!widget || !profiles || !world || index < 0 || index >= profiles->GetCount())
        return;
    const pwdDesignDataBase* design = world->GetDesignDataBase();
    const pwdVisitorRecord* record =
        design ? design->FindVisitorType(profiles->m_Records[static_cast<std::size_t>(index)]) : nullptr;
    if (!record)
        return;
    widget->SetGraphic(record->m_Graph.m_NameC);
    // With an empty key or an empty localised text the hint is not touched, so the widget keeps
    // the one it had.
    if (!record->m_Name.IsEmpty()) {
        const krStringW& name = koOverlayWidgetInternalCtrl::GetText(record->m_Name.GetText());
        if (!name.IsEmpty())
            widget->SetHint(&name);
    }
}

void ivwClearVisitorTypeIcon(koWidget* widget, const krString& graphic)
{
    if (!widget)
        return;
    widget->SetGraphic(graphic);
    widget->ClearHint();
}

// The first threshold reached wins, so 79 gives FOOD_GOODSTATE_ACTIF. The lowest band is split at
// 1: 1 to 19 is still FOOD_BADSTATE_ACTIF.
const char* ivwRatingGraphicName(std::int32_t value)
{
    if (value >= 80)
        return "FOOD_REALY_GOODSTATE_ACTIF";
    if (value >= 60)
        return "FOOD_GOODSTATE_ACTIF";
    if (value >= 40)
        return "FOOD_MIDSTATE_ACTIF";
    if (value >= 20)
        return "FOOD_MID_BADSTATE_ACTIF";
    if (value >= 1)
        return "FOOD_BADSTATE_ACTIF";
    return "FOOD_REALY_BADSTATE_ACTIF";
}

void ivwSetRatingGraphic(std::int32_t value, koWidget* widget)
{
    if (widget)
        widget->SetGraphic(krString(ivwRatingGraphicName(value)));
}

void ivwSetPortraitTexture(const koWidget* widget, const kgRenderTextureID* texture)
{
    if (!widget)
        return;
    if (texture)
        Portraits()[widget] = texture;
    else
        Portraits().erase(widget);
}

void ivwDrawPortrait(koWidget* widget)
{
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    auto it = Portraits().find(widget);
    if (!batcher || it == Portraits().end() || !it->second || it->second->IsEmpty())
        return;
    const float p0[2] = {widget->GetX(), widget->GetY()};
    const float p1[2] = {widget->GetX() + widget->GetWidth(), widget->GetY() + widget->GetHeight()};
    // The image gets a depth 0.001 below the widget's own, so that the two do not lie at the same
    // depth.
    batcher->DrawImage2D(p0, p1, widget->GetZPriority() - 0.001f, *it->second, 0, nullptr);
}

// The mark is two characters and so is its replacement, which keeps the length: the four
// characters A, backslash, n, B become A, blank, carriage return, B. A backslash at the very end,
// or before another letter, is copied as it is.
krStringW ivwExpandLineBreaks(const krStringW& text)
{
    std::u16string out;
    const char16_t* chars = text.GetText();
    const int length = text.GetLength();
    for (int i = 0; i < length; ++i) {
        if (chars[i] == u'\\' && i + 1 < length && chars[i + 1] == u'n') {
            out += u' ';
            out += u'\r';
            ++i;
        } else {
            out += chars[i];
        }
    }
    krStringW result;
    if (!out.empty())
        result.Assign(out.c_str());
    return result;
}
