/*
 * Turns a dinosaur's phenotype into a skeleton of its own and then poses that skeleton from the
 * simulated motion. Build merges the limb groups, scales the limbs, creates the detail levels and
 * ends by measuring the feet in the still pose. Update relies on those measurements: it reads the
 * motion, picks an animation, finds the terrain heights under the feet, and hands placement and
 * tilt to the pose before refreshing the scene element. The pose, the skeleton and the levels
 * belong to the animator and are released by Destroy, while the animations, terrain and element
 * are only referred to.
 */
#include "ANIM/Src/AnimActor/aacDinosaurAnimator.h"

#include <cmath>

#include "ANIM/Src/AnimActor/aacDinosaurLOD.h"
#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"
#include "DISPLAY/Src/GraphActor/gscDinosaurElement.h"
#include "SIMU/Src/SimuActor/saActionTable.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saDinosaurMotion.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuPark/spParkHeightmap.h"
#include "core/krMem.h"
#include "graph/kgAnim.h"

// The position in this table is the attach-point index used for the phenotype's adornments and the
// skin's meshes, so reordering it would hang adornments on the wrong bones. A name left out would
// leave a null pointer at the end.
const char* const g_AttachPointNames[aacATTACH_POINT_COUNT] = {
    "Dum_tete",      "Dum_front",    "Dum_museau",    "Dum_couhaut",  "Dum_coubas",   "Dum_joueG",    "Dum_doshaut",
    "Dum_doscentre", "Dum_dosreins", "Dum_dosbassin", "Dum_epauleG",  "Dum_cuisseG",  "Dum_queue1",   "Dum_queue2",
    "Dum_queue3",    "Dum_queue4",   "Dum_queueG1",   "Dum_queueG2",  "Dum_joueD",    "Dum_epauleD",  "Dum_cuisseD",
    "Dum_queueD1",   "Dum_queueD2",  "Dum_fingerG1",  "Dum_fingerG2", "Dum_fingerG3", "Dum_fingerD1", "Dum_fingerD2",
    "Dum_fingerD3",  "Dum_toeG1",    "Dum_toeG2",     "Dum_toeG3",    "Dum_toeD1",    "Dum_toeD2",    "Dum_toeD3"};

void aacReadPhenotype(const saPhenotype& p, aacPhenotypeValues& out)
{
    // Starting from the defaults clears whatever the caller's struct held, so values skipped
    // below, such as the action header, are still defined.
    out = aacPhenotypeValues();
    out.m_BodySize = p.m_Length;
    out.m_SecondSize = p.m_Width;
    out.m_Stride = p.m_PartLength[saPART_TRUNK];
    for (int i = 0; i < saPART_COUNT; ++i)
        out.m_LimbSizes[i] = p.m_PartWidth[i];
    // The order neck, arms, legs, tail is what Build expects when it scales the bones; the head's
    // scale serves as the neck's.
    const int proportion[4] = {saPART_HEAD, saPART_ARMS, saPART_LEGS, saPART_TAIL};
    for (int i = 0; i < 4; ++i) {
        const float v = p.m_PartScale[proportion[i]];
        // A proportion of 0 (a phenotype not computed) would collapse the limb.
        out.m_Proportions[i] = v > 0.0f && std::isfinite(v) ? v : 1.0f;
    }
    anmReadAdornments(p, out.m_Adornments);
    out.m_SkinPattern = p.m_SkinNumber;
    out.m_StateSet = p.m_TraitNumber;
    out.m_SpecialRootFactor = std::isfinite(p.m_SizeActionFactor) ? p.m_SizeActionFactor : 1.0f;
    // Without an action table the header stays at zero, which MeasureFeet turns into no horizontal
    // root motion and a vertical scale of 1.
    if (p.m_pActionTable)
        for (int i = 0; i < 3; ++i)
            out.m_ActionHeader[i] = float(p.m_pActionTable->m_Header[i]);
    out.m_BodyFamily = p.m_BodyFamily;
    out.m_FourLegged = p.m_Quadruped == 1;
}

float aacGetWorldHeight(const spParkHeightmap* heightmap, float x, float y)
{
    if (!heightmap || !heightmap->HasSamples())
        return 0.0f;
    // The heightmap is addressed in samples, so world coordinates are converted first.
    const float k = heightmap->GetInvSampleSize();
    return heightmap->GetHeight(x * k, y * k);
}

std::int32_t aacSlotOfMotionCode(std::int32_t code)
{
    // The path codes are tested before the range check, so they play walk and run whether or not
    // they would also fit the slot range.
    if (code == saMOTION_PATH_WALK)
        return saACTION_WALK;
    if (code == saMOTION_PATH_RUN)
        return saACTION_RUN;
    return code >= 0 && code < anmANIMATION_SLOTS ? code : 0;
}

void aacReadMotion(saDinosaur& dinosaur, aacMotionState& out)
{
    const saDinosaurMotion& m = dinosaur.GetMotion();
    out.m_Position[0] = m.m_Position[0];
    out.m_Position[1] = m.m_Position[1];
    out.m_Direction[0] = m.m_Heading[0];
    out.m_Direction[1] = m.m_Heading[1];
    // A zero heading becomes +x, because Update builds its rotation straight from these two
    // numbers and zeros would flatten the dinosaur horizontally. Other headings pass through
    // unnormalised, so they have to come in with unit length.
    if (out.m_Direction[0] == 0.0f && out.m_Direction[1] == 0.0f)
        out.m_Direction[0] = 1.0f;
    out.m_Time = m.m_CycleTime;
    out.m_BlendWeight =
        m.m_TransitionProgress < 0.0f ? 0.0f : (m.m_TransitionProgress > 1.0f ? 1.0f : m.m_TransitionProgress);
    out.m_BlendState = m.m_State;
    out.m_NextSlot = aacSlotOfMotionCode(m.m_NextAction);
    out.m_CurrentSlot = aacSlotOfMotionCode(m.m_CurrentAction);
}

// Builds the tilt from a ground normal, in model space where the front lies towards -y and the
// left towards +x. A front 10 higher than the hind over a spacing of 100 gives n = (0, 10, 200), a
// lean of about 2.9 degrees; the doubled z makes the body lean about half as steeply as the
// ground.
void aacGroundTilt(float hLeft, float hRight, float hFront, float hHind, float frontToHind, float leftToRight,
                   kmMatrix& out)
{
    out.SetIdentity();
    // Feet side by side (a spacing of 0) give no sideways term.
    const float side = leftToRight > 0.0f ? (hRight - hLeft) * frontToHind / leftToRight : 0.0f;
    kmVector3 n(side, hFront - hHind, 2.0f * frontToHind);
    const float length = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    if (length > 0.0f) {
        n.x /= length;
        n.y /= length;
        n.z /= length;
    } else {
        // The length is zero when the front-to-hind spacing is 0 and the heights agree, for
        // example when no foot bones were found. Straight up then replaces a division by zero.
        n = kmVector3(0.0f, 0.0f, 1.0f);
    }
    // row 1 = n x (1, 0, 0); row 0 = row 1 x n.
    const kmVector3 r1(0.0f, n.z, -n.y);
    // On level ground n is (0, 0, 1), which gives r1 = (0, 1, 0) and r0 = (1, 0, 0), so the result
    // is the identity.
    const kmVector3 r0(r1.y * n.z - r1.z * n.y, r1.z * n.x - r1.x * n.z, r1.x * n.y - r1.y * n.x);
    out._11 = r0.x;
    out._12 = r0.y;
    out._13 = r0.z;
    out._21 = r1.x;
    out._22 = r1.y;
    out._23 = r1.z;
    out._31 = n.x;
    out._32 = n.y;
    out._33 = n.z;
}

namespace {

kgMorphEntryList EntriesOf(const anmLimbBoneList* bones)
{
    kgMorphEntryList entries;
    if (!bones)
        return entries;
    entries.reserve(bones->size());
    for (const anmLimbBone& bone : *bones) {
        kgMorphEntry e;
        e.m_Name.AssignString(bone.m_Name);
        e.m_Weight = bone.m_Weight;
        entries.push_back(e);
    }
    return entries;
}

kmVector3 Sub(const kmVector3& a, const kmVector3& b) { return kmVector3(a.x - b.x, a.y - b.y, a.z - b.z); }
kmVector3 Mid(const kmVector3& a, const kmVector3& b)
{
    return kmVector3((a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f);
}
float Length(const kmVector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

} // namespace

aacDinosaurAnimator::aacDinosaurAnimator(const anmAnimatorSetup& setup, gscDinosaurElement* element,
                                         const gacDinosaurSkin* skin)
    : m_pElement(element)
{
    Build(setup, skin);
}

aacDinosaurAnimator::~aacDinosaurAnimator()
{
    // Comes before the element is detached, because Destroy needs m_pElement to take the levels
    // out of it.
    Destroy();
    // The element must not keep pointers into a deleted animator.
    if (m_pElement) {
        // The element is cleared only if it still points here, so another animator that has
        // registered itself since keeps its place.
        if (m_pElement->GetAnimatorFlag() == &m_bVisible)
            m_pElement->SetAnimatorFlag(nullptr);
        if (m_pElement->GetAnimator() == this)
            m_pElement->SetAnimator(nullptr);
    }
}

// The caller chooses the answer for a missing bone through previous: Build passes 0 to fall back
// on the first bone, MeasureFeet passes -1 to notice the absence.
std::int32_t aacDinosaurAnimator::FindBone(const char* name, std::int32_t previous) const
{
    std::uint32_t index = 0;
    if (m_pSkeleton && m_pSkeleton->FindBone(name, index))
        return std::int32_t(index);
    return previous;
}

kgQuatAnim* aacDinosaurAnimator::Animation(std::int32_t slot) const
{
    if (!m_pAnimations || slot < 0 || slot >= anmANIMATION_SLOTS)
        return nullptr;
    return m_pAnimations[slot];
}

// Expects no pose, skeleton or levels to be present, as it overwrites the pointers and appends to
// m_Levels. The numbered steps depend on each other: the pose is built from the finished skeleton,
// the limbs are scaled in that pose, and the feet are measured last.
void aacDinosaurAnimator::Build(const anmAnimatorSetup& setup, const gacDinosaurSkin* skin)
{
    saDinosaur* dinosaur = m_pElement ? m_pElement->GetDinosaur() : nullptr;
    aacPhenotypeValues values;
    if (dinosaur)
        aacReadPhenotype(dinosaur->GetPhenotype(), values);
    m_SpecialRootFactor = values.m_SpecialRootFactor;

    // 1. The element sets the visible flag.
    if (m_pElement) {
        m_pElement->SetAnimatorFlag(&m_bVisible);
        m_pElement->SetAnimator(this);
    }
    // 2-3. Pose and the dinosaur's own skeleton, limb group by limb group.
    m_pPose = krNEW(krMEM_SLOT_GRAPH_MESHES, kgSkeletonPose);
    m_pSkeleton = krNEW(krMEM_SLOT_GRAPH_MESHES, kgSkeletonResource);
    aacMatrixList blended[anmGROUP_COUNT];
    // Leaving here means the animator has no detail levels, and m_pAnimations is not taken from
    // the setup.
    if (!m_pPose || !m_pSkeleton || !setup.m_Groups[0].m_pSkeletonA)
        return;
    {
        // Both halves of the pair are the same skeleton and no entries are given, so this call
        // only lays the base into which the loop merges each limb group.
        const kgSkeletonResource* const base[2] = {setup.m_Groups[0].m_pSkeletonA, setup.m_Groups[0].m_pSkeletonA};
        m_pSkeleton->MergeSkeletons(base, kgMorphEntryList(), true);
    }
    for (int g = 0; g < anmGROUP_COUNT; ++g) {
        const anmLimbGroupSetup& group = setup.m_Groups[g];
        if (!group.m_pSkeletonA || !group.m_pSkeletonB)
            continue;
        const kgSkeletonResource* const pair[2] = {group.m_pSkeletonA, group.m_pSkeletonB};
        const kgMorphEntryList entries = EntriesOf(group.m_pBones);
        // The first bone's weight stands for the whole group when the blended matrices are made; a
        // group without bones uses 0.
        const float weight = entries.empty() ? 0.0f : entries.front().m_Weight;
        kgSkeletonResource::BlendSkeletons(blended[g], pair, weight);
        m_pSkeleton->MergeSkeletons(pair, entries, false);
    }
    // 4. Dummy bones without an adornment are not computed.
    kgImportVector<krString> unused;
    for (int i = 0; i < aacATTACH_POINT_COUNT; ++i)
        if (values.m_Adornments[i] == 0)
            unused.emplace_back(g_AttachPointNames[i]);
    m_pSkeleton->ClearBoneFlags(unused);
    // 5-6.
    m_pPose->Build(*m_pSkeleton);
    kgPoseFlags flags;
    flags.m_LoopedSamples = 0;
    flags.m_Reserved = 0;
    flags.m_RootMotion = 1;
    m_pPose->SetFlags(flags);
    m_RootBone = FindBone("Bip01", 0);
    // 7. Limb proportions.
    const float neck = values.m_Proportions[0];
    ScaleBone(neck, "Bip01_Neck");
    // The clavicles inherit the neck's scale, so it is divided out again. With neck 1.25 and arms
    // 1.0 the factor is 0.8, and 1.25 * 0.8 brings the arms back to 1.0. The neck cannot be 0
    // here, since aacReadPhenotype replaces such values with 1.
    ScaleBone(values.m_Proportions[1] / neck, "Bip01_L_Clavicle");
    ScaleBone(values.m_Proportions[1] / neck, "Bip01_R_Clavicle");
    ScaleBone(values.m_Proportions[2], "Bip01_L_Thigh");
    ScaleBone(values.m_Proportions[2], "Bip01_R_Thigh");
    ScaleBone(values.m_Proportions[3], "Bip01_Tail");
    // 8.
    m_pPose->SetBindPose(kmMatrix(), *m_pSkeleton);
    // 9-10. Levels and their thresholds.
    float f = float(values.m_BodySize > values.m_SecondSize ? values.m_BodySize : values.m_SecondSize) * 0.01f;
    if (f < 1.0f)
        f = 1.0f;
    const float thresholds[anmLEVEL_COUNT] = {50.0f * f, 100.0f * f, 200.0f * f};
    for (int k = 0; k < anmLEVEL_COUNT; ++k) {
        m_Thresholds[k] = thresholds[k];
        aacDinosaurLOD* level =
            krNEW(krMEM_SLOT_GRAPH_MESHES, aacDinosaurLOD, setup, *m_pSkeleton, m_pPose, m_pElement, blended, skin, k);
        if (!level)
            continue;
        if (m_pElement)
            m_pElement->AddLevel(level, thresholds[k]);
        m_Levels.push_back(level);
    }
    // 11-12. Adornments on level 0, hung on their dummy bones.
    aacDinosaurLOD* nearest = m_Levels.empty() ? nullptr : m_Levels.front();
    if (nearest && skin) {
        for (int i = 0; i < aacATTACH_POINT_COUNT; ++i)
            if (skin->m_Meshes[i])
                nearest->AddAdornment(skin->m_Meshes[i], i, skin->m_Matrices[i]);
        for (int i = 0; i < aacATTACH_POINT_COUNT; ++i) {
            // An adornment number of 0 means none, and step 4 has cleared the flags of that dummy
            // bone, so a mesh is hung only where the phenotype has a number too.
            if (values.m_Adornments[i] == 0 || !nearest->GetAdornment(i))
                continue;
            std::uint32_t bone = 0;
            if (m_pSkeleton->FindBone(g_AttachPointNames[i], bone) && bone < m_pPose->GetBoneCount())
                nearest->SetAdornmentBone(i, &m_pPose->GetBone(bone).m_World);
        }
    }
    // 13.
    m_pFamily = setup.m_pFamily;
    // Has to be set before MeasureFeet, which gets the still animation through Animation(0).
    m_pAnimations = setup.m_pAnimations;
    // 14-15.
    MeasureFeet(values);
}

void aacDinosaurAnimator::ScaleBone(float factor, const char* boneName)
{
    std::uint32_t index = 0;
    if (!m_pSkeleton || !m_pSkeleton->FindBone(boneName, index) || index >= m_pPose->GetBoneCount())
        return;
    kmMatrix& m = m_pPose->GetBone(index).m_BindScalePosition;
    kmMatrix s;
    s.SetScaling(kmVector3(factor, factor, factor));
    // Multiplying from the front scales the rotation rows but leaves the translation row alone, so
    // the translation is scaled by hand below. Both are needed: with a factor of 0.5 the limb
    // halves in size and its offset of, say, 8 becomes 4.
    m.PreMultiply(s);
    m._41 *= factor;
    m._42 *= factor;
    m._43 *= factor;
}

// Records where the feet stand relative to the root in slot 0 at time 0, then derives the root
// motion scale from the hip height found there. The foot points feed the height lookups in Update,
// and the two spacings feed aacGroundTilt.
void aacDinosaurAnimator::MeasureFeet(const aacPhenotypeValues& values)
{
    m_Front = m_Hind = m_Left = m_Right = kmVector3(0.0f, 0.0f, 0.0f);
    m_FrontToHind = m_LeftToRight = 0.0f;
    m_HipHeight = 0.0f;
    kgQuatAnim* still = Animation(0);
    kmVector3 r0(0.0f, 0.0f, 0.0f);
    if (still) {
        // The pose has to be applied before any bone is read, and its root position is subtracted
        // so that the foot points can later be moved to wherever the root is.
        m_pPose->ApplyAnim(kmMatrix(), *still, 0.0f, nullptr);
        r0 = still->GetRootPosition(0.0f);
    }
    auto position = [&](const char* name) {
        const std::int32_t b = FindBone(name, -1);
        if (b < 0 || std::uint32_t(b) >= m_pPose->GetBoneCount())
            return kmVector3(0.0f, 0.0f, 0.0f);
        return Sub(m_pPose->GetBone(std::uint32_t(b)).m_World.GetPosition(), r0);
    };
    const kmVector3 lt = position("Bip01_L_Toe0");
    const kmVector3 rt = position("Bip01_R_Toe0");
    if (values.m_FourLegged) {
        const kmVector3 lf = position("Bip01_L_Finger0");
        const kmVector3 rf = position("Bip01_R_Finger0");
        m_Front = Mid(lf, rf);
        m_Hind = Mid(lt, rt);
        m_Left = Mid(lt, lf);
        m_Right = Mid(rf, rt);
        m_FrontToHind = Length(Sub(m_Hind, m_Front));
        m_LeftToRight = Length(Sub(m_Left, m_Right));
    } else {
        // Two feet give only a sideways spacing, so front and hind points are made up half that
        // spacing before and behind their middle. Toes 40 apart put them at y - 20 and y + 20, and
        // both spacings become 40.
        const kmVector3 m = Mid(lt, rt);
        const float s = Length(Sub(rt, lt));
        m_Front = kmVector3(m.x, m.y - s * 0.5f, m.z);
        m_Hind = kmVector3(m.x, m.y + s * 0.5f, m.z);
        m_Left = kmVector3(m.x + s * 0.5f, m.y, m.z);
        m_Right = kmVector3(m.x - s * 0.5f, m.y, m.z);
        m_FrontToHind = m_LeftToRight = s;
    }
    const std::int32_t thigh = FindBone("Bip01_L_Thigh", -1);
    const std::int32_t toe = FindBone("Bip01_L_Toe0", -1);
    if (thigh >= 0 && toe >= 0 && std::uint32_t(thigh) < m_pPose->GetBoneCount() &&
        std::uint32_t(toe) < m_pPose->GetBoneCount())
        m_HipHeight = std::fabs(m_pPose->GetBone(std::uint32_t(thigh)).m_World._43 -
                                m_pPose->GetBone(std::uint32_t(toe)).m_World._43);
    // Root motion: the horizontal part follows the stride and the family's
    // record; the height is this dinosaur's hip over the root height the
    // family's record gives, so that its hip stands where the animation's
    // root does. A record without that height leaves the root as animated.
    const float horizontal = float(values.m_Stride) * values.m_ActionHeader[2];
    const float rootHeight = values.m_ActionHeader[1];
    // A hip at 150 with a recorded root height of 120 gives 1.25, which lifts the animated root
    // from 120 to 150.
    const float vertical = rootHeight > 0.0f ? m_HipHeight / rootHeight : 1.0f;
    m_RootMotionScale = kmVector3(horizontal, horizontal, vertical);
    m_pPose->m_RootScale = m_RootMotionScale;
}

void aacDinosaurAnimator::Destroy()
{
    krDELETE(m_pPose);
    m_pPose = nullptr;
    for (aacDinosaurLOD* level : m_Levels) {
        // A level leaves the element before it is deleted, so that the element does not keep a
        // child that is gone. After ForgetElement there is nothing to take it out of.
        if (m_pElement)
            m_pElement->RemoveChild(level);
        krDELETE(level);
    }
    m_Levels.clear();
    // The element's level list goes with the levels.
    if (m_pElement)
        m_pElement->ClearLevels();
    krDELETE(m_pSkeleton);
    m_pSkeleton = nullptr;
}

void aacDinosaurAnimator::Rebuild(const anmAnimatorSetup& setup, const gacDinosaurSkin* skin)
{
    // The old pose, skeleton and levels have to go first, because Build would overwrite the
    // pointers and append to the level list. The terrain and the element carry over.
    Destroy();
    Build(setup, skin);
}

void aacDinosaurAnimator::Update()
{
    // Both flags are cleared before the early returns, so a dinosaur that cannot be posed does not
    // keep its request either.
    m_bVisible = 0;
    m_bFirstUpdate = 0;
    saDinosaur* dinosaur = m_pElement ? m_pElement->GetDinosaur() : nullptr;
    if (!dinosaur || !m_pPose || m_pPose->GetBoneCount() == 0)
        return;
    aacMotionState motion;
    aacReadMotion(*dinosaur, motion);
    // Restored on each update because slots 37 and 47 multiply it in place below. Without this a
    // factor of 1.2 would grow to 1.44 on the second frame.
    m_pPose->m_RootScale = m_RootMotionScale;

    const float weight = motion.m_BlendWeight;
    // Stays null outside a transition, and also when the next slot is empty; the current animation
    // is then applied alone.
    kgQuatAnim* next = motion.m_BlendState == saMOTION_TRANSITION ? Animation(motion.m_NextSlot) : nullptr;
    std::int32_t slot = motion.m_CurrentSlot;
    kgQuatAnim* anim = Animation(slot);
    if (!anim) {
        // A slot the family leaves empty stands still.
        slot = 0;
        anim = Animation(0);
    }
    float time = motion.m_Time;
    if (slot == 0) {
        time = 0.0f;
    } else if (slot >= 3 && slot <= 5) {
        // These slots hold their first moment during a transition and start to run when it is
        // over.
        if (motion.m_BlendState == saMOTION_TRANSITION)
            time = 0.0f;
    } else if (slot == 37 || slot == 47) {
        m_pPose->m_RootScale.x *= m_SpecialRootFactor;
        m_pPose->m_RootScale.y *= m_SpecialRootFactor;
    }
    if (!anim)
        return;

    // Heading: the model faces -y with its left along +x.
    const float dx = motion.m_Direction[0], dy = motion.m_Direction[1];
    kmMatrix H;
    // A point p in the model goes to p.x * row 1 + p.y * row 2. For a heading of (1, 0) the
    // model's front (0, -1) lands on (1, 0) and its left (1, 0) on (0, 1).
    H._11 = -dy;
    H._12 = dx;
    H._21 = -dx;
    H._22 = -dy;
    // The animation moves the root away from the simulated position. That offset is scaled and
    // turned here, so the ground height is taken under the body and not under the motion's own
    // point.
    const kmVector3 r = anim->GetRootPosition(time);
    const float rx = r.x * m_pPose->m_RootScale.x, ry = r.y * m_pPose->m_RootScale.y;
    const float wx = motion.m_Position[0] + (rx * H._11 + ry * H._21);
    const float wy = motion.m_Position[1] + (rx * H._12 + ry * H._22);
    const float h0 = aacGetWorldHeight(m_pTerrain, wx, wy);
    // A stays at the simulated position because the pose adds the root motion itself. B includes
    // that offset already and only serves to place the foot points, which were measured from the
    // root. Using B for the pose would count the offset twice.
    kmMatrix A = H;
    A._41 = motion.m_Position[0];
    A._42 = motion.m_Position[1];
    A._43 = h0;
    kmMatrix B = H;
    B._41 = wx;
    B._42 = wy;
    B._43 = h0;
    auto heightAt = [&](const kmVector3& ref) {
        const float x = ref.x * B._11 + ref.y * B._21 + B._41;
        const float y = ref.x * B._12 + ref.y * B._22 + B._42;
        return aacGetWorldHeight(m_pTerrain, x, y);
    };
    kmMatrix T;
    aacGroundTilt(heightAt(m_Left), heightAt(m_Right), heightAt(m_Front), heightAt(m_Hind), m_FrontToHind,
                  m_LeftToRight, T);
    if (next)
        m_pPose->BlendAnims(A, *anim, time, *next, 0.0f, weight, &T);
    else
        m_pPose->ApplyAnim(A, *anim, time, &T);
    // Holds the slot really played, so it is 0 when the requested one was empty.
    m_PosedSlot = slot;

    if (m_pElement && m_RootBone >= 0 && std::uint32_t(m_RootBone) < m_pPose->GetBoneCount()) {
        kmMatrix W = m_pPose->GetBone(std::uint32_t(m_RootBone)).m_World;
        // The root bone sits at body height, so the terrain height replaces it and the element's
        // matrix stands on the ground below.
        W._43 = aacGetWorldHeight(m_pTerrain, W._41, W._42);
        if (!m_pElement->m_pWorldMatrix)
            m_pElement->SetWorldMatrix(nullptr);
        // The pointer is tested again in case the element still has no matrix after the call
        // above.
        if (m_pElement->m_pWorldMatrix)
            *m_pElement->m_pWorldMatrix = W;
    }
    m_CurrentTime = time;
    if (m_pElement)
        m_pElement->Update(0.0f);
}

void aacDinosaurAnimator::SetViewPose(std::int32_t slot, float time, float angle)
{
    kgQuatAnim* anim = Animation(slot);
    if (!m_pPose || !anim)
        return;
    kgPoseFlags flags;
    flags.m_LoopedSamples = 0;
    flags.m_Reserved = 0;
    flags.m_RootMotion = 0;
    // The flags stay this way after the call. Of the methods here only Build turns root motion on
    // again, so an animator posed for a view plays without it until a rebuild.
    m_pPose->SetFlags(flags);
    kmMatrix R;
    R.SetRotationZ(angle);
    m_pPose->ApplyAnim(R, *anim, time, &R);
    if (m_pElement)
        m_pElement->Update(0.0f);
}

void aacDinosaurAnimator::SetPortraitPose()
{
    kgQuatAnim* still = Animation(0);
    if (!m_pPose || !still)
        return;
    kmMatrix at;
    at._41 = at._42 = at._43 = 512.0f;
    // No tilt is passed, so the dinosaur stands upright, and the element's world matrix is left as
    // it was.
    m_pPose->ApplyAnim(at, *still, 0.0f, nullptr);
    // Until then the park would draw (and pick) the portrait's stance in
    // place of the dinosaur's own; a dinosaur out of view would show it in
    // the first frame it comes back.
    m_bFirstUpdate = 1;
}

kmVector3 aacDinosaurAnimator::GetBonePosition(std::int32_t bone) const
{
    // A bone that does not exist yields the origin, which the caller cannot tell from a bone that
    // really lies there.
    if (!m_pPose || bone < 0 || std::uint32_t(bone) >= m_pPose->GetBoneCount())
        return kmVector3(0.0f, 0.0f, 0.0f);
    return m_pPose->GetBone(std::uint32_t(bone)).m_World.GetPosition();
}

std::int32_t aacDinosaurAnimator::GetShownLevel() const { return m_pElement ? m_pElement->GetCurrentLevel() : -1; }
