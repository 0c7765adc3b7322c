/*
 * Fills the caller's list of import meshes from a text source or the binary cache, and writes it
 * back to the cache. The kind id chooses static or skinned meshes when a source is read; the cache
 * holds a mesh count, then one record per mesh. The list must be set first, as both ways of
 * loading fail without it.
 */
#include "graph/kgVMeshXMdl.h"

#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"
#include "graph/kgCacheIO.h"
#include "graph/kgFlexScene.h"

kgVMeshXMdl::kgVMeshXMdl(std::uint32_t kindId) : kgModelResource(kindId, kindId == kgMODEL_KIND_SKIN ? "skin" : "mesh")
{
    if (kindId != kgMODEL_KIND_MESH && kindId != kgMODEL_KIND_SKIN)
        krREPORT(krERR_FAILED, "kgVMeshXMdl(): Invalid param, FileID = %d", int(kindId));
}

void kgVMeshXMdl::Clear()
{
    if (!m_pList)
        return;
    for (kgImportMesh& mesh : *m_pList)
        mesh.Clear();
}

bool kgVMeshXMdl::WriteBinary(krStream& stream)
{
    // A missing list is written as a count of 0; three meshes give 3, then their records in list
    // order.
    const std::uint32_t count = m_pList ? std::uint32_t(m_pList->size()) : 0;
    if (!kgCacheIO::PutU32(stream, count))
        return false;
    for (std::uint32_t i = 0; i < count; ++i)
        if (!(*m_pList)[i].Write(stream))
            return false;
    return true;
}

bool kgVMeshXMdl::ReadBinary(krBinaryReader& reader, const krString& directory)
{
    if (!m_pList)
        return false;
    std::int32_t count = 0;
    // A mesh record takes at least 52 bytes (empty name, every count 0).
    if (!reader.ReadCount(count, 0x7FFFFFFF, 52))
        return false;
    // Each mesh reads itself in place, so a failure midway leaves the list at its new length.
    m_pList->resize(std::size_t(count));
    for (kgImportMesh& mesh : *m_pList)
        if (!mesh.Read(reader, &directory))
            return false;
    return true;
}

bool kgVMeshXMdl::LoadText(const char* sourcePath)
{
    if (!m_pList)
        return false;
    const krString path(sourcePath ? sourcePath : "");
    if (IsFlexSource(path)) {
        kgFlexScene scene;
        // A failed scene load returns before the list is touched.
        if (!scene.Load(path.GetText()))
            return false;
        // The list holds the emptied meshes of an earlier load: they are no
        // part of this source and must not reach its cache.
        m_pList->clear();
        scene.BuildMeshes(*m_pList, m_KindID == kgMODEL_KIND_MESH);
        return true;
    }
    return m_KindID == kgMODEL_KIND_MESH ? LoadXMesh(path.GetText()) : LoadXSkin(path.GetText());
}
