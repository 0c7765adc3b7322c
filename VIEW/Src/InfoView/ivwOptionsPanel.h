// The in-park options panel ("OPTIONS_PANEL", information panel 7) with
// three pages chosen by the buttons of "OPTIONS_MENU_PANEL": options (the
// music and sound-effect volumes and the game speed on three sliders),
// load (the list of saved games) and save (the list and a name slot). The
// panel chooses the file and the name, checks the name and asks before
// overwriting; the saving and loading themselves are the application's
// handlers. While it is up the game clock is paused (unless someone else
// had paused it already).
#pragma once
#include <cstdint>
#include <vector>

#include "VIEW/Src/InfoView/ivwInfoPanel.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class bvwMessagePanel;
class bvwRequestPanel;
class koWidget;
class koWidgetButton;
class koWidgetEditText;
class koWidgetGroupBox;
class koWidgetHScrollBar;
class koWidgetListBox;
struct koWidgetInput;
class lpGameClock;
class sdpAudioPark;

class ivwOptionsPanel : public ivwInfoPanel {
public:
    using SaveHandler = void (*)(const char* fileName, const krStringW& displayName, void* user);
    using LoadHandler = void (*)(const char* filePath, void* user);

    enum Page : std::int32_t { kPageOptions = 0, kPageLoad = 1, kPageSave = 2 };
    // The folder the saves are listed from.
    static constexpr const char* kSaveFolder = "Save";

    // Finds the widgets (the park screen is loaded) and binds its handlers;
    // hidden, on the options page.
    ivwOptionsPanel(bvwMessagePanel* warning, bvwRequestPanel* request);
    ~ivwOptionsPanel() override;
    ivwOptionsPanel(const ivwOptionsPanel&) = delete;
    ivwOptionsPanel& operator=(const ivwOptionsPanel&) = delete;

    void SetGameClock(lpGameClock* clock) { m_pClock = clock; }
    void SetAudio(sdpAudioPark* audio) { m_pAudio = audio; }
    void SetSaveHandler(SaveHandler handler, void* user);
    void SetLoadHandler(LoadHandler handler, void* user);

    // ivwInfoPanel: on showing, pauses the clock and returns to the options
    // page; on hiding, resumes the clock the panel paused.
    bool Show(bool visible) override;

    // As the page buttons do.
    void SetPage(std::int32_t page);
    // Shows the current page: the options page's sliders from the volumes
    // and the game speed, the load and save pages' list of saves.
    void SelectPage();
    // Selects a line of the list (-1 none): its name into the name slot.
    void SelectLine(std::int32_t line);
    // The validate button: saves under the name slot's text on the save
    // page, loads the selected save otherwise.
    void Validate();

    std::int32_t GetPage() const { return m_Page; }
    std::int32_t GetSelection() const { return m_Selected; }
    bool IsShown() const { return m_bVisible != 0; }
    int GetSaveCount() const { return static_cast<int>(m_Files.size()); }
    const krString& GetSaveFile(int index) const { return m_Files[static_cast<std::size_t>(index)]; }
    const krStringW& GetSaveName(int index) const { return m_Names[static_cast<std::size_t>(index)]; }

    // "Save/slot" + the number on three digits + ".sav".
    static krString SlotFileName(std::int32_t slot);
    // The display name in a save file's header; empty when it cannot be read.
    static bool ReadSaveName(const char* path, krStringW& name);
    // The slider position of a percentage and back (rounded to the nearest).
    static std::int32_t PercentToPosition(std::int32_t percent, std::int32_t range);
    static std::int32_t PositionToPercent(std::int32_t position, std::int32_t range);

private:
    void FillSaveList();
    void SaveStep();
    void SaveInto(const krString& fileName);
    std::int32_t FreeSlot() const;
    void Play(const char* sound);
    void ResumeClock();
    static void OnPageEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                            std::intptr_t d);
    static void OnSliderEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                              std::intptr_t d);
    static void OnValidateUp(koWidget* widget, int button, koWidgetInput* input);
    static void OnListEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                            std::intptr_t d);
    static void OnListButtonDown(koWidget* widget, int button, koWidgetInput* input);
    static void OnNameEvent(koWidget* widget, int code, std::intptr_t a, std::intptr_t b, std::intptr_t c,
                            std::intptr_t d);
    static void OnOverwrite(void* panel);

    using NameList = std::vector<krStringW, krMemSTLAllocator<krStringW>>;
    using FileList = std::vector<krString, krMemSTLAllocator<krString>>;

    FileList m_Files;
    NameList m_Names;
    krStringW m_SaveName;
    krStringW m_Message;
    void* m_pSaveUser = nullptr;
    void* m_pLoadUser = nullptr;
    std::int32_t m_Selected = -1;
    std::int32_t m_Matched = -1;
    std::uint8_t m_bPausedByPanel = 0;
    std::uint8_t m_bVisible = 0;
    std::uint8_t m_bSettingSliders = 0;
    lpGameClock* m_pClock = nullptr;
    koWidget* m_pPanel = nullptr;
    std::int32_t m_Page = kPageOptions;
    koWidgetGroupBox* m_pMenu = nullptr;
    koWidgetButton* m_pPageButtons[3] = {};
    koWidget* m_pOptionsPage = nullptr;
    koWidget* m_pSavePage = nullptr;
    SaveHandler m_pSaveHandler = nullptr;
    LoadHandler m_pLoadHandler = nullptr;
    koWidgetEditText* m_pNameSlot = nullptr;
    koWidgetListBox* m_pList = nullptr;
    koWidget* m_pValidate = nullptr;
    bvwMessagePanel* m_pWarning = nullptr;
    bvwRequestPanel* m_pRequest = nullptr;
    sdpAudioPark* m_pAudio = nullptr;
    koWidgetHScrollBar* m_pMusic = nullptr;
    koWidgetHScrollBar* m_pEffects = nullptr;
    koWidgetHScrollBar* m_pSpeed = nullptr;
};
