// The food pile of a lunch box or a static bait: a detail-level element
// whose levels each hold three meshes, one per food level (two thirds full
// and more, one third and more, not empty); an empty source is hidden. The
// meshes come from the graphic design of the food source's type and are
// built again when the type changes. Drawn relative to the feature that
// holds it (it has a local matrix, identity).
//
// Food source record display part, as read here: value 5 the number of
// detail levels (1 or 2), names 7 to 9 the near meshes of food levels 0 to
// 2, names 10 to 12 the far ones, name 13 the texture folder; the levels
// change at 150 and 400 units.
#pragma once
#include <cstdint>
#include <vector>

#include "DISPLAY/Src/GraphScene/gscElement.h"
#include "core/krMemSTL.h"

class gscMeshElement;
class saFoodSource;
struct pwdFoodSourceDisplay;

class gacFoodSource : public gscLODElement {
public:
    // Built at once for the source's current type, showing its current
    // level (nothing when it has no type yet).
    explicit gacFoodSource(const saFoodSource* food);
    ~gacFoodSource() override;

    // Follows the source: a new type rebuilds the levels (showing nothing
    // until the next level report), a level report shows that level's mesh
    // or hides the pile when empty.
    void Update(float dt) override;
    void UpdateVisible(float) override {}

    const pwdFoodSourceDisplay* GetDesign() const { return m_pDesign; }
    // The mesh index the levels show (-1 none).
    std::int32_t GetShownMesh() const;
    std::size_t GetLevelCount() const { return m_Made.size(); }

private:
    void Rebuild();
    void ShowLevel(std::int32_t level);

    const pwdFoodSourceDisplay* m_pDesign = nullptr;
    const saFoodSource* m_pFood;
    std::vector<gscMeshElement*, krMemSTLAllocator<gscMeshElement*>> m_Made;
};
