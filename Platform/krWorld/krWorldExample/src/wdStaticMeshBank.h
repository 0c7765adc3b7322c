// The world's store of static meshes loaded from model files. An item
// resident names a model file; the bank loads it, builds one drawable mesh
// per mesh record of the file and answers the index of the new entry, which
// the item keeps to draw the meshes and to ask for the file name.
//
// Entries are only appended, never removed or reordered while the bank lives,
// so an index stays valid. Every AddMesh loads its file again into a new
// entry: the bank does not share entries by name. An unreadable file still
// gives an entry, with an empty name and no meshes. Index -1 stands for no
// mesh. One bank serves the world, reached through g_pStaticMeshBank.
#pragma once
#include <cstdint>
#include <vector>

#include "core/krMemSTL.h"
#include "core/krString.h"
#include "math/kmMatrix.h"

class kgMesh;

class wdStaticMeshBank {
public:
    using MeshList = std::vector<kgMesh*, krMemSTLAllocator<kgMesh*>>;

    // The folder in which the meshes' textures are looked for.
    static constexpr const char* kTextureFolder = "Data/Texture";

    // Sets g_pStaticMeshBank.
    wdStaticMeshBank();
    // Destroys every entry with its meshes; clears g_pStaticMeshBank.
    virtual ~wdStaticMeshBank();
    wdStaticMeshBank(const wdStaticMeshBank&) = delete;
    wdStaticMeshBank& operator=(const wdStaticMeshBank&) = delete;

    // Loads the model file (using or refreshing its binary mesh cache) into a
    // new entry and answers the entry's index. A file that cannot be read is
    // reported ("Non lecture de %s") and gives an entry with an empty name.
    std::int32_t AddMesh(const krString& fileName);
    // "NOMESH" for -1, else the file name of the entry (empty when its file
    // was unreadable, or for an index the bank never gave).
    krString GetMeshName(std::int32_t index) const;
    // Draws every mesh of the entry at the world matrix; nothing for -1 or an
    // index the bank never gave.
    void Draw(std::int32_t index, const kmMatrix& world);

    // The meshes of an entry, in file order; null for an index the bank
    // never gave.
    const MeshList* GetMeshes(std::int32_t index) const;
    std::int32_t GetCount() const { return std::int32_t(m_Entries.size()); }

private:
    // Owns its meshes: moved, never copied.
    struct Entry {
        Entry() = default;
        Entry(const Entry&) = delete;
        Entry& operator=(const Entry&) = delete;
        Entry(Entry&&) noexcept = default;
        Entry& operator=(Entry&&) noexcept = default;

        krString m_Name;
        MeshList m_Meshes;
    };
    const Entry* Find(std::int32_t index) const;

    std::vector<Entry, krMemSTLAllocator<Entry>> m_Entries;
};

extern wdStaticMeshBank* g_pStaticMeshBank;
