// The grid of small icons that hovers above a selected show feature: one
// screen icon per name of the design's icon rows, 35 pixels apart in rows
// 35 pixels apart, anchored 5 units above the feature element, fully opaque
// up to 70 units from the camera and gone from 150.
#pragma once
#include <vector>

#include "core/krMemSTL.h"

class gscElement;
class gscGraphicContext;
class gscScreenIcon;
struct gatFeatureDesign;

class gatBillboards {
public:
    gatBillboards(const gatFeatureDesign& design, const gscElement* owner);
    ~gatBillboards();
    gatBillboards(const gatBillboards&) = delete;
    gatBillboards& operator=(const gatBillboards&) = delete;

    void Update(float dt);
    void Draw(gscGraphicContext& context);

    const std::vector<gscScreenIcon*, krMemSTLAllocator<gscScreenIcon*>>& GetIcons() const { return m_Icons; }

private:
    std::vector<gscScreenIcon*, krMemSTLAllocator<gscScreenIcon*>> m_Icons;
};
