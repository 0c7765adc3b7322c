/*
 * Builds one screen icon per name in a design's icon rows and owns them until destruction. Update
 * refreshes the anchors and Draw then draws at them, so Update comes first in a frame. A design
 * without icon rows gives an empty grid.
 */
#include "DISPLAY/Src/GraphAttraction/gatBillboards.h"

#include <string>

#include "DISPLAY/Src/GraphActor/gscScreenSprite.h"
#include "DISPLAY/Src/GraphAttraction/gatDesign.h"
#include "core/krMem.h"

gatBillboards::gatBillboards(const gatFeatureDesign& design, const gscElement* owner)
{
    for (std::size_t r = 0; r < design.m_IconRows.size(); ++r) {
        const gatIconRow& row = design.m_IconRows[r];
        for (std::size_t c = 0; c < row.size(); ++c) {
            gscScreenIcon* icon = krNEW(krMEM_SLOT_GRAPH, gscScreenIcon);
            if (!icon)
                continue;
            const std::string name = std::string(design.m_IconPrefix.GetText()) + row[c].GetText() + ".tga";
            icon->SetTexture(name.c_str());
            icon->m_FadeStart = 70.0f;
            icon->m_FadeEnd = 150.0f;
            // The place comes from row and column, not from the number of icons made, so a failed
            // allocation leaves a gap. Column 2 of row 1 lies at (70, 35).
            icon->m_OffsetX = float(c) * 35.0f;
            icon->m_OffsetY = float(r) * 35.0f;
            icon->m_Anchor.SetElement(owner, kmVector3(0.0f, 0.0f, 5.0f));
            m_Icons.push_back(icon);
        }
    }
}

gatBillboards::~gatBillboards()
{
    for (gscScreenIcon* icon : m_Icons)
        krDELETE(icon);
    m_Icons.clear();
}

void gatBillboards::Update(float dt)
{
    for (gscScreenIcon* icon : m_Icons)
        icon->Update(dt);
}

void gatBillboards::Draw(gscGraphicContext& context)
{
    for (gscScreenIcon* icon : m_Icons)
        icon->Draw(context);
}
