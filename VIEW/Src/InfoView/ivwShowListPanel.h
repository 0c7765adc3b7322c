// The daily show schedule (information panel 1): ten rows, one per schedule
// slot 1..10, where the player selects a show, renames it, moves it to
// another slot or swaps it with another show, locks or unlocks it and sets
// how many times it runs. The rows are rewritten when the panel opens and
// after each of its own actions.
#pragma once
#include <cstdint>

#include "core/krString.h"
#include "overlay_widget/koWidgetCallbacks.h"

class bvwMessagePanel;
class koWidget;
class pwdWorldManager;
class sdpAudioPark;
class spShowSchedule;
class spSimuManager;
class stShow;

class ivwShowListPanel {
public:
    static constexpr std::int32_t kRows = 10;
    // The selection (and a show's slot) when there is none.
    static constexpr std::int32_t kNoSlot = 12;
    // Longest show name the rows give.
    static constexpr std::int32_t kNameLength = 19;
    static constexpr std::int32_t kMaxIterations = 3;

    enum Widget : std::int32_t {
        kLight = 0,
        kPermutation,
        kName,
        kLockGroup,
        kUnlock,
        kLock,
        kIterationUp,
        kIterationDown,
        kIterationText,
        kProfile,
        kWidgetsPerRow
    };

    // Any of the pointers may be null.
    ivwShowListPanel(pwdWorldManager* world, spSimuManager* simulation, bvwMessagePanel* warnings, sdpAudioPark* audio);
    ~ivwShowListPanel();
    ivwShowListPanel(const ivwShowListPanel&) = delete;
    ivwShowListPanel& operator=(const ivwShowListPanel&) = delete;

    // Showing clears a pending permutation and fills the rows; hiding
    // forgets the selection.
    bool Show(bool visible);
    bool IsVisible() const { return m_bVisible != 0; }
    void Refresh();
    // The selection becomes the slot and its show the world's only
    // selected resident (no refill).
    void SelectSlot(std::int32_t slot);
    std::int32_t GetSelectedSlot() const { return m_Selected; }
    bool IsPermutationPending() const { return m_bPermutationPending != 0; }
    // The warning of an invalid show's reason (0..4; others show nothing).
    void WarnInvalidShow(std::int32_t reason);
    static const char* InvalidShowKey(std::int32_t reason);

    // The row actions (row 1..10), as the row's buttons call them.
    void SelectRow(std::int32_t row);
    void Permute(std::int32_t row);
    void Unlock(std::int32_t row);
    void Lock(std::int32_t row);
    void ChangeIterations(std::int32_t row, std::int32_t step);
    // The row's name text (cut to kNameLength) becomes the show's name.
    void CommitName(std::int32_t row);

    // The show of a schedule slot; null for an empty slot or none.
    stShow* ShowInSlot(std::int32_t slot) const;
    koWidget* GetRowWidget(std::int32_t row, std::int32_t widget) const;

    static void OnRowEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);
    static void OnRowButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnNameFocus(koWidget* widget, bool on);

private:
    struct RowRecord {
        ivwShowListPanel* m_pPanel = nullptr;
        std::int32_t m_Row = 0;
    };

    spShowSchedule* Schedule() const;
    void ClearPermutation();
    void Play();
    void MakeSelectedResident(std::int32_t slot);
    // The row record and widget index of a row widget; false for another.
    static bool Locate(const koWidget* widget, RowRecord*& record, std::int32_t& index);

    std::uint8_t m_bVisible = 0;
    std::uint8_t m_bPermutationPending = 0;
    std::int32_t m_PermutationFirst = kNoSlot;
    std::int32_t m_Selected = kNoSlot;
    krString m_Text;
    krStringW m_TextW;
    krString m_EmptyProfile;
    pwdWorldManager* m_pWorld;
    spSimuManager* m_pSimulation;
    koWidget* m_pStatsButton = nullptr;
    koWidget* m_pPanel = nullptr;
    koWidget* m_pLightGroup = nullptr;
    koWidget* m_pPermutationGroup = nullptr;
    RowRecord m_Records[kRows];
    koWidget* m_pRows[kRows][kWidgetsPerRow] = {};
    bvwMessagePanel* m_pWarnings;
    sdpAudioPark* m_pAudio;
};
