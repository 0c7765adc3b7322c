// The enclosure list: the park's enclosures, five a page, each row with the
// enclosure's name, the number of its dinosaurs, its occupancy and how well
// the lunch boxes feed its carnivores and its herbivores (percentages). The
// rows are filled when the list opens and when it is paged, not every
// frame. A click on a row (the neutral state's) selects the enclosure that
// GetFence gives.
#pragma once
#include <cstdint>

#include "SIMU/Src/SimuPark/spParkLists.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "core/krString.h"

class koWidget;
class spPark;
class spSimuManager;
class stFence;

class ivwFenceListPanel : public bvwGenericListPanel {
public:
    static constexpr std::int32_t kRows = 5;
    // Game seconds over which the food cover is worked out.
    static constexpr float kStatusPeriod = 39600.0f;

    // An enclosure's figures as every enclosure panel shows them: the
    // fence's report (stFENCE_REPORT_SIZE figures) over the status period on
    // the park's clock (none: unscaled). The food figures are the supply
    // over the period's need, in percent: above 100 the lunch boxes deliver
    // more than the dinosaurs eat, and the player sees by how much.
    static void ReadStatus(const stFence& fence, spPark* park, std::int32_t* report);

    // The simulation manager may be null (an empty list).
    explicit ivwFenceListPanel(spSimuManager* simulation);
    ~ivwFenceListPanel() override;

    void ShowRow(std::int32_t row, bool on) override;
    // The number of enclosures differs from the one listed.
    bool HasListChanged() override;
    void FillRows() override;

    // The enclosure shown in the row of the current page; null for none.
    stFence* GetFence(std::int32_t row) const;

    // The row's figure widgets: 0 quantity, 1 occupancy, 2 carnivore food,
    // 3 herbivore food.
    koWidget* GetFigure(std::int32_t row, std::int32_t figure) const;
    koWidget* GetIndicatorPanel(std::int32_t row) const;

private:
    struct RowWidgets {
        koWidget* m_pIndicators = nullptr;
        koWidget* m_pFigures[4] = {};
        krStringW m_Texts[4];
    };

    krString m_Text;
    krStringW m_TextW;
    const spFenceList* m_pFences = nullptr;
    RowWidgets* m_pRowWidgets = nullptr;
    spSimuManager* m_pSimulation;
};
