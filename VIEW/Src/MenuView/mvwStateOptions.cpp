/*
 * Keeps the options widgets in step with the settings and menu audio held by the context. The
 * constructor finds and binds the widgets; Enter builds the display mode list and shows the
 * current values; clicks and scroll events then write a change straight back and refresh the label
 * concerned. m_ShownMode is an index into m_Modes, so Enter sets both and Exit resets both.
 * Without settings only the bars are filled and clicks on the indications do nothing; without
 * audio the volume bars show zero.
 */
#include "VIEW/Src/MenuView/mvwStateOptions.h"

#include "APPLI/Src/GameData/GameData.h"
#include "DISPLAY/Src/GraphScene/gscDisplayMode.h"
#include "SOUND/Src/AudioMenu/sdmAudioMenu.h"
#include "graph/kgEngineDx8.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetScrollBar.h"

namespace {
koWidgetScrollBar* AsScrollBar(koWidget* widget)
{
    // The kind is checked before the static_cast, because Find hands back plain widgets and a
    // layout may name something that is no scroll bar. Null and other kinds both give null, which
    // the callers skip.
    return widget && (widget->GetKind() == koKIND_HSCROLL || widget->GetKind() == koKIND_VSCROLL)
               ? static_cast<koWidgetScrollBar*>(widget)
               : nullptr;
}
} // namespace

mvwStateOptions::mvwStateOptions(mvwMenuContext* context) : mvwMenuState(mvwPAGE_OPTIONS, "OPTIONS", context)
{
    m_pPageWidget = Find("OPTIONS_PAGE");
    m_pMusic = Find("OPTIONS_MUSIC_HSCROLL");
    m_pSounds = Find("OPTIONS_SOUNDS_HSCROLL");
    m_pSpeed = Find("OPTIONS_GAME_SPEED_HSCROLL");
    for (koWidget* bar : {m_pMusic, m_pSounds, m_pSpeed})
        Bind(bar, nullptr, &OnScrollEvent);
    m_pGraphQuality = Find("OPTIONS_GRAPH_QUALITY_INDICATION");
    m_pTextureQuality = Find("OPTIONS_GRAPH_TEXTURE_QUALITY_INDICATION");
    m_pScreenSize = Find("OPTIONS_SCREEN_SIZE_INDICATION");
    m_pGraphMixing = Find("OPTIONS_GRAPH_MIXING_INDICATION");
    m_pMusicMixing = Find("OPTIONS_MUSIC_MIXING_INDICATION");
    m_pTextureDepth = Find("OPTIONS_GRAPH_TEXTURE_DEPTH_INDICATION");
    m_pOk = Find("OPTIONS_OK_BUTTON");
    m_pCancel = Find("OPTIONS_CANCEL_BUTTON");
    for (koWidget* widget : {m_pGraphQuality, m_pTextureQuality, m_pScreenSize, m_pGraphMixing, m_pMusicMixing,
                             m_pTextureDepth, m_pOk, m_pCancel})
        Bind(widget, &OnButtonUp);
}

mvwStateOptions::~mvwStateOptions() = default;

// A bar of range n has the positions 0 .. n - 1: the last position stands
// for 100 %, so that the full volume and speed can be chosen.
std::int32_t mvwStateOptions::PercentToPosition(std::int32_t percent, std::int32_t range)
{
    if (range <= 1)
        return 0;
    // With a range of 11, 55 % gives 10 * 55 / 100 + 0.5 = 6.0, so position 6.
    return static_cast<std::int32_t>(static_cast<double>(range - 1) * percent / 100.0 + 0.5);
}

std::int32_t mvwStateOptions::PositionToPercent(std::int32_t position, std::int32_t range)
{
    if (range <= 1)
        return 0;
    // The way back is not exact on a coarse bar: with a range of 11, position 6 gives 60 %, even
    // if it was placed there for 55 %.
    return static_cast<std::int32_t>(static_cast<double>(position) * 100.0 / (range - 1) + 0.5);
}

// Repeated clicks walk 3, 2, 1, 0 and back to 3, which QualityKey labels Auto, Low, Medium, High
// and Auto again. The default case handles both the wrap from 0 and any value out of range.
std::int32_t mvwStateOptions::NextQuality(std::int32_t quality)
{
    switch (quality) {
    case 1: return 0;
    case 2: return 1;
    case 3: return 2;
    default: return 3;
    }
}

const char* mvwStateOptions::QualityKey(std::int32_t quality)
{
    switch (quality) {
    case 0: return "&High";
    case 1: return "&Medium";
    case 2: return "&Low";
    default: return "&Auto";
    }
}

bool mvwStateOptions::AdapterHasHardwareTnL() { return gscHasHardwareTnL(); }

// Fills the page from the current state. The mode list and the hardware answer are worked out
// first because the settings are checked against them further down.
void mvwStateOptions::Enter()
{
    mvwMenuState::Enter();
    if (m_pModeSource)
        m_Modes.Build(m_pModeSource, m_ModeSourceCount);
    else
        m_Modes.Build();
    // A negative override means that the adapter is asked; 0 and positive values force the answer
    // to no or yes.
    m_bHardwareTnL = m_HardwareTnLOverride >= 0 ? m_HardwareTnLOverride != 0 : AdapterHasHardwareTnL();
    LoadBackground("BACKGROUND_OPTIONS");

    gdtGameSettings* settings = m_pContext ? m_pContext->m_pSettings : nullptr;
    sdmAudioMenu* audio = m_pContext ? m_pContext->m_pAudio : nullptr;
    // OnScrollEvent ignores the bars while this is set. Otherwise an event from placing a bar
    // would store the rounded position: a volume of 55 on a bar of range 11 would turn into 60
    // just by opening the page.
    m_bFilling = true;
    if (koWidgetScrollBar* bar = AsScrollBar(m_pMusic))
        bar->SetScrollPosition(PercentToPosition(audio ? audio->GetMusicVolume() : 0, bar->GetRange()),
                               bar->GetRange());
    if (koWidgetScrollBar* bar = AsScrollBar(m_pSounds))
        bar->SetScrollPosition(PercentToPosition(audio ? audio->GetFXVolume() : 0, bar->GetRange()), bar->GetRange());
    if (koWidgetScrollBar* bar = AsScrollBar(m_pSpeed))
        bar->SetScrollPosition(PercentToPosition(settings ? settings->m_GameSpeed : 0, bar->GetRange()),
                               bar->GetRange());
    m_bFilling = false;
    if (!settings)
        return;
    // The setting is only ever taken away here: on an adapter with hardware support a stored
    // choice of software stays as it is.
    if (!m_bHardwareTnL)
        settings->m_bHardwareTnL = false;
    ShowMixing();
    ShowTextureDepth();
    m_ShownMode = m_Modes.Find(settings->m_Width, settings->m_Height, settings->m_BitsPerPixel);
    // A stored mode that the list does not offer is replaced by the first one, in the settings as
    // well as on the page, so the label and the settings agree. With an empty list the index stays
    // negative and the settings are left alone.
    if (m_ShownMode < 0 && m_Modes.GetCount() > 0) {
        m_ShownMode = 0;
        const mvwDisplayMode& mode = m_Modes.GetMode(0);
        settings->m_Width = mode.m_Width;
        settings->m_Height = mode.m_Height;
        settings->m_BitsPerPixel = mode.m_BitsPerPixel;
    }
    ShowMode();
    ShowQuality(m_pTextureQuality, settings->m_TextureQuality);
    ShowQuality(m_pGraphQuality, settings->m_LODQuality);
}

void mvwStateOptions::Exit()
{
    SetNormal(m_pOk);
    // Enter builds the list anew each time, so the index must go with it; a leftover index could
    // point past a shorter list.
    m_Modes.Clear();
    m_ShownMode = -1;
    mvwMenuState::Exit();
}

void mvwStateOptions::ShowQuality(koWidget* label, std::int32_t quality)
{
    if (label)
        label->SetText(&koOverlayWidgetInternalCtrl::GetText(QualityKey(quality)));
}

void mvwStateOptions::ShowMixing()
{
    const gdtGameSettings* settings = m_pContext ? m_pContext->m_pSettings : nullptr;
    if (!settings)
        return;
    if (m_pGraphMixing)
        m_pGraphMixing->SetText(
            &koOverlayWidgetInternalCtrl::GetText(settings->m_bHardwareTnL ? "&Hardware" : "&Software"));
    if (m_pMusicMixing)
        m_pMusicMixing->SetText(
            &koOverlayWidgetInternalCtrl::GetText(settings->m_bHardwareSound ? "&Hardware" : "&Software"));
}

void mvwStateOptions::ShowTextureDepth()
{
    const gdtGameSettings* settings = m_pContext ? m_pContext->m_pSettings : nullptr;
    if (!settings || !m_pTextureDepth)
        return;
    // Only 16 is told apart; whatever else is stored reads as 32 bits, which matches the click
    // handler, where anything but 16 turns into 16.
    m_Label.Assign(settings->m_TextureDepth == 16 ? u"16 bits" : u"32 bits");
    m_pTextureDepth->SetText(&m_Label);
}

void mvwStateOptions::ShowMode()
{
    // With no mode the indication keeps what it shows.
    if (!m_pScreenSize || m_ShownMode < 0 || m_ShownMode >= m_Modes.GetCount())
        return;
    const krStringW text = NarrowToWide(m_Modes.GetText(m_ShownMode));
    m_pScreenSize->SetText(&text);
}

// Handles the release of every indication and both closing buttons. The settings may be null, so
// leaving the page is dealt with before they are needed.
void mvwStateOptions::OnButtonUp(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    auto* page = static_cast<mvwStateOptions*>(FromWidget(widget));
    if (button != 0 || !page || !page->IsActive() || !page->m_pContext)
        return;
    gdtGameSettings* settings = page->m_pContext->m_pSettings;
    if (widget == page->m_pOk || widget == page->m_pCancel) {
        page->LeaveToMainMenu();
        return;
    }
    if (!settings)
        return;
    if (widget == page->m_pTextureQuality) {
        settings->m_TextureQuality = NextQuality(settings->m_TextureQuality);
        page->ShowQuality(widget, settings->m_TextureQuality);
        page->Play("clicDefault");
    } else if (widget == page->m_pGraphQuality) {
        settings->m_LODQuality = NextQuality(settings->m_LODQuality);
        page->ShowQuality(widget, settings->m_LODQuality);
        page->Play("clicDefault");
    } else if (widget == page->m_pScreenSize) {
        const int count = page->m_Modes.GetCount();
        if (count > 0) {
            // Steps to the next mode and wraps: with 3 modes the index goes 0, 1, 2, 0. An index
            // of -1 also starts at 0, since the test requires it to be non-negative.
            page->m_ShownMode = page->m_ShownMode + 1 < count && page->m_ShownMode >= 0 ? page->m_ShownMode + 1 : 0;
            const mvwDisplayMode& mode = page->m_Modes.GetMode(page->m_ShownMode);
            settings->m_Width = mode.m_Width;
            settings->m_Height = mode.m_Height;
            settings->m_BitsPerPixel = mode.m_BitsPerPixel;
            page->ShowMode();
        }
        page->Play("clicDefault");
    } else if (widget == page->m_pGraphMixing) {
        // Without hardware support the click cannot switch the setting on; it stays false and the
        // label keeps reading software.
        settings->m_bHardwareTnL = page->m_bHardwareTnL ? !settings->m_bHardwareTnL : false;
        page->ShowMixing();
        if (page->m_pPageWidget && page->m_pPageWidget->IsVisible())
            page->Play("clicDefault");
    } else if (widget == page->m_pMusicMixing) {
        settings->m_bHardwareSound = !settings->m_bHardwareSound;
        // The menu's audio takes the mixing at once too: when the menu closes
        // the settings take the audio's, which would undo the choice.
        if (sdmAudioMenu* audio = page->m_pContext->m_pAudio)
            audio->SetSoftwareMixing(!settings->m_bHardwareSound);
        page->ShowMixing();
        page->Play("clicDefault");
    } else if (widget == page->m_pTextureDepth) {
        settings->m_TextureDepth = settings->m_TextureDepth == 16 ? 32 : 16;
        page->ShowTextureDepth();
        page->Play("clicDefault");
    }
}

// Turns a moved bar into a percentage and stores it in the audio or the settings. The sound at the
// end plays for the three known bars even when the object to be changed is missing.
void mvwStateOptions::OnScrollEvent(koWidget* widget, int code, koEventArg, koEventArg, koEventArg, koEventArg)
{
    auto* page = static_cast<mvwStateOptions*>(FromWidget(widget));
    koWidgetScrollBar* bar = AsScrollBar(widget);
    if (code != koEV_HSCROLL_POSITION || !page || !page->IsActive() || page->m_bFilling || !bar || !page->m_pContext)
        return;
    // The range is read from the bar each time, so bars of different lengths all end at 100 %: on
    // a range of 101 position 100 gives 100, on a range of 11 position 10 does.
    const std::int32_t percent = PositionToPercent(bar->GetScrollPosition(), bar->GetRange());
    sdmAudioMenu* audio = page->m_pContext->m_pAudio;
    if (widget == page->m_pMusic) {
        if (audio)
            audio->SetMusicVolume(percent);
    } else if (widget == page->m_pSounds) {
        if (audio)
            audio->SetFXVolume(percent);
    } else if (widget == page->m_pSpeed) {
        if (page->m_pContext->m_pSettings)
            page->m_pContext->m_pSettings->m_GameSpeed = percent;
    } else {
        return;
    }
    page->Play("clicDefault");
}
