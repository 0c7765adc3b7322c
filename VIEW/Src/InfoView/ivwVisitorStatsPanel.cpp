/*
 * Shows one row per visitor profile with the visitor count, a satisfaction gauge and figure, and
 * food and rest ratings. The constructor finds the widgets and sets the gauge colours once. Show
 * refreshes on opening, and Update calls Refresh, which reads averages and counts from the park
 * again each time. The profile table is taken from the park at construction, so it has to stay
 * valid as long as the panel is used.
 */
#include "VIEW/Src/InfoView/ivwVisitorStatsPanel.h"

#include <string>

#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

// The satisfaction gauge's colours: the bar takes the first step whose
// threshold is not below its percentage.
struct GaugeColourStep {
    float threshold;
    int red, green, blue;
};
// Must stay in rising order of threshold. A bar at 35 per cent takes the 40 step (234, 101, 6);
// one at exactly 20 still takes the 20 step.
const GaugeColourStep kGaugeSteps[] = {{0.0f, 146, 0, 48},   {20.0f, 234, 0, 0},   {40.0f, 234, 101, 6},
                                       {60.0f, 234, 230, 6}, {80.0f, 136, 238, 0}, {100.0f, 0, 215, 4}};

// In the order of RowWidget, because the constructor uses one index for both the suffix and the
// widget's place in the row.
const char* const kRowSuffixes[] = {"_ICON",   "_QUANTITY",           "_GAUGE",
                                    "_INDICS", "_FOOD_STATISFACTION", "_REST_STATISFACTION"};

} // namespace

ivwVisitorStatsPanel::ivwVisitorStatsPanel(pwdWorldManager* world, spPark* park)
    : m_EmptyProfile("NO_PROFIL"), m_pPark(park), m_pWorld(world)
{
    m_pProfiles = park ? park->GetProfiles() : nullptr;
    m_pPanel = bvwFindWidget("VISITEURS_STATS_PANEL");
    for (int row = 0; row < kRowCount; ++row) {
        const std::string prefix = "VISITEURS_STATS_PROFIL" + std::to_string(row + 1);
        for (int w = 0; w < kRowWidgets; ++w)
            m_pRows[row][w] = bvwFindWidget(prefix + kRowSuffixes[w]);
        if (auto* gauge = dynamic_cast<koWidgetProgressBar*>(m_pRows[row][kGauge])) {
            // Steps already on the bar are removed first, so that the six added here alone decide
            // its colour.
            gauge->ClearColorSteps();
            for (const GaugeColourStep& step : kGaugeSteps)
                gauge->AddColorStep(step.threshold, step.red, step.green, step.blue, 255);
        }
    }
    bvwShowWidget(m_pPanel, false);
}

bool ivwVisitorStatsPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    bvwShowWidget(m_pPanel, visible);
    // Hiding skips the refill, since opening always does one.
    if (visible)
        Refresh();
    return true;
}

void ivwVisitorStatsPanel::Refresh()
{
    // Stays all zero without a park. The loop below indexes it by row, so spAVERAGE_PROFILES must
    // not be smaller than kRowCount.
    std::int32_t averages[3][spAVERAGE_PROFILES] = {};
    if (m_pPark)
        m_pPark->GetVisitorAverages(averages);
    // The park's averages come as satisfaction, rest, food.
    const std::int32_t* satisfaction = averages[0];
    const std::int32_t* rest = averages[1];
    const std::int32_t* food = averages[2];
    const int count = m_pProfiles ? m_pProfiles->GetCount() : 0;
    for (int i = 0; i < kRowCount; ++i) {
        koWidget** widgets = m_pRows[i];
        const bool profile = i < count;
        const std::int32_t visitors = profile && static_cast<std::size_t>(i) < m_pProfiles->m_VisitorCounts.size()
                                          ? m_pProfiles->m_VisitorCounts[static_cast<std::size_t>(i)]
                                          : 0;
        // A profile with no visitors has no average to show: its row keeps the icon and a quantity
        // of 0, while gauge, figure and ratings are hidden.
        const bool figures = profile && visitors != 0;
        bvwShowWidget(widgets[kQuantity], profile);
        for (RowWidget w : {kGauge, kFigure, kFood, kRest})
            bvwShowWidget(widgets[w], figures);
        if (!profile) {
            ivwClearVisitorTypeIcon(widgets[kIcon], m_EmptyProfile);
            continue;
        }
        ivwSetVisitorTypeIcon(widgets[kIcon], i, m_pProfiles, m_pWorld);
        if (widgets[kQuantity]) {
            m_Text.Sprintf("%u", static_cast<unsigned>(visitors));
            m_TextW = NarrowToWide(m_Text);
            widgets[kQuantity]->SetText(&m_TextW);
        }
        if (auto* gauge = dynamic_cast<koWidgetProgressBar*>(widgets[kGauge])) {
            gauge->SetMin(0.0f);
            gauge->SetMax(99.0f);
            // The gauge runs from 0 to 99 and is given no negative value, but the figure below
            // prints the average as it is: -5 gives an empty bar and the text -5.
            gauge->SetValue(static_cast<float>(satisfaction[i] < 0 ? 0 : satisfaction[i]));
        }
        if (widgets[kFigure]) {
            m_Text.Sprintf("%d", satisfaction[i]);
            m_TextW = NarrowToWide(m_Text);
            widgets[kFigure]->SetText(&m_TextW);
        }
        ivwSetRatingGraphic(food[i], widgets[kFood]);
        ivwSetRatingGraphic(rest[i], widgets[kRest]);
    }
}
