/*
 * Loads the data that dinosaur genes are translated with, then fills from it the record an
 * animator is built from. Construction does the slow part once: it parses the text file, passes
 * the names to the library for loading and lists the bones of the limb groups. Translate runs per
 * dinosaur and mostly looks up pointers, but it also writes the mixing share into the translator's
 * own bone lists. The records point at those lists, so a later translation changes the weights
 * seen through an earlier record; use a record up before translating again.
 */
#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"

#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"
#include "SIMU/Src/SimuActor/saGenotype.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saTextLines.h"
#include "core/krErrorRegistry.h"

namespace {

// The five name tables from here on serve one limb group each. Their lengths are deduced where
// they are used, so a name can be added or removed without a count to keep in step.
const char* const kHeadBones[] = {"Bip01_Neck",      "Bip01_Neck1", "Bip01_Neck2", "Bip01_Head", "Bip01_Ponytail1",
                                  "Bip01_Ponytail2", "Dum_tete",    "Dum_front",   "Dum_museau", "Dum_couhaut",
                                  "Dum_coubas",      "Dum_joueG",   "Dum_joueD"};
const char* const kArmBones[] = {"Bip01_R_UpperArm", "Bip01_R_Forearm",  "Bip01_R_Hand", "Bip01_R_Finger0",
                                 "Bip01_L_UpperArm", "Bip01_L_Forearm",  "Bip01_L_Hand", "Bip01_L_Finger0",
                                 "Bip01_R_Clavicle", "Bip01_L_Clavicle", "Dum_epauleG",  "Dum_epauleD",
                                 "Dum_fingerG1",     "Dum_fingerG2",     "Dum_fingerG3", "Dum_fingerD1",
                                 "Dum_fingerD2",     "Dum_fingerD3"};
const char* const kLegBones[] = {"Bip01_R_Thigh", "Bip01_R_Calf", "Bip01_R_Foot", "Bip01_R_Toe0",
                                 "Bip01_L_Thigh", "Bip01_L_Calf", "Bip01_L_Foot", "Bip01_L_Toe0",
                                 "Dum_cuisseG",   "Dum_cuisseD",  "Dum_toeG1",    "Dum_toeG2",
                                 "Dum_toeG3",     "Dum_toeD1",    "Dum_toeD2",    "Dum_toeD3"};
const char* const kBodyBones[] = {"Bip01_Pelvis", "Bip01_Spine",   "Bip01_Spine1", "Bip01_Spine2", "Bip01_Spine3",
                                  "Dum_doshaut",  "Dum_doscentre", "Dum_dosreins", "Dum_dosbassin"};
const char* const kTailBones[] = {"Bip01_Tail",  "Bip01_Tail1", "Bip01_Tail2", "Bip01_Tail3",
                                  "Dum_queue1",  "Dum_queue2",  "Dum_queue3",  "Dum_queue4",
                                  "Dum_queueG1", "Dum_queueG2", "Dum_queueD1", "Dum_queueD2"};

// Taking the array by reference lets the compiler supply N; a plain pointer would lose the length
// the loop runs over. Entries are added behind those already in the list, with the default weight
// of 0.
template <std::size_t N>
void Append(anmLimbBoneList& list, const char* const (&names)[N])
{
    for (const char* name : names) {
        anmLimbBone bone;
        bone.m_Name.Assign(name);
        list.push_back(bone);
    }
}

// The gene that chooses a limb group's models.
const int kGroupGene[anmGROUP_COUNT] = {saGENE_HEAD, saGENE_ARMLEG, saGENE_ARMLEG, saGENE_BODY, saGENE_TAIL};
// Index into m_Tables per limb group. There are five groups but four tables, because arms and legs
// follow the same gene: both use table 1 and so always get the same pair of models and the same
// share.
const int kGroupTable[anmGROUP_COUNT] = {0, 1, 1, 2, 3};

} // namespace

void anmReadAdornments(const saPhenotype& phenotype, std::int32_t (&indices)[anmADORNMENT_POINT_COUNT])
{
    // The loops fill the front of the array and then the rest without a gap. If one of the counts
    // changes alone, the build stops here instead of leaving entries unset or writing past the
    // end.
    static_assert(anmADORNMENT_POINT_COUNT == saDECORATION_SLOT_COUNT + saDIET_VALUE_COUNT);
    for (int i = 0; i < saDECORATION_SLOT_COUNT; ++i)
        indices[i] = phenotype.m_Decorations[i];
    for (int i = 0; i < saDIET_VALUE_COUNT; ++i)
        indices[saDECORATION_SLOT_COUNT + i] = phenotype.m_DietValues[i];
}

// Position moves only on success, to just behind the last digit, so repeated calls walk along a
// line. With "12 -5" the first call gives 12 and position 2, the second -5 and position 5. A sign
// without a digit after it counts as no number.
bool anmReadInt(const krString& line, int& position, std::int32_t& value)
{
    const char* text = line.GetText();
    const int length = line.GetLength();
    int i = position;
    while (i < length && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    bool negative = false;
    if (i < length && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    if (i >= length || text[i] < '0' || text[i] > '9')
        return false;
    std::int64_t v = 0;
    while (i < length && text[i] >= '0' && text[i] <= '9') {
        // Once the value reaches 1000000000 further digits are skipped, not added, so the 64-bit
        // sum cannot overflow. They are still consumed, which keeps the next call from taking them
        // for another number.
        if (v < 1000000000)
            v = v * 10 + (text[i] - '0');
        ++i;
    }
    value = static_cast<std::int32_t>(negative ? -v : v);
    position = i;
    return true;
}

anmGenotypeTranslator::anmGenotypeTranslator(const char* fileName, anmAnimationLibrary* library) : m_pLibrary(library)
{
    // The names must be there before the library is asked to load anything. The result is not
    // tested: after a short file the translator goes on with what was read.
    Read(fileName);
    if (m_pLibrary) {
        m_pLibrary->LoadModels(m_ModelNames);
        // The families are loaded against the skeleton of model 0, so the models have to come
        // first. Without any model no family is loaded.
        const anmModelData* reference = m_pLibrary->GetModelCount() > 0 ? m_pLibrary->GetModel(0) : nullptr;
        if (reference)
            m_pLibrary->LoadFamilies(reference->m_Skeleton, m_FamilyNames, m_AnimationNames);
    }
    // Done once per translator and needed even without a library, as GetLimbBones hands these
    // lists out. BuildLimbInfo appends, so a second pass over the same lists would double every
    // bone.
    for (int g = 0; g < anmGROUP_COUNT; ++g)
        BuildLimbInfo(m_LimbBones[g], g);
}

anmGenotypeTranslator::~anmGenotypeTranslator() = default;

bool anmGenotypeTranslator::Read(const char* fileName)
{
    krStringList lines;
    int count = 0;
    if (!saLoadTextLines(fileName, lines, count)) {
        krREPORT(krERR_WARNING, "anmGenotypeTranslator: can't read %s", fileName ? fileName : "");
        return false;
    }
    int next = 0;
    bool shortFile = false;
    // Reads a count from a line of its own. A refused count still uses up its line and is taken as
    // 0; only running out of lines marks the file as short.
    auto readCount = [&](std::int32_t limit, const char* what) -> std::int32_t {
        std::int32_t n = 0;
        int position = 0;
        if (next >= count) {
            shortFile = true;
            return 0;
        }
        if (!anmReadInt(lines[next++], position, n) || n < 0 || n > limit) {
            krREPORT(krERR_WARNING, "anmGenotypeTranslator: %s count refused in %s", what, fileName);
            return 0;
        }
        return n;
    };
    auto readNames = [&](krStringList& list, std::int32_t n) {
        for (std::int32_t i = 0; i < n; ++i) {
            if (next >= count) {
                shortFile = true;
                return;
            }
            krString name(lines[next++]);
            name.TrimLeft();
            name.TrimRight();
            list.push_back(name);
        }
    };
    readNames(m_ModelNames, readCount(kMaxNames, "model"));
    readNames(m_FamilyNames, readCount(kMaxNames, "family"));
    std::int32_t animations = readCount(kMaxNames, "animation");
    // This only reports. The surplus names stay in the list and are passed to the library with the
    // others.
    if (animations > anmANIMATION_SLOTS) {
        krREPORT(krERR_WARNING, "anmGenotypeTranslator: %d animation names, only %d slots", animations,
                 anmANIMATION_SLOTS);
    }
    readNames(m_AnimationNames, animations);
    // The table size comes from the names really read, not from the announced count. Translate
    // checks alleles against the same list, so a checked allele is also a valid row and column.
    const std::int32_t n = m_ModelNames.size();
    for (int t = 0; t < kTableCount; ++t) {
        m_Tables[t] = anmMixingTable(n);
        for (std::int32_t row = 0; row < n; ++row) {
            std::int32_t value = 0;
            int position = 0;
            const krString* line = next < count ? &lines[next] : nullptr;
            if (!line)
                shortFile = true;
            // Counts on even past the end, which is harmless because next is compared with count
            // before each access. The rows missing from a short file are thus filled with 0.
            ++next;
            // Value starts at 0 for each row and keeps its last content when a read fails. With
            // four models the line "0 50" gives 0, 50, 50, 50, and an empty line gives four zeros.
            for (std::int32_t column = 0; column < n; ++column) {
                // A value that cannot be read repeats the one before it.
                if (line)
                    anmReadInt(*line, position, value);
                m_Tables[t].At(row, column) = value;
            }
        }
    }
    if (shortFile)
        krREPORT(krERR_WARNING, "anmGenotypeTranslator: %s is shorter than its counts", fileName);
    return !shortFile;
}

void anmGenotypeTranslator::BuildLimbInfo(anmLimbBoneList& list, std::int32_t group)
{
    switch (group) {
    case anmGROUP_HEAD: Append(list, kHeadBones); break;
    case anmGROUP_ARMS: Append(list, kArmBones); break;
    case anmGROUP_LEGS: Append(list, kLegBones); break;
    case anmGROUP_BODY: Append(list, kBodyBones); break;
    case anmGROUP_TAIL: Append(list, kTailBones); break;
    default: krREPORT(krERR_WARNING, "BuildLimbInfo(), unknown limb: %d", group); break;
    }
}

// The allele must already be in range and the name list must not be empty, as both are indexed
// unchecked; Translate sees to it. The result is null only if neither the allele's model nor the
// reference can be found.
const anmModelData* anmGenotypeTranslator::Model(std::int32_t allele) const
{
    const anmModelData* model = m_pLibrary->FindModel(m_ModelNames[allele].GetText());
    if (model && model->IsComplete())
        return model;
    // A model whose files are missing or damaged is drawn as the reference
    // model, so the dinosaur still has a body.
    const anmModelData* reference = m_pLibrary->FindModel(m_ModelNames[0].GetText());
    krREPORT(krERR_WARNING, "anmGenotypeTranslator: model %s has no data, %s used", m_ModelNames[allele].GetText(),
             m_ModelNames[0].GetText());
    return reference ? reference : model;
}

bool anmGenotypeTranslator::Translate(const saGenotype& genotype, anmAnimatorSetup& setup, const saPhenotype& phenotype)
{
    // Clears what a reused record still holds from another dinosaur. When a model is missing the
    // function returns false halfway through the groups, so the record may be used only after
    // true.
    setup = anmAnimatorSetup();
    if (!m_pLibrary || m_pLibrary->GetModelCount() == 0 || m_ModelNames.empty())
        return false;
    setup.m_pTextureFolder = &m_pLibrary->GetTextureFolder();
    const std::int32_t n = m_ModelNames.size();
    // Replaces an allele outside 0 to n - 1 by 0 before it indexes names and tables; with 18
    // models, 18 is already out of range.
    auto allele = [&](std::int32_t a, int gene) {
        if (a >= 0 && a < n)
            return a;
        krREPORT(krERR_WARNING, "anmGenotypeTranslator: allele %d of gene %d has no model, the reference used", a,
                 gene);
        return 0;
    };
    for (int g = 0; g < anmGROUP_COUNT; ++g) {
        const saGene& gene = genotype[kGroupGene[g]];
        const std::int32_t a = allele(gene.m_AlleleA, kGroupGene[g]);
        const std::int32_t b = allele(gene.m_AlleleB, kGroupGene[g]);
        const anmModelData* modelA = Model(a);
        const anmModelData* modelB = Model(b);
        if (!modelA || !modelB)
            return false;
        // The row is the second allele and the column the first, so swapping them would read
        // another cell. A cell of 30 gives 0.30: 30 percent of model B, the rest of model A.
        const float w = float(m_Tables[kGroupTable[g]].At(b, a)) * 0.01f;
        // The tables hold one value per pair of alleles, so all bones of the group get the same
        // share.
        for (anmLimbBone& bone : m_LimbBones[g])
            bone.m_Weight = w;
        anmLimbGroupSetup& entry = setup.m_Groups[g];
        entry.m_pSkeletonA = &modelA->m_Skeleton;
        entry.m_pSkeletonB = &modelB->m_Skeleton;
        for (int k = 0; k < anmLEVEL_COUNT; ++k) {
            entry.m_pMeshes[k][0] = &modelA->m_Meshes[k];
            entry.m_pMeshes[k][1] = &modelB->m_Meshes[k];
        }
        entry.m_pBones = &m_LimbBones[g];
    }
    std::int32_t family = phenotype.m_BodyFamily;
    const anmFamilyAnimationData* data = m_pLibrary->GetFamily(family);
    if (!data || data->GetLoadedCount() == 0) {
        // A family without animations (or beyond the list) moves with the
        // first family's, so the dinosaur is still drawn and animated.
        krREPORT(krERR_WARNING, "anmGenotypeTranslator: body family %d has no animations, family 0 used", family);
        data = m_pLibrary->GetFamily(0);
    }
    // Data can still be null here if the library has no first family either. Both pointers are
    // then null although the function returns true.
    setup.m_pFamily = data;
    setup.m_pAnimations = data ? data->GetAnimations() : nullptr;
    return true;
}
