/*
 * Loads dinosaur models and family animations from disk and owns them for its lifetime. LoadModels
 * and LoadFamilies create one object per name, and each object reads its own files in its
 * constructor, using the library's data root to form the paths. A model loads its skeleton first,
 * since LoadLevel derives the skinning offsets of each detail level from it. A failed load does
 * not remove the object: models record it in their completeness flag, families leave the animation
 * slot null. FindModel and GetFamily hand out pointers that stay owned by the library.
 */
#include "ANIM/Src/AnimManager/anmAnimationLibrary.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgAnim.h"
#include "graph/kgAnimResource.h"
#include "graph/kgMesh.h"

namespace {

constexpr const char* kActorFolder = "Graphics/Actors/Dinos/";
const char* const kLevelSuffix[anmLEVEL_COUNT] = {"_lod1", "_lod2", "_lod3"};

} // namespace

// ---------------------------------------------------------------- models

anmModelData::anmModelData(const anmAnimationLibrary& library, const char* name, const void* key)
    : m_Name(name ? name : ""), m_pKey(key)
{
    // Nothing is inserted between root and folder, so the data root must end with a separator.
    // With root "Data/" and name "Rex", level 0 reads
    // "Data/Graphics/Actors/Dinos/Rex/Rex_lod1.skin" and the matching .mesh.
    krString folder(library.GetDataRoot());
    folder.AppendText(kActorFolder);
    folder.Append(m_Name);
    folder.AppendText("/");
    krString stem(folder);
    stem.Append(m_Name);
    krString skeleton(stem);
    skeleton.AppendText(".skel");
    bool complete = m_Skeleton.Load(skeleton.GetText(), 1);
    for (int k = 0; k < anmLEVEL_COUNT; ++k) {
        krString skin(stem), mesh(stem);
        skin.AppendText(kLevelSuffix[k]);
        skin.AppendText(".skin");
        mesh.AppendText(kLevelSuffix[k]);
        mesh.AppendText(".mesh");
        // LoadLevel stands before the && on purpose: the other way round, one failure would
        // short-circuit and the remaining levels would not be loaded.
        complete = LoadLevel(m_Meshes[k], m_Skeleton, skin.GetText(), mesh.GetText()) && complete;
    }
    m_bComplete = complete;
}

// On failure the level is left empty. A missing shape or one with a different vertex count is no
// failure: the skin's own vertices are kept and the result can still be true.
bool anmModelData::LoadLevel(kgImportMesh& level, const kgSkeletonResource& skeleton, const char* skinFile,
                             const char* meshFile)
{
    level.Clear();
    kgImportMeshList meshes, skins;
    LoadMeshFile(meshes, meshFile, 1);
    LoadSkinFile(skins, skinFile, 1);
    const kgImportMesh* skinned = nullptr;
    for (const kgImportMesh& m : skins)
        if (!m.m_SkinBones.empty())
            skinned = &m; // the last one with skin bones wins
    if (!skinned) {
        krREPORT(krERR_WARNING, "anmModelData: %s holds no skinned mesh", skinFile ? skinFile : "");
        return false;
    }
    level = *skinned;
    if (!meshes.empty()) {
        const kgImportMesh& shape = meshes.front();
        // The shape replaces the skin's vertices only when it has as many:
        // the skin's indices and bone vertex lists must stay inside them.
        if (shape.m_Positions.size() == level.m_Positions.size()) {
            // Each flag is copied together with its array so the two keep agreeing; indices and
            // bone lists remain the skin's.
            level.m_Positions = shape.m_Positions;
            level.m_bHasTexCoords = shape.m_bHasTexCoords;
            level.m_TexCoords = shape.m_TexCoords;
            level.m_bHasNormals = shape.m_bHasNormals;
            level.m_Normals = shape.m_Normals;
            level.m_bHasColors = shape.m_bHasColors;
            level.m_Colors = shape.m_Colors;
        } else {
            krREPORT(krERR_WARNING, "anmModelData: %s has %d vertices, its skin %d; the skin's kept", meshFile,
                     int(shape.m_Positions.size()), int(level.m_Positions.size()));
        }
    }
    // The skinning follows the model's own skeleton: every offset becomes
    // the inverse of its bone's bind world matrix.
    kgImportVector<kmMatrix> world;
    skeleton.ComputeWorldMatrices(world);
    // The offset takes a bind-pose vertex into bone space. For a bone translated to z = 2, a
    // vertex at z = 3 becomes 1, and the bone's bind matrix brings it back to 3. A bone the
    // skeleton does not know keeps the offset read from the file.
    for (kgImportSkinBone& bone : level.m_SkinBones) {
        std::uint32_t index = 0;
        if (skeleton.FindBone(bone.m_Name, index) && index < world.size())
            bone.m_Offset.SetInverse(world[index]);
    }
    if (!level.IsConsistent(skinFile, true)) {
        level.Clear();
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- families

anmFamilyAnimationData::anmFamilyAnimationData(const kgSkeletonResource& reference, const anmAnimationLibrary& library,
                                               const char* familyName, const krStringList& animationNames)
    : m_Name(familyName ? familyName : "")
{
    krString base(library.GetDataRoot());
    base.AppendText(kActorFolder);
    base.AppendText("Animations/");
    base.Append(m_Name);
    base.AppendText("/");
    base.Append(m_Name);
    base.AppendText("_");
    // The slot is the name's position in the list. A file that fails to load leaves its slot null
    // instead of moving later animations forward, so slot numbers mean the same in each family.
    for (int i = 0; i < animationNames.size(); ++i) {
        // Only the first surplus name is reported, since the loop ends there.
        if (i >= anmANIMATION_SLOTS) {
            krREPORT(krERR_WARNING, "anmFamilyAnimationData: animation %s beyond the %d slots ignored",
                     animationNames[i].GetText(), anmANIMATION_SLOTS);
            break;
        }
        krString file(base);
        file.Append(animationNames[i]);
        file.AppendText(".anim");
        kgAnimResource resource;
        if (!resource.Load(file.GetText(), 1))
            continue;
        kgQuatAnim* anim = krNEW(krMEM_SLOT_GRAPH_MESHES, kgQuatAnim);
        if (!anim)
            continue;
        anim->Build(reference, resource, "Bip01", 30.0f, true);
        m_Animations[i] = anim;
    }
}

anmFamilyAnimationData::~anmFamilyAnimationData()
{
    for (kgQuatAnim*& anim : m_Animations) {
        krDELETE(anim);
        anim = nullptr;
    }
}

// Null slots add 0, so the result can be lower than the number of names requested.
std::int32_t anmFamilyAnimationData::GetLoadedCount() const
{
    std::int32_t n = 0;
    for (const kgQuatAnim* anim : m_Animations)
        n += anim != nullptr;
    return n;
}

// ---------------------------------------------------------------- library

anmAnimationLibrary::anmAnimationLibrary(const char* dataRoot) : m_DataRoot(dataRoot ? dataRoot : "")
{
    m_TextureFolder.AssignString(m_DataRoot);
    m_TextureFolder.AppendText("Graphics/Textures/Actors/");
    m_TextureFolder.AppendText("Dinos/");
}

anmAnimationLibrary::~anmAnimationLibrary()
{
    for (anmFamilyAnimationData* f : m_Families)
        krDELETE(f);
    for (anmModelData* m : m_Models)
        krDELETE(m);
}

// Appends without looking for duplicates; FindModel returns the earlier of two equal names. Models
// are stored with a null key, which is FindModel's default, and incomplete ones are listed too, so
// IsComplete has to be asked.
void anmAnimationLibrary::LoadModels(const krStringList& names)
{
    m_Models.reserve(m_Models.size() + std::size_t(names.size()));
    for (const krString& name : names)
        if (anmModelData* model = krNEW(krMEM_SLOT_GRAPH_MESHES, anmModelData, *this, name.GetText(), nullptr))
            m_Models.push_back(model);
}

// Family indices follow load order and continue across calls: after three families, the next
// call's first one gets index 3.
void anmAnimationLibrary::LoadFamilies(const kgSkeletonResource& reference, const krStringList& familyNames,
                                       const krStringList& animationNames)
{
    m_Families.reserve(m_Families.size() + std::size_t(familyNames.size()));
    for (const krString& name : familyNames)
        if (anmFamilyAnimationData* family = krNEW(krMEM_SLOT_GRAPH_MESHES, anmFamilyAnimationData, reference, *this,
                                                   name.GetText(), animationNames))
            m_Families.push_back(family);
}

anmModelData* anmAnimationLibrary::FindModel(const char* name, const void* key) const
{
    if (!name)
        return nullptr;
    // The name ignores case, but the key must be the identical pointer.
    for (anmModelData* model : m_Models)
        if (model->m_Name.IsEqualNoCase(name) && model->m_pKey == key)
            return model;
    return nullptr;
}

anmFamilyAnimationData* anmAnimationLibrary::GetFamily(std::int32_t index) const
{
    return index >= 0 && std::size_t(index) < m_Families.size() ? m_Families[std::size_t(index)] : nullptr;
}
