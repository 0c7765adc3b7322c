/*
 * Fills a panel of per-profile counts, rating graphics and curves from one show's statistics. The
 * panel keeps the show's resident id and looks the show up again on use, so a null on the way from
 * id to resident to simulated show to statistics counts as having no statistics. Refresh writes
 * the texts, records the figures behind them in m_Seen and then feeds the curves. Update, meant
 * for each frame, builds the same figures afresh and calls Refresh when they differ, or FillCurves
 * alone when just a sample came.
 */
#include "VIEW/Src/InfoView/ivwShowStatsPanel.h"

#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsShow.h"
#include "SIMU/Src/SimuAttraction/stShow.h"
#include "SIMU/Src/SimuAttraction/stShowStatistics.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SIMU/Src/SimuBase/spVisitorProfileTable.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "VIEW/Src/InfoView/ivwPanelHelpers.h"
#include "krResident/src/rsResidentID.h"
#include "overlay/koGraphicCurve.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetCurve.h"

#include <algorithm>

namespace {

koWidgetCurve* AsCurve(koWidget* widget)
{
    // The kind is tested first because static_cast checks nothing; a widget that is missing or of
    // another kind gives null.
    return widget && widget->GetKind() == koKIND_CURVE ? static_cast<koWidgetCurve*>(widget) : nullptr;
}

// The rating graphic's value of profile p: its rating truncated, 0 when the
// statistics hold none for it.
std::int32_t ivwShownRating(const stShowStatistics* statistics, std::size_t p)
{
    return statistics && p < statistics->m_Average.m_Interests.size()
               ? static_cast<std::int32_t>(statistics->m_Average.m_Interests[p])
               : 0;
}

// Every figure the panel shows, in one list: the number of profile rows, the
// run index, and per row the rating and the counts of the last two runs. Once
// five runs are kept the index stays at the last one while the records shift,
// so a run no one watched changes the figures but neither the index nor the
// ratings: the panel compares what it would show with what it showed.
std::vector<std::int64_t> ivwShownFigures(const stShowStatistics* statistics, std::int32_t count)
{
    std::vector<std::int64_t> figures;
    // -1 stands for no run yet, the same value whether the statistics are missing or no run has
    // ended.
    const std::int32_t day = statistics ? statistics->m_RunIndex : -1;
    figures.push_back(count);
    figures.push_back(day);
    // Without statistics the list ends after its first two figures. With them it has three more
    // per row, so six rows give 2 + 18 = 20 figures, and the two cases differ even when the run
    // index is -1 in both.
    for (std::int32_t i = 0; i < count && statistics; ++i) {
        const auto p = static_cast<std::size_t>(i);
        figures.push_back(ivwShownRating(statistics, p));
        // At run index 0 this visits runs -1 and 0, and the first has no record; at index 4 it
        // visits 3 and 4.
        for (std::int32_t run = day - 1; run <= day; ++run) {
            const stShowStatistics::IntList* record = run >= 0 ? &statistics->GetRunRecord(run) : nullptr;
            // -1 marks a missing record or a profile the record does not reach, where the texts
            // would show 0 or stay unwritten.
            figures.push_back(record && p < record->size() ? (*record)[p] : -1);
        }
    }
    return figures;
}

} // namespace

// Looks up the widgets by name, once. Rows count from 0 here and from 1 in the names, so row 0
// holds the PROFIL1 widgets.
ivwShowStatsPanel::ivwShowStatsPanel(pwdWorldManager* world, spSimuManager* simulation)
    : m_pSimulation(simulation), m_pWorld(world)
{
    m_EmptyProfile = krString("NO_PROFIL");
    m_pPanel = bvwFindWidget("ATTRACTION_STATS_PANEL");
    for (std::int32_t row = 0; row < kRows; ++row) {
        const int n = static_cast<int>(row + 1);
        krString names[kWidgetsPerRow];
        names[kToday].Sprintf("ATTRACTION_STATS_PROFIL%d_TODAY_QUANTITY_INDICS", n);
        names[kYesterday].Sprintf("ATTRACTION_STATS_PROFIL%d_YESTERDAY_QUANTITY_INDICS", n);
        names[kIcon].Sprintf("ATTRACTION_STATS_PROFIL%d", n);
        names[kSmiley].Sprintf("ATTRACTION_STATS_PROFIL%d_SMILEY", n);
        names[kCurveBackground].Sprintf("ATTRACTION_STATS_PROFIL%d_CURVE_BACKGROUND", n);
        names[kCurve].Sprintf("PROFIL%d_CURVE", n);
        for (std::int32_t w = 0; w < kWidgetsPerRow; ++w)
            m_pRows[row][w] = bvwFindWidget(names[w].GetText());
        if (koWidgetCurve* curve = AsCurve(m_pRows[row][kCurve])) {
            // With automatic scaling off and one fixed range, the rows' curves can be compared
            // with each other. CurveSample clamps to the same two limits, so they have to change
            // together.
            curve->GetCurves().SetAutoScale(false);
            curve->GetCurves().SetDisplayMin(kCurveMin);
            curve->GetCurves().SetDisplayMax(kCurveMax);
        }
    }
    m_pName = bvwFindWidget("ATTRACTION_STATS_ATTRACTION_NAME");
    m_pYesterdayTotal = bvwFindWidget("ATTRACTION_STATS_PROFIL_ENSEMBLE_YESTERDAY_QUANTITY_INDICS");
    m_pTodayTotal = bvwFindWidget("ATTRACTION_STATS_PROFIL_ENSEMBLE_TODAY_QUANTITY_INDICS");
}

koWidget* ivwShowStatsPanel::GetRowWidget(std::int32_t row, std::int32_t widget) const
{
    return row >= 0 && row < kRows && widget >= 0 && widget < kWidgetsPerRow ? m_pRows[row][widget] : nullptr;
}

// Stores the id and writes nothing to the widgets; -1 means no show. Call Show or Refresh
// afterwards to display the new show.
void ivwShowStatsPanel::SetShow(trsShow* show) { m_ShowID = show ? show->GetID() : -1; }

trsShow* ivwShowStatsPanel::GetShow() const
{
    if (m_ShowID < 0)
        return nullptr;
    // An id that now belongs to a resident of another type gives null through the dynamic_cast.
    return dynamic_cast<trsShow*>(rsResidentID(m_ShowID).Get());
}

const stShow* ivwShowStatsPanel::Simulated() const
{
    const trsShow* show = GetShow();
    return show ? show->GetShow() : nullptr;
}

bool ivwShowStatsPanel::Show(bool visible)
{
    m_bVisible = visible ? 1 : 0;
    if (m_pPanel)
        m_pPanel->ShowAndEnable(visible);
    // Runs on hiding too. The result below tells whether the panel widget was found, not whether
    // the panel is open.
    Refresh();
    return m_pPanel != nullptr;
}

std::int32_t ivwShowStatsPanel::CurveSample(float value)
{
    // Written as a negated comparison so that NaN, which compares false, also ends here and never
    // reaches the integer cast. Examples: -100.5 gives -100, 57.8 gives 57 and 250 gives 100.
    if (!(value > static_cast<float>(kCurveMin)))
        return kCurveMin;
    if (value > static_cast<float>(kCurveMax))
        return kCurveMax;
    return static_cast<std::int32_t>(value);
}

void ivwShowStatsPanel::Refresh()
{
    const stShow* show = Simulated();
    const stShowStatistics* statistics = show ? show->m_pStatistics : nullptr;
    if (m_pName)
        m_pName->SetText(show && !show->m_Name.IsEmpty() ? &show->m_Name : nullptr);
    const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
    const std::int32_t count = profiles ? profiles->GetCount() : 0;
    const std::int32_t day = statistics ? statistics->m_RunIndex : -1;
    // The totals add up the rows shown, so a profile beyond the sixth row is not counted in them.
    std::uint32_t yesterdayTotal = 0, todayTotal = 0;
    for (std::int32_t i = 0; i < kRows; ++i) {
        koWidget* const* w = m_pRows[i];
        bvwShowWidget(w[kSmiley], i < count);
        bvwShowWidget(w[kYesterday], i < count);
        bvwShowWidget(w[kToday], i < count);
        // The row's other widgets were hidden just above, so the icon alone needs clearing and the
        // old texts may stay.
        if (i >= count) {
            ivwClearVisitorTypeIcon(w[kIcon], m_EmptyProfile);
            continue;
        }
        ivwSetVisitorTypeIcon(w[kIcon], i, profiles, m_pWorld);
        const auto p = static_cast<std::size_t>(i);
        ivwSetRatingGraphic(ivwShownRating(statistics, p), w[kSmiley]);
        // Dereferences the statistics, so it may be called only after the null test below and with
        // a run index of 0 or more. A profile that the record does not reach counts as 0.
        auto countOf = [&](std::int32_t run) {
            const stShowStatistics::IntList& record = statistics->GetRunRecord(run);
            return p < record.size() ? static_cast<std::uint32_t>(record[p]) : 0u;
        };
        // Before a run ended (or before the second) the texts are left as
        // they are; with no show at all they are emptied.
        if (!statistics) {
            if (w[kYesterday])
                w[kYesterday]->SetText(nullptr);
            if (w[kToday])
                w[kToday]->SetText(nullptr);
            continue;
        }
        if (day >= 1) {
            const std::uint32_t value = countOf(day - 1);
            m_Text.Sprintf("%u", value);
            m_TextW = NarrowToWide(m_Text);
            if (w[kYesterday])
                w[kYesterday]->SetText(&m_TextW);
            yesterdayTotal += value;
        }
        if (day >= 0) {
            const std::uint32_t value = countOf(day);
            m_Text.Sprintf("%u", value);
            m_TextW = NarrowToWide(m_Text);
            if (w[kToday])
                w[kToday]->SetText(&m_TextW);
            todayTotal += value;
        }
    }
    // Both totals are written in every case, so they read 0 when there are no statistics or no run
    // has ended.
    m_Text.Sprintf("%u", yesterdayTotal);
    m_TextW = NarrowToWide(m_Text);
    if (m_pYesterdayTotal)
        m_pYesterdayTotal->SetText(&m_TextW);
    m_Text.Sprintf("%u", todayTotal);
    m_TextW = NarrowToWide(m_Text);
    if (m_pTodayTotal)
        m_pTodayTotal->SetText(&m_TextW);
    // The row count is limited to kRows exactly as in Update. If the two limits differed, the
    // lists could never match for a park with more than six profiles, and Update would refresh on
    // every call.
    m_Seen = ivwShownFigures(statistics, std::min(count, static_cast<std::int32_t>(kRows)));
    FillCurves();
}

void ivwShowStatsPanel::FillCurves()
{
    const stShow* show = Simulated();
    const stShowStatistics* statistics = show ? show->m_pStatistics : nullptr;
    const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
    const std::int32_t count = profiles ? profiles->GetCount() : 0;
    for (std::int32_t i = 0; i < kRows; ++i) {
        koWidget* widget = m_pRows[i][kCurve];
        if (!widget)
            continue;
        widget->Show(i < count);
        koWidgetCurve* curve = AsCurve(widget);
        // Samples go to curve 0 below, so a widget that holds no curve is skipped.
        if (i >= count || !curve || curve->GetCurves().GetCurveCount() == 0)
            continue;
        const float* samples = statistics && static_cast<std::size_t>(i) < statistics->m_ProfileSamples.size()
                                   ? statistics->m_ProfileSamples[static_cast<std::size_t>(i)]
                                   : nullptr;
        koGraphicCurve& curves = curve->GetCurves();
        // Feeds the whole sample array in index order, setting the last sample before scrolling
        // on. A profile without samples is fed the same number of zeros, so that the curve of an
        // earlier show is not simply left standing.
        for (std::int32_t s = 0; s < stShowStatistics::kSampleCapacity; ++s) {
            curves.SetLastSample(0, samples ? CurveSample(samples[s]) : 0);
            curves.ScrollSamples();
        }
    }
}

void ivwShowStatsPanel::Update()
{
    const stShow* show = Simulated();
    const stShowStatistics* statistics = show ? show->m_pStatistics : nullptr;
    // When the show or its statistics are gone nothing is rewritten here; the widgets keep what
    // the last Refresh wrote.
    if (!statistics)
        return;
    const spVisitorProfileTable* profiles = m_pSimulation ? m_pSimulation->GetProfiles() : nullptr;
    const std::int32_t count = profiles ? std::min(profiles->GetCount(), static_cast<std::int32_t>(kRows)) : 0;
    // Refresh feeds the curves as well, hence the return: going on could fill them twice in one
    // call.
    if (ivwShownFigures(statistics, count) != m_Seen) {
        Refresh();
        return;
    }
    // The flag is read and not reset here, so the curves are refilled on each call for as long as
    // it stays set.
    if (statistics->m_Sampled)
        FillCurves();
}
