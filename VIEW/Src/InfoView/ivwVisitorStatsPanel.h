// The visitor statistics panel ("VISITEURS_STATS_PANEL", information panel
// 5): one row for each of the park's visitor profiles (at most six) with
// its icon, how many of its visitors are in the park and their average
// satisfaction (a gauge and a figure), food satisfaction and rest
// satisfaction (rating graphics). Refreshed every frame while open.
#pragma once
#include <cstdint>

#include "VIEW/Src/InfoView/ivwInfoPanel.h"
#include "core/krString.h"

class koWidget;
class koWidgetProgressBar;
class pwdWorldManager;
class spPark;
class spVisitorProfileTable;

class ivwVisitorStatsPanel : public ivwInfoPanel {
public:
    static constexpr int kRowCount = 6;

    // The world (for the profiles' design records) and the park may be
    // null; the widgets are looked up by name. Hidden at creation.
    ivwVisitorStatsPanel(pwdWorldManager* world, spPark* park);

    bool Show(bool visible) override;
    void Update() override { Refresh(); }
    void Refresh();
    bool IsShown() const { return m_bVisible != 0; }

private:
    enum RowWidget { kIcon, kQuantity, kGauge, kFigure, kFood, kRest, kRowWidgets };

    std::uint8_t m_bVisible = 0;
    krString m_EmptyProfile;
    krString m_Text;
    krStringW m_TextW;
    spPark* m_pPark = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pRows[kRowCount][kRowWidgets] = {};
    const spVisitorProfileTable* m_pProfiles = nullptr;
    pwdWorldManager* m_pWorld = nullptr;
};
