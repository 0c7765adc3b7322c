/*
 * Loads model files into an append-only list of entries, each owning the kgMesh objects built from
 * one file. AddMesh answers an entry's index; Draw, GetMeshName and GetMeshes take it back through
 * Find, the shared bounds check.
 */
#include "krWorldExample/src/wdStaticMeshBank.h"

#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "graph/kgMesh.h"

wdStaticMeshBank* g_pStaticMeshBank = nullptr;

wdStaticMeshBank::wdStaticMeshBank() { g_pStaticMeshBank = this; }

wdStaticMeshBank::~wdStaticMeshBank()
{
    // The entries hold plain pointers, so clearing the list alone would leak the meshes.
    for (Entry& entry : m_Entries)
        for (kgMesh* mesh : entry.m_Meshes)
            krDELETE(mesh);
    m_Entries.clear();
    if (g_pStaticMeshBank == this)
        g_pStaticMeshBank = nullptr;
}

std::int32_t wdStaticMeshBank::AddMesh(const krString& fileName)
{
    Entry entry;
    kgImportMeshList records;
    if (!LoadMeshFile(records, fileName.GetText(), 0)) {
        krREPORT(krERR_WARNING, "Non lecture de %s", fileName.GetText());
    } else {
        entry.m_Meshes.reserve(records.size());
        for (const kgImportMesh& record : records) {
            kgMesh* mesh = krNEW(krMEM_SLOT_DEFAULT, kgMesh);
            // A record the device refuses leaves an empty mesh that draws
            // nothing; the entry keeps its place in file order.
            mesh->Build(record, kTextureFolder);
            entry.m_Meshes.push_back(mesh);
        }
        entry.m_Name = fileName;
    }
    // Runs for an unreadable file too, so the index answered is the new entry's. Growth may
    // relocate the entries: a pointer from GetMeshes holds until the next AddMesh, an index for
    // the bank's life.
    m_Entries.push_back(std::move(entry));
    return std::int32_t(m_Entries.size()) - 1;
}

const wdStaticMeshBank::Entry* wdStaticMeshBank::Find(std::int32_t index) const
{
    if (index < 0 || std::size_t(index) >= m_Entries.size())
        return nullptr;
    return &m_Entries[std::size_t(index)];
}

krString wdStaticMeshBank::GetMeshName(std::int32_t index) const
{
    // -1 is answered before Find, which would give the empty name.
    if (index == -1)
        return krString("NOMESH");
    const Entry* entry = Find(index);
    return entry ? entry->m_Name : krString();
}

void wdStaticMeshBank::Draw(std::int32_t index, const kmMatrix& world)
{
    if (const Entry* entry = Find(index))
        for (kgMesh* mesh : entry->m_Meshes)
            mesh->Draw(world);
}

const wdStaticMeshBank::MeshList* wdStaticMeshBank::GetMeshes(std::int32_t index) const
{
    const Entry* entry = Find(index);
    return entry ? &entry->m_Meshes : nullptr;
}
