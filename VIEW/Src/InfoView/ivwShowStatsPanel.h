// A show's statistics (information panel 3): for each visitor profile of
// the park, how the show's runs rated it, the spectators of the latest run
// ("today") and of the run before ("yesterday") with their totals, and a
// curve of the profile's interest sampled through the latest run. While
// open it rewrites its texts only when the statistics changed and refills
// the curves only when a new sample came.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krString.h"

class koWidget;
class pwdWorldManager;
class spSimuManager;
class stShow;
class trsShow;

class ivwShowStatsPanel {
public:
    static constexpr std::int32_t kRows = 6;
    static constexpr std::int32_t kCurveMin = -100;
    static constexpr std::int32_t kCurveMax = 100;

    enum Widget : std::int32_t { kToday = 0, kYesterday, kIcon, kSmiley, kCurveBackground, kCurve, kWidgetsPerRow };

    ivwShowStatsPanel(pwdWorldManager* world, spSimuManager* simulation);
    ivwShowStatsPanel(const ivwShowStatsPanel&) = delete;
    ivwShowStatsPanel& operator=(const ivwShowStatsPanel&) = delete;

    bool Show(bool visible);
    bool IsVisible() const { return m_bVisible != 0; }
    // The show whose statistics are shown (a resident of the world; the
    // panel keeps its id, so a show removed meanwhile shows nothing).
    void SetShow(trsShow* show);
    trsShow* GetShow() const;
    void Refresh();
    // Every frame while open.
    void Update();
    // Feeds the curves from the show's samples.
    void FillCurves();

    // A sample as the curve shows it: truncated and held to -100..100.
    static std::int32_t CurveSample(float value);
    koWidget* GetRowWidget(std::int32_t row, std::int32_t widget) const;

private:
    const stShow* Simulated() const;

    std::uint8_t m_bVisible = 0;
    krString m_EmptyProfile;
    krString m_Text;
    krStringW m_TextW;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pRows[kRows][kWidgetsPerRow] = {};
    std::int32_t m_ShowID = -1;
    spSimuManager* m_pSimulation;
    pwdWorldManager* m_pWorld;
    koWidget* m_pName = nullptr;
    koWidget* m_pYesterdayTotal = nullptr;
    koWidget* m_pTodayTotal = nullptr;
    // The figures the texts and rating graphics were written from (the row
    // count, the run index, each row's rating and its last two runs' counts):
    // any change rewrites them.
    std::vector<std::int64_t> m_Seen;
};
