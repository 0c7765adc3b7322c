// The park's dinosaur list: five dinosaurs a page, each row with the
// dinosaur's name, its portrait, its size, diet and posture indicators and
// the indicator of its most urgent need. Paged with two buttons, sorted
// with four, a dinosaur picked by clicking its portrait (the user's row
// handler asks GetItem for it). One panel serves the information panels,
// the selection states and the laboratory; each user sets the filter, the
// row handler and the placement before showing it.
#pragma once
#include <cstdint>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdSectorGrid.h"
#include "VIEW/Src/BaseView/bvwGenericListPanel.h"

class saDinosaur;
class sdpAudioPark;
class spPark;
class trsDinosaur;

// Passes the dinosaurs the list shows.
using bvwDinosaurFilter = bool (*)(const saDinosaur* dinosaur, void* data);

class bvwDinosaurListPanel : public bvwGenericListPanel {
public:
    static constexpr std::int32_t kRows = 5;
    static constexpr std::int32_t kIndicators = 13;

    enum SortKey : std::int32_t { SORT_NAME = 0, SORT_LENGTH = 1, SORT_DIET = 2, SORT_NEED = 3 };

    // dinosaurs: the world manager's list (sorted in place by the sort
    // buttons); portraits: at least five render textures (or null). The
    // audio and the park may be null.
    bvwDinosaurListPanel(pwdDinosaurList* dinosaurs, const kgRenderTextureID* portraits, sdpAudioPark* audio,
                         spPark* park);
    ~bvwDinosaurListPanel() override;

    void ShowRow(std::int32_t row, bool on) override;
    // Whether the filtered source differs from the listed dinosaurs: a
    // dinosaur added, removed (a death) or reordered refills the rows at
    // the next Refresh, so no row ever shows a dinosaur that is gone.
    bool HasListChanged() override;
    void FillRows() override;
    void UpdateRows() override;

    void SetFilter(bvwDinosaurFilter filter, void* data);
    // 0 park, otherwise laboratory: the panel moves to that anchor.
    void SetPlacement(std::int32_t laboratory);
    std::int32_t GetPlacement() const { return m_Placement; }
    // The dinosaur of a row of the current page; null outside it.
    trsDinosaur* GetItem(std::int32_t row) const;
    // Sorts the source by the key (the sort buttons' work) and refills.
    void Sort(std::int32_t key);
    std::int32_t GetSortKey() const { return m_SortKey; }
    spPark* GetPark() const { return m_pPark; }
    const std::vector<trsDinosaur*>& GetListed() const { return m_Listed; }
    koWidget* GetIndicator(std::int32_t row, std::int32_t entry) const;
    koWidget* GetSortButton(std::int32_t index) const { return index >= 0 && index < 4 ? m_pSort[index] : nullptr; }

private:
    static void OnSortUp(koWidget* widget, int button, koWidgetInput* input);
    // The filtered source, in its order.
    void Collect(std::vector<trsDinosaur*>& out) const;
    void ShowNeed(std::int32_t row, const saDinosaur* dinosaur);

    krStringW m_Text;
    void* m_pFilterData = nullptr;
    std::int32_t m_Placement = 0;
    pwdDinosaurList* m_pDinosaurs;
    std::int32_t m_SortKey = SORT_NAME;
    koWidget* m_pLabAnchor = nullptr;
    koWidget* m_pParkAnchor = nullptr;
    koWidget* m_Indicators[kRows][kIndicators] = {};
    koWidget* m_pSort[4] = {};
    sdpAudioPark* m_pAudio;
    spPark* m_pPark;
    bvwDinosaurFilter m_Filter = nullptr;
    std::vector<trsDinosaur*> m_Listed;
};
