// The options page: volumes, game speed, graphic settings and screen size;
// every change takes effect at once.
#pragma once
#include <cstdint>

#include "VIEW/Src/MenuView/mvwDisplayModeList.h"
#include "VIEW/Src/MenuView/mvwMenuState.h"
class mvwStateOptions : public mvwMenuState {
public:
    explicit mvwStateOptions(mvwMenuContext* context);
    ~mvwStateOptions() override;

    void Enter() override;
    void Exit() override;
    // Conversions between scroll positions (0 .. range - 1) and percentages:
    // 0.5 added and the fraction dropped; a range of 1 or less gives 0.
    static std::int32_t PercentToPosition(std::int32_t percent, std::int32_t range);
    static std::int32_t PositionToPercent(std::int32_t position, std::int32_t range);
    // The next quality when the indication is clicked: 1 -> 0, 2 -> 1,
    // 3 -> 2, anything else -> 3.
    static std::int32_t NextQuality(std::int32_t quality);
    // The label key of a quality.
    static const char* QualityKey(std::int32_t quality);

    const mvwDisplayModeList& GetModes() const { return m_Modes; }
    int GetShownMode() const { return m_ShownMode; }
    bool HasHardwareTnL() const { return m_bHardwareTnL; }
    // Tests stand in for the adapter's answer.
    void SetHardwareTnLOverride(int value) { m_HardwareTnLOverride = value; }
    // Tests hand in the adapter's modes (null: the engine's).
    void SetModeSource(const kgD3DModeInfo* modes, int count)
    {
        m_pModeSource = modes;
        m_ModeSourceCount = count;
    }

    static void OnButtonUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnScrollEvent(koWidget* widget, int code, koEventArg a, koEventArg b, koEventArg c, koEventArg d);

private:
    void ShowQuality(koWidget* label, std::int32_t quality);
    void ShowMixing();
    void ShowTextureDepth();
    void ShowMode();
    static bool AdapterHasHardwareTnL();

    koWidget* m_pMusic = nullptr;
    koWidget* m_pSounds = nullptr;
    koWidget* m_pSpeed = nullptr;
    koWidget* m_pGraphQuality = nullptr;
    koWidget* m_pTextureQuality = nullptr;
    koWidget* m_pScreenSize = nullptr;
    koWidget* m_pGraphMixing = nullptr;
    koWidget* m_pMusicMixing = nullptr;
    koWidget* m_pTextureDepth = nullptr;
    koWidget* m_pOk = nullptr;
    koWidget* m_pCancel = nullptr;
    mvwDisplayModeList m_Modes;
    int m_ShownMode = -1;
    bool m_bHardwareTnL = false;
    int m_HardwareTnLOverride = -1;
    const kgD3DModeInfo* m_pModeSource = nullptr;
    int m_ModeSourceCount = 0;
    krStringW m_Label;
    // Set while Enter places the scroll bars (their events change nothing).
    bool m_bFilling = false;
};
