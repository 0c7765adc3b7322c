/*
 * Gives laboratory screens their common services: access to the simulation, messages and requests,
 * leaving, the hand-over of an egg for placement, widget binding, and drawing of the centre panel
 * and portraits. An egg travels through the shared laboratory context: SendEgg stores it with this
 * state's id and leaves, and the state with that id later ends the wait through TakeWaitingEgg or
 * DropWaitingEgg. Static callbacks find their data through the object bound to the widget, or
 * through the pointer given with a request, so those objects must outlive the bindings.
 */
#include "VIEW/Src/LabView/lvwStateLab.h"

#include <cstdio>

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spPark.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "SOUND/Src/AudioPark/sdpAudioPark.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwPortrait.h"
#include "VIEW/Src/BaseView/bvwRequestPanel.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "graph/kgEngineDx8.h"
#include "graph/kgPrimitiveBatcher.h"
#include "graph/kgTextureCtrl.h"
#include "overlay_widget/koGraphicCtrl.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetManager.h"

lvwStateLab::lvwStateLab(std::int32_t id, const char* name, pvwParkContext* park, pvwLabContext* lab,
                         std::int32_t placementState)
    : bvwViewState(id, name), m_pPark(park), m_pLab(lab), m_PlacementState(placementState)
{
}

lvwStateLab::~lvwStateLab()
{
    // The centre is bound to its background widget and not to this state, so unbinding this object
    // would not cover it.
    if (m_pCenter)
        bvwUnbindWidget(m_pCenter);
    bvwUnbindObject(this);
}

koWidget* lvwStateLab::Find(const char* name)
{
    koWidgetManager* manager = koOverlayWidgetInternalCtrl::GetWidgetManager();
    return manager && name ? manager->FindWidget(name) : nullptr;
}

spLaboratory* lvwStateLab::Laboratory() const
{
    return m_pPark && m_pPark->m_pSimulation ? m_pPark->m_pSimulation->GetLaboratory() : nullptr;
}

spPark* lvwStateLab::Park() const
{
    return m_pPark && m_pPark->m_pSimulation ? m_pPark->m_pSimulation->GetPark() : nullptr;
}

spFinance* lvwStateLab::Finance() const
{
    spPark* park = Park();
    return park ? &park->GetFinance() : nullptr;
}

std::int32_t lvwStateLab::Balance() const
{
    const spFinance* finance = Finance();
    return finance ? finance->m_Balance : 0;
}

bool lvwStateLab::HasMoney(std::int32_t amount)
{
    // Without finances the answer is no, even for an amount of 0. A balance equal to the amount is
    // enough. A refusal also shows the warning, so this is more than a plain test, and it takes no
    // money.
    if (Finance() && Balance() >= amount)
        return true;
    ShowMessage("&WARNING_NOT_ENOUGH_MONEY");
    return false;
}

void lvwStateLab::ShowMessage(const char* key)
{
    // ShowRequest uses the same member, so the next message or request overwrites this text.
    m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText(key));
    if (m_pPark && m_pPark->m_pWarningPanel)
        m_pPark->m_pWarningPanel->Show(m_TextW, nullptr, nullptr);
}

void lvwStateLab::ShowRequest(const char* key, bvwPanelCallback validate)
{
    m_TextW.AssignString(koOverlayWidgetInternalCtrl::GetText(key));
    // The callback gets this state back as a plain pointer, so it must cast it to lvwStateLab
    // first, as the two discard callbacks do, and not straight to a derived class.
    if (m_pPark && m_pPark->m_pRequestPanel)
        m_pPark->m_pRequestPanel->Show(m_TextW, validate, this, nullptr, nullptr);
}

// Clears the current operation and the workbench before leaving, so neither is carried out of the
// laboratory. Without a context the next state is the neutral one.
void lvwStateLab::ExitLaboratory()
{
    if (m_pLab)
        m_pLab->m_CurrentOperation = lvwOPERATION_NONE;
    if (spLaboratory* lab = Laboratory())
        lab->ResetWorkbench();
    Leave(m_pLab ? m_pLab->m_ReturnState : pvwSTATE_NEUTRAL);
}

void lvwStateLab::SendEgg(const saGenotype* genotype, std::int32_t slot)
{
    if (!m_pLab)
        return;
    // The context is filled before Leave, so the egg's data is complete when Exit runs. The
    // genotype is passed by pointer and has to live until the placement is over.
    m_pLab->m_bPendingPlacement = 1;
    m_pLab->m_PlacementSender = GetID();
    m_pLab->m_pPlacementGenotype = genotype;
    m_pLab->m_PlacementSlot = slot;
    Leave(m_PlacementState);
}

// A true result also ends the wait, so the caller must deal with the egg there and then.
bool lvwStateLab::TakeWaitingEgg()
{
    if (!m_pLab || !m_pLab->EggWaitsFor(GetID()))
        return false;
    m_pLab->EndWaiting();
    return true;
}

void lvwStateLab::DropWaitingEgg()
{
    // Compares the sender's id alone, without asking EggWaitsFor; an egg sent by another state is
    // left untouched.
    if (m_pLab && m_pLab->m_PlacementSender == GetID())
        m_pLab->EndWaiting();
}

// With an egg in hand this only asks, and DoLeave runs from OnDiscardAndLeave if the player
// agrees; otherwise it runs at once. The sound is played after DoLeave, so DoLeave must not
// destroy this state. BackAskingAboutEgg works the same way with DoBack.
void lvwStateLab::LeaveAskingAboutEgg()
{
    if (HoldsEgg())
        ShowRequest("&REQUEST_DISCARD_EGG", &OnDiscardAndLeave);
    else
        DoLeave();
    Play("clic#3");
}

void lvwStateLab::BackAskingAboutEgg()
{
    if (HoldsEgg())
        ShowRequest("&REQUEST_DISCARD_EGG", &OnDiscardAndBack);
    else
        DoBack();
    Play("clic#3");
}

void lvwStateLab::OnDiscardAndLeave(void* data)
{
    auto* state = static_cast<lvwStateLab*>(data);
    // The answer comes later than the question. If the state is no longer active by then, it is
    // ignored, so an old request cannot change the screen.
    if (state && state->IsActive())
        state->DoLeave();
}

void lvwStateLab::OnDiscardAndBack(void* data)
{
    auto* state = static_cast<lvwStateLab*>(data);
    if (state && state->IsActive())
        state->DoBack();
}

void lvwStateLab::Play(const char* sound) const
{
    if (m_pPark && m_pPark->m_pAudio)
        m_pPark->m_pAudio->PlayInterfaceSound(sound);
}

void lvwStateLab::Leave(std::int32_t next)
{
    // The next state's id is set first, so that it is already known when Exit runs.
    SetNextID(next);
    Exit();
}

// Finds a widget, installs the given handlers and binds an object for them. A null handler leaves
// the one already there in place. A handler must cast the bound object to the type that was really
// passed: this state by default, or the object given here.
koWidget* lvwStateLab::Bind(const char* name, lvwButtonHandler buttonUp, lvwEventHandler event, lvwHoverHandler hover,
                            void* object)
{
    koWidget* widget = Find(name);
    if (!widget)
        return nullptr;
    if (koWidgetCallbacks* callbacks = widget->CreateCallbacks()) {
        if (buttonUp)
            callbacks->OnButtonUp = buttonUp;
        if (event)
            callbacks->OnEvent = event;
        if (hover)
            callbacks->OnHover = hover;
    }
    bvwBindWidget(widget, object ? object : this);
    return widget;
}

koWidget* lvwStateLab::BindCenter(const char* centerName, const char* backgroundName)
{
    m_pCenter = Find(centerName);
    m_pBackground = Find(backgroundName);
    if (m_pCenter) {
        if (koWidgetCallbacks* callbacks = m_pCenter->CreateCallbacks())
            callbacks->OnDraw = &OnDrawCenter;
        // Binding the background lets the static OnDrawCenter reach the graphic without knowing
        // the state. If the background was not found, the drawing function has nothing to draw and
        // returns.
        bvwBindWidget(m_pCenter, m_pBackground);
    }
    return m_pCenter;
}

void lvwStateLab::OpenCenter()
{
    ShowAndEnable(m_pCenter, true);
    // The graphic is loaded on opening, and CloseCenter releases its texture, so the two calls
    // belong together.
    if (m_pBackground)
        m_pBackground->GetLook().LoadGraphic();
    if (m_pLab)
        m_pLab->m_pCurrentPanel = m_pCenter;
}

void lvwStateLab::CloseCenter()
{
    ShowAndEnable(m_pCenter, false);
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    // The graphic is tested because the background may never have received one, in which case
    // there is no texture to release.
    if (graphics && m_pBackground && m_pBackground->GetLook().HasGraphic())
        graphics->ReleaseGraphicTexture(static_cast<int>(m_pBackground->GetLook().GetGraphic()));
}

void lvwStateLab::OnDrawCenter(koWidget* widget)
{
    const auto* background = static_cast<const koWidget*>(bvwBoundObject(widget));
    koGraphicCtrl* graphics = koOverlayWidgetInternalCtrl::GetGraphicCtrl();
    if (!background || !graphics || !background->GetLook().HasGraphic())
        return;
    // Uses the centre's rectangle and depth with the background's graphic, so the picture follows
    // the centre widget.
    graphics->DrawGraphic(widget->GetRect(), widget->GetZPriority(),
                          static_cast<int>(background->GetLook().GetGraphic()), false, 0);
}

// Goes from the simulated dinosaur to its resident in the world and on to that resident's
// animator. If a link is missing it returns early, and the widget keeps its earlier callback and
// binding.
void lvwStateLab::ShowPortrait(const saDinosaur* dinosaur, kgRenderTextureID& texture, koWidget* widget) const
{
    pwdWorldManager* world = m_pPark ? m_pPark->m_pWorld : nullptr;
    const trsDinosaur* resident = world && dinosaur ? world->FindDinosaurBySimu(dinosaur) : nullptr;
    auto* animator = resident ? dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator()) : nullptr;
    if (!widget || !animator || !g_pEngineDx8)
        return;
    const auto width = static_cast<std::int32_t>(widget->GetWidth());
    const auto height = static_cast<std::int32_t>(widget->GetHeight());
    // Tested after the cast to whole pixels, so a width of 0.6 becomes 0 and is turned away before
    // a texture is made from it.
    if (width <= 0 || height <= 0)
        return;
    // Created at the widget's size for the first portrait; later calls render into the same
    // texture.
    if (texture.IsEmpty())
        texture.Create(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), kgCOLOR_A8R8G8B8, 2);
    bvwRenderPortrait(*animator, texture, width, height);
    if (koWidgetCallbacks* callbacks = widget->CreateCallbacks())
        callbacks->OnDraw = &OnDrawPortrait;
    // Binds the address of the caller's texture, which OnDrawPortrait reads at each draw, so the
    // texture must not move or be destroyed while the widget is bound.
    bvwBindWidget(widget, &texture);
}

void lvwStateLab::OnDrawPortrait(koWidget* widget)
{
    const auto* texture = static_cast<const kgRenderTextureID*>(bvwBoundObject(widget));
    kgPrimitiveBatcher* batcher = g_pEngineDx8 ? g_pEngineDx8->GetPrimitiveBatcher() : nullptr;
    if (!texture || !batcher || texture->IsEmpty())
        return;
    const float p0[2] = {widget->GetX(), widget->GetY()};
    const float p1[2] = {widget->GetX() + widget->GetWidth(), widget->GetY() + widget->GetHeight()};
    // The small offset keeps the picture from lying at exactly the same depth as the widget
    // itself.
    batcher->DrawImage2D(p0, p1, widget->GetZPriority() - 0.001f, *texture, 0, nullptr);
}

// Builds the widget names from the prefix, so that panels with the same layout can share this
// code: a prefix of A_ gives A_TAILLE1 to A_TAILLE4. The price widget's name is passed complete,
// without the prefix.
void lvwStateLab::SetUpAttributes(bvwAttributePanel& panel, const char* prefix, const char* priceWidget,
                                  const char* rangesPath)
{
    float maxima[bvwGAUGE_COUNT];
    bvwLoadAttributeRanges(rangesPath, maxima);
    char gauge[96];
    char indicator[96];
    // One index picks the gauge's name stem, its number in the panel and its maximum, so the stems
    // and the loaded ranges must keep the same order.
    for (std::int32_t i = 0; i < bvwGAUGE_COUNT; ++i) {
        std::snprintf(gauge, sizeof gauge, "%s%s_GAUGE", prefix, g_bvwGaugeStems[i]);
        std::snprintf(indicator, sizeof indicator, "%s%s_INDICS", prefix, g_bvwGaugeStems[i]);
        panel.AddGauge(gauge, indicator, i, maxima[i]);
    }
    char a[96];
    char b[96];
    // These two buffers are filled again for the diet and the profile icon, so the panel must have
    // finished with the names when each call returns. A name over 95 characters would be cut.
    std::snprintf(a, sizeof a, "%sPOSE_BIP_WIDGET", prefix);
    std::snprintf(b, sizeof b, "%sPOSE_QUAD_WIDGET", prefix);
    panel.SetPoseWidgets(a, b);
    std::snprintf(a, sizeof a, "%sDIET_HERBI_WIDGET", prefix);
    std::snprintf(b, sizeof b, "%sDIET_CARNI_WIDGET", prefix);
    panel.SetDietWidgets(a, b);
    char sizes[4][96];
    for (int i = 0; i < 4; ++i)
        std::snprintf(sizes[i], sizeof sizes[i], "%sTAILLE%d", prefix, i + 1);
    panel.SetSizeWidgets(sizes[0], sizes[1], sizes[2], sizes[3]);
    std::snprintf(a, sizeof a, "%sVISITEURS_PROFIL_ICON", prefix);
    panel.SetProfileIcon(a, "NO_PROFIL");
    panel.SetPriceWidget(priceWidget);
}

void lvwStateLab::SetNumber(koWidget* widget, long long value)
{
    if (!widget)
        return;
    // Large enough for any value: the longest, the lowest 64-bit number, takes 20 characters and
    // the terminator.
    char text[64];
    std::snprintf(text, sizeof text, "%lld", value);
    const krStringW wide = NarrowToWide(krString(text));
    // The wide string is local, so SetText must be done with it before this function ends.
    widget->SetText(&wide);
}

void lvwStateLab::SetWide(koWidget* widget, const krStringW& text)
{
    if (!widget)
        return;
    // An empty text is written as none (the widget empties its own).
    widget->SetText(text.IsEmpty() ? nullptr : &text);
}

// This helper and the two below accept null, so callers can pass on the result of Find without
// testing it.
void lvwStateLab::ShowAndEnable(koWidget* widget, bool on)
{
    if (widget)
        widget->ShowAndEnable(on);
}

void lvwStateLab::Enable(koWidget* widget, bool on)
{
    if (widget)
        widget->Enable(on);
}

void lvwStateLab::Show(koWidget* widget, bool on)
{
    if (widget)
        widget->Show(on);
}
