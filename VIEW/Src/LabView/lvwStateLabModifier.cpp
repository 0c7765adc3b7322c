/*
 * Runs the mutation screen, where each paid beam shot either changes the patient's genotype or
 * kills it. Shoot pays, asks the laboratory for the outcome and starts an animation in the
 * preview; Update waits for that animation to end and then opens the panel again. The flags
 * m_bReaction, m_bDying and m_bDead tell which phase is running, and at most one of them is set. A
 * successful shot is carried over to the simulation and the dinosaur in the park by ApplyMutation,
 * while a death takes effect in the park only when the player leaves the laboratory.
 */
#include "VIEW/Src/LabView/lvwStateLabModifier.h"

#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"
#include "ANIM/Src/AnimManager/anmAnimationManager.h"
#include "APPLI/Src/ParkWorld/pwdWorldManager.h"
#include "APPLI/Src/TavoResident/trsDinosaur.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "Port/crt/PortRand.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuPark/spFinance.h"
#include "SIMU/Src/SimuPark/spLaboratory.h"
#include "SIMU/Src/SimuPark/spSimuManager.h"
#include "VIEW/Src/BaseView/bvwAttributePanel.h"
#include "VIEW/Src/BaseView/bvwDinoRenderView.h"
#include "VIEW/Src/BaseView/bvwWidgetBinding.h"
#include "core/krINI.h"
#include "overlay_widget/koWidget.h"
#include "overlay_widget/koWidgetProgressBar.h"

namespace {

// The position in this table is the beam number, which also selects the price and the strength of
// the shot, so the order must not change.
const char* const kBeamNames[lvwStateLabModifier::kBeams] = {"MODIFY_BEAM1", "MODIFY_BEAM2", "MODIFY_BEAM3"};

lvwStateLabModifier* ModifierOf(const koWidget* widget)
{
    return static_cast<lvwStateLabModifier*>(bvwBoundObject(widget));
}

} // namespace

lvwStateLabModifier::lvwStateLabModifier(pvwParkContext* park, pvwLabContext* lab, const char* rangesPath,
                                         std::int32_t placementState)
    : lvwStateLab(pvwSTATE_LAB_MODIFY, "LAB_MODIFY", park, lab, placementState)
{
    Bind("MODIFY_EXIT", &OnExit);
    Bind("MODIFY_BACK", &OnBack);
    for (std::int32_t b = 0; b < kBeams; ++b)
        m_pBeams[b] = Bind(kBeamNames[b], &OnBeam, nullptr, &OnBeamHover);
    BindCenter("LAB_MODIFY_CENTER", "LAB_MODIFY_BACKGROUND");
    krINI ranges;
    if (rangesPath && ranges.Load(rangesPath))
        m_HealthMaximum = ranges.GetFloat("MODIFY", "RadiationResistance", 100.0f);
    // Written as a negated comparison so that a value that is not a number is replaced as well as
    // zero and negative ones; the gauge needs a maximum above 0.
    if (!(m_HealthMaximum > 0.0f))
        m_HealthMaximum = 100.0f;
    pwdWorldManager* world = park ? park->m_pWorld : nullptr;
    m_pAttributes = new bvwAttributePanel(park ? park->m_pSimulation : nullptr, world);
    SetUpAttributes(*m_pAttributes, "MODIFY_ATTRIBUTES_", "MODIFY_DINO_PRICE", rangesPath);
    m_pPreview = new bvwDinoRenderView(world, "MODIFY_RENDER_VIEW", "MODIFY_OFF_PANEL");
}

lvwStateLabModifier::~lvwStateLabModifier()
{
    delete m_pPreview;
    delete m_pAttributes;
}

saDinosaur* lvwStateLabModifier::Patient() const
{
    // Asked of the laboratory each time rather than stored, so the screen works on the patient the
    // menu set last.
    spLaboratory* lab = Laboratory();
    return lab ? lab->GetMutationPatient() : nullptr;
}

std::int32_t lvwStateLabModifier::BeamOf(const koWidget* widget) const
{
    // The widget is tested for null because a beam whose widget was not found could be null too
    // and would match. The callers reject the -1 returned for an unknown widget.
    for (std::int32_t b = 0; b < kBeams; ++b)
        if (widget && widget == m_pBeams[b])
            return b;
    return -1;
}

// Picks a sound number from 1 up to 2 * beam + 1, so stronger beams have more variety. Beam 0
// gives 1 whatever the draw. For beam 2 a draw of 16384 gives 65536 / 32767 = 2, plus 1, hence
// sound 3; the top number 5 needs the largest draw, 32767.
std::int32_t lvwStateLabModifier::BeamSound(std::int32_t beam, std::int32_t draw)
{
    // The draw is the run-time generator's (0 .. 32767), so the product
    // stays far inside 32 bits.
    const auto r = static_cast<std::uint32_t>(draw < 0 ? 0 : (draw > port::crt::kRandMax ? port::crt::kRandMax : draw));
    const auto b = static_cast<std::uint32_t>(beam < 0 ? 0 : beam);
    return static_cast<std::int32_t>((r * 2u * b) / static_cast<std::uint32_t>(port::crt::kRandMax)) + 1;
}

void lvwStateLabModifier::SetHealth(float value)
{
    koWidget* widget = Find("MODIFY_HEALTH");
    if (!widget || widget->GetKind() != koKIND_PROGRESS)
        return;
    auto* gauge = static_cast<koWidgetProgressBar*>(widget);
    // The range is set before the value, so that the gauge never holds the new value against an
    // old scale.
    gauge->SetMin(0.0f);
    gauge->SetMax(m_HealthMaximum);
    gauge->SetValue(value);
}

void lvwStateLabModifier::Enter()
{
    lvwStateLab::Enter();
    OpenCenter();
    saDinosaur* patient = Patient();
    SetWide(Find("MODIFY_PATIENT_NAME"), patient ? patient->m_Name : krStringW());
    // There is no egg on this screen: a mutation changes the patient itself, so neither
    // destination is offered.
    Enable(Find("MODIFY_FENCE"), false);
    Enable(Find("MODIFY_FRIDGE"), false);
    // The attributes are shown for any patient, even one whose preview could not be built.
    if (patient && m_pPreview->Show(patient->m_Genotype))
        m_pAttributes->Show(patient);
    else if (patient)
        m_pAttributes->Show(patient);
    SetHealth(patient ? static_cast<float>(patient->m_RadiationTolerance) : 0.0f);
    SetNumber(Find("MODIFY_TOTAL_BUDGET"), Balance());
    // The flags of an earlier visit must not carry over: a leftover m_bDead would block every shot
    // and the way back to the menu.
    m_bReaction = m_bDying = m_bDead = 0;
    Enable(Find("MODIFY_BACK"), true);
    spLaboratory* lab = Laboratory();
    std::uint32_t strength = 0;
    if (lab) {
        const auto level = static_cast<std::size_t>(lab->GetLevel(spLAB_MUTATION));
        if (level < lab->m_MutationBeamMaxStrength.size())
            strength = static_cast<std::uint32_t>(lab->m_MutationBeamMaxStrength[level]);
    }
    // Beam numbers start at 0, so a strength of 2 enables beams 0 and 1 and leaves beam 2
    // disabled. Without a laboratory, or with a level outside the table, the strength stays 0 and
    // no beam is enabled.
    for (std::int32_t b = 0; b < kBeams; ++b)
        Enable(m_pBeams[b], strength > static_cast<std::uint32_t>(b));
}

void lvwStateLabModifier::Exit()
{
    CloseCenter();
    m_pPreview->Clear();
    m_pAttributes->Hide();
    lvwStateLab::Exit();
}

void lvwStateLabModifier::Update(float time)
{
    m_pPreview->Update(time);
    // Without a preview (a genotype it could not build) nothing is played,
    // so the screen does not wait for it.
    const bool shown = m_pPreview->IsShown();
    if (m_bReaction) {
        // The reaction is over once the preview has moved on to another mode; until then the panel
        // stays disabled.
        if (!shown || m_pPreview->GetMode() != bvwDinoRenderView::MODE_REACTION) {
            Enable(Find("LAB_MODIFY_PANEL"), true);
            m_bReaction = 0;
        }
    } else if (m_bDying) {
        // When the death animation has ended the screen passes from dying to dead. The panel is
        // enabled again, but the beams and the way back to the menu are shut.
        if (!shown || m_pPreview->GetMode() != bvwDinoRenderView::MODE_DEATH) {
            Enable(Find("LAB_MODIFY_PANEL"), true);
            Enable(Find("MODIFY_BACK"), false);
            for (koWidget* beam : m_pBeams)
                Enable(beam, false);
            m_bDying = 0;
            m_bDead = 1;
        }
    } else if (m_bDead) {
        // Asked for on each update, so the preview stays in the dead pose until the screen is
        // left.
        m_pPreview->PlayMode(bvwDinoRenderView::MODE_DEAD, kAnimationTime);
    }
}

void lvwStateLabModifier::ShowBeamPrice(std::int32_t beam, bool on)
{
    koWidget* cost = Find("MODIFY_COST");
    spLaboratory* lab = Laboratory();
    if (!cost)
        return;
    // The price is blanked when the pointer leaves the beam, and also for a beam the laboratory
    // does not have, for which no cost is asked.
    if (on && lab && beam >= 0 && beam < lab->GetMaxBeamStrength())
        SetNumber(cost, static_cast<std::uint32_t>(lab->GetMutationCost(beam)));
    else
        SetWide(cost, krStringW());
}

void lvwStateLabModifier::Shoot(std::int32_t beam)
{
    spLaboratory* lab = Laboratory();
    spFinance* finance = Finance();
    saDinosaur* patient = Patient();
    // A beam the laboratory lacks, or no patient: nothing to shoot (the
    // buttons of such beams stay disabled).
    const bool usable = lab && finance && patient && beam >= 0 && beam < kBeams && beam < lab->GetMaxBeamStrength() &&
                        !m_bDead && !m_bDying;
    if (usable) {
        const std::int32_t price = lab->GetMutationCost(beam);
        if (HasMoney(price)) {
            // The shot is paid before its outcome is known, so the price is due even when the
            // patient dies.
            finance->PayLaboratory(price);
            SetNumber(Find("MODIFY_TOTAL_BUDGET"), Balance());
            if (lab->Mutate(beam)) {
                // The new genotype must reach the patient first, because the preview and the
                // attributes below are read from the patient.
                ApplyMutation(patient);
                if (m_pPreview->Show(patient->m_Genotype))
                    m_pPreview->PlayMode(bvwDinoRenderView::MODE_REACTION, kAnimationTime);
                m_pAttributes->Show(patient);
                SetHealth(static_cast<float>(patient->m_RadiationTolerance));
                m_bReaction = 1;
                // The disabled panel holds back further shots during the reaction, as the usable
                // test looks only at the dying and dead flags.
                Enable(Find("LAB_MODIFY_PANEL"), false);
            } else {
                // A false result from Mutate means the patient did not survive. Its genotype is
                // left alone, and Update takes over from m_bDying.
                ShowMessage("&WARNING_DINO_KILLED_BY_MUTATION");
                m_pPreview->PlayMode(bvwDinoRenderView::MODE_DEATH, kAnimationTime);
                m_bDying = 1;
                Enable(Find("LAB_MODIFY_PANEL"), false);
                SetHealth(0.0f);
            }
        }
    }
    char sound[16] = "atomic#1";
    // Index 7 is the digit after the '#'. One character is enough, since the beams 0 to 2 give
    // numbers from 1 to 5, and an unknown beam counts as beam 0 and gives 1. The sound is played
    // even when no shot was made.
    sound[7] = static_cast<char>('0' + BeamSound(beam, port::rand()));
    Play(sound);
}

void lvwStateLabModifier::ApplyMutation(saDinosaur* patient)
{
    spLaboratory* lab = Laboratory();
    pwdWorldManager* world = m_pPark ? m_pPark->m_pWorld : nullptr;
    spSimuManager* simulation = m_pPark ? m_pPark->m_pSimulation : nullptr;
    if (!lab || !patient)
        return;
    // The mutated genotype goes to three places: the dinosaur in the park, the simulation and the
    // animator. Each step is skipped on its own when its object is absent, so a patient without a
    // resident is still updated in the simulation.
    const saGenotype& mutated = lab->GetMutationGenotype();
    trsDinosaur* resident = world ? world->FindDinosaurBySimu(patient) : nullptr;
    if (resident) {
        resident->m_NewDinosaur = true;
        resident->m_Genotype.Copy(mutated);
    }
    if (simulation)
        simulation->RefreshDinosaurGenotype(patient, mutated);
    pwdScenePort* port = world ? world->GetScenePort() : nullptr;
    anmAnimationManager* animation = m_pLab ? m_pLab->m_pAnimation : nullptr;
    // The cast gives null for any other kind of animator, and the skin is then left as it is.
    auto* animator = resident ? dynamic_cast<aacDinosaurAnimator*>(resident->GetAnimator()) : nullptr;
    if (port && animation && animator) {
        // The skin set up by the port is needed during the rebuild, so it is released only
        // afterwards.
        pwdSkinSetup skin;
        port->ApplySkin(patient, skin);
        animation->RebuildAnimator(animator, gacSkinOf(skin));
        port->ReleaseSkin(skin);
    }
}

void lvwStateLabModifier::LeaveLaboratory()
{
    // The body is removed from the park here, before ExitLaboratory, while the laboratory can
    // still be asked for its patient.
    if (m_bDead) {
        saDinosaur* patient = Patient();
        pwdWorldManager* world = m_pPark ? m_pPark->m_pWorld : nullptr;
        if (world && patient)
            if (trsDinosaur* resident = world->FindDinosaurBySimu(patient))
                world->DeleteActor(resident);
    }
    ExitLaboratory();
    Play("clic#3");
}

void lvwStateLabModifier::BackToMenu()
{
    // A dying or dead patient must not return to the menu, where it could be chosen for another
    // operation. The way out is then LeaveLaboratory, which deletes it.
    if (m_bDead || m_bDying)
        return;
    Leave(pvwSTATE_LAB_MENU);
    Play("clic#3");
}

void lvwStateLabModifier::OnExit(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabModifier* state = ModifierOf(widget); state && button == 0)
        state->LeaveLaboratory();
}

void lvwStateLabModifier::OnBack(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    if (lvwStateLabModifier* state = ModifierOf(widget); state && button == 0)
        state->BackToMenu();
}

void lvwStateLabModifier::OnBeam(koWidget* widget, int button, koWidgetInput* /*input*/)
{
    // A widget that is no beam gives -1, which Shoot turns into a sound without a shot.
    if (lvwStateLabModifier* state = ModifierOf(widget); state && button == 0)
        state->Shoot(state->BeamOf(widget));
}

void lvwStateLabModifier::OnBeamHover(koWidget* widget, bool on)
{
    // Called both when the pointer enters and when it leaves; the flag decides between showing and
    // blanking the price.
    if (lvwStateLabModifier* state = ModifierOf(widget))
        state->ShowBeamPrice(state->BeamOf(widget), on);
}
