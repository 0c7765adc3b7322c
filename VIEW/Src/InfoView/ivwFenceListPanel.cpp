/*
 * Shows the park's enclosures a page at a time, adding four figures and an indicator panel to each
 * row of the generic list. The constructor resolves the numbered row widgets and keeps a pointer
 * to the park's own fence list. FillRows does the main work: it settles the page, maps rows to
 * fences through GetFence, reads each status and writes the texts. It also stores the item count
 * that HasListChanged later compares with the list.
 */
#include "VIEW/Src/InfoView/ivwFenceListPanel.h"

#include "SIMU/Src/SimuAttraction/stFence.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spScheduleManager.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "overlay_widget/koWidget.h"

namespace {

// Paired by position with kReportIndex below: figure 1, the POURCENT slot, shows the report's
// stFENCE_OCCUPANCY entry.
const char* const kFigureNames[4] = {"FENCE_LIST_QUANTITY_SLOT", "FENCE_LIST_POURCENT_SLOT",
                                     "FENCE_LIST_CARNIQUANTITY_SLOT", "FENCE_LIST_HERBIQUANTITY_SLOT"};
// The figures in the order of the enclosure's report.
const std::int32_t kReportIndex[4] = {stFENCE_DINOSAURS, stFENCE_OCCUPANCY, stFENCE_CARNIVORE_COVER,
                                      stFENCE_HERBIVORE_COVER};

// Rows count from 0 and widget names from 1, so row 0 of "FENCE_NAME_SLOT" is "FENCE_NAME_SLOT1".
krString RowName(const char* base, std::int32_t row)
{
    krString name;
    name.Sprintf("%s%u", base, static_cast<unsigned>(row + 1));
    return name;
}

} // namespace

ivwFenceListPanel::ivwFenceListPanel(spSimuManager* simulation)
    : bvwGenericListPanel(kRows, "FENCE_LIST_PANEL", "FENCE_LIST_SCROLL_UP", "FENCE_LIST_SCROLL_DOWN"),
      m_pSimulation(simulation)
{
    for (std::int32_t row = 0; row < kRows; ++row)
        SetRow(row, RowName("FENCE_NAME_SLOT", row).GetText(), RowName("FENCE_SNAPSHOT_SLOT", row).GetText(),
               RowName("FENCE_LIST_BACKGROUND_SLOT", row).GetText());
    // Points at the park's list itself, so later additions and removals are seen. Without a park
    // it is left unset here and the methods treat the list as empty.
    if (spPark* park = simulation ? simulation->GetPark() : nullptr)
        m_pFences = &park->m_Fences;
    m_pRowWidgets = new RowWidgets[kRows];
    for (std::int32_t row = 0; row < kRows; ++row) {
        m_pRowWidgets[row].m_pIndicators =
            bvwFindWidget(RowName("FENCE_LIST_DINO_INDICATEURS_PANEL_SLOT", row).GetText());
        for (std::int32_t f = 0; f < 4; ++f)
            m_pRowWidgets[row].m_pFigures[f] = bvwFindWidget(RowName(kFigureNames[f], row).GetText());
    }
}

// Frees only the array; the widgets it points to were looked up, not created here.
ivwFenceListPanel::~ivwFenceListPanel()
{
    delete[] m_pRowWidgets;
    FreeRows();
}

void ivwFenceListPanel::ShowRow(std::int32_t row, bool on)
{
    bvwGenericListPanel::ShowRow(row, on);
    if (row >= 0 && row < kRows && m_pRowWidgets[row].m_pIndicators)
        m_pRowWidgets[row].m_pIndicators->ShowAndEnable(on);
}

// Compares only the number of fences with that of the last FillRows; a new name or figure does not
// count as a change.
bool ivwFenceListPanel::HasListChanged()
{
    const std::int32_t count = m_pFences ? static_cast<std::int32_t>(m_pFences->size()) : 0;
    return count != m_ItemCount;
}

stFence* ivwFenceListPanel::GetFence(std::int32_t row) const
{
    if (!m_pFences || row < 0 || row >= kRows)
        return nullptr;
    // With five rows a page, row 2 of page 1 is fence 7. An index past the end gives null.
    const std::int32_t index = row + m_CurrentPage * m_RowsPerPage;
    return index < static_cast<std::int32_t>(m_pFences->size()) ? (*m_pFences)[static_cast<std::size_t>(index)]
                                                                : nullptr;
}

koWidget* ivwFenceListPanel::GetFigure(std::int32_t row, std::int32_t figure) const
{
    return row >= 0 && row < kRows && figure >= 0 && figure < 4 ? m_pRowWidgets[row].m_pFigures[figure] : nullptr;
}

koWidget* ivwFenceListPanel::GetIndicatorPanel(std::int32_t row) const
{
    return row >= 0 && row < kRows ? m_pRowWidgets[row].m_pIndicators : nullptr;
}

// The report needs room for stFENCE_REPORT_SIZE entries. The period is scaled by the park's
// schedule clock, or used unscaled when there is no park.
void ivwFenceListPanel::ReadStatus(const stFence& fence, spPark* park, std::int32_t* report)
{
    const float period = park ? park->GetScheduleManager().GetClock().ScaleTime(kStatusPeriod) : kStatusPeriod;
    fence.GetStatus(period, report);
}

void ivwFenceListPanel::FillRows()
{
    // Hides all rows first, so those past the last fence stay hidden.
    ShowAllRows(false);
    const std::int32_t count = m_pFences ? static_cast<std::int32_t>(m_pFences->size()) : 0;
    m_ItemCount = count;
    // Leaves early because with no pages the clamp below would set the current page to -1.
    if (count == 0) {
        m_CurrentPage = 0;
        m_PageCount = 0;
        return;
    }
    // Rounds up: with four rows a page, 9 fences give (9 + 3) / 4 = 3 pages.
    m_PageCount = (count + kRows - 1) / kRows;
    // Fences may have gone since the last fill, so a page past the end falls back to the last one.
    if (m_CurrentPage >= m_PageCount)
        m_CurrentPage = m_PageCount - 1;
    // With the same 9 fences, page 2 uses 9 - 8 = 1 row, while page 0 would get 9 and is cut to
    // four.
    std::int32_t used = count - kRows * m_CurrentPage;
    if (used > kRows)
        used = kRows;
    spPark* park = m_pSimulation ? m_pSimulation->GetPark() : nullptr;
    for (std::int32_t row = 0; row < used; ++row) {
        ShowRow(row, true);
        const stFence* fence = GetFence(row);
        if (!fence)
            continue;
        std::int32_t report[stFENCE_REPORT_SIZE] = {};
        ReadStatus(*fence, park, report);
        Row* generic = GetRow(row);
        if (generic && generic->m_pText) {
            generic->m_Text.AssignString(fence->m_Name);
            generic->m_pText->SetText(generic->m_Text.IsEmpty() ? nullptr : &generic->m_Text);
        }
        RowWidgets& widgets = m_pRowWidgets[row];
        for (std::int32_t f = 0; f < 4; ++f) {
            // m_Text is only scratch space; each figure has a wide string of its own, whose
            // address goes to SetText.
            m_Text.Sprintf("%u", static_cast<unsigned>(report[kReportIndex[f]]));
            widgets.m_Texts[f] = NarrowToWide(m_Text);
            if (widgets.m_pFigures[f])
                widgets.m_pFigures[f]->SetText(&widgets.m_Texts[f]);
        }
    }
}
