// The dinosaur store: the catalogue of dinosaurs for sale. Each entry has a
// display name, a price, a description key and the genotype read from the
// genotype file it was made from. Missions and the free game fill it; the
// purchase view removes bought entries unless the stock is unlimited.
#pragma once
#include <cstdint>
#include <vector>

#include "SIMU/Src/SimuActor/saGenotype.h"
#include "core/krMemSTL.h"
#include "core/krString.h"

class krStream;

// One dinosaur for sale.
class spDinosaurStoreEntry {
public:
    // Copies the values and reads the genotype from the path.
    spDinosaurStoreEntry(const krStringW& displayName, std::int32_t price, const krString& genotypePath,
                         const krString& descriptionKey);

    krStringW m_DisplayName;
    krString m_DescriptionKey; // localisation key of the description
    std::int32_t m_Price = 0;
    krString m_GenotypePath; // the genotype folder and a file name in it
    saGenotype m_Genotype;
};

class spDinosaurStore {
public:
    // Most entries a save may carry.
    static constexpr std::int32_t kMaxEntries = 4096;

    // The folder of the genotype files (ends with a separator); the stock
    // starts unlimited and empty.
    explicit spDinosaurStore(const char* genotypeFolder);
    ~spDinosaurStore();
    spDinosaurStore(const spDinosaurStore&) = delete;
    spDinosaurStore& operator=(const spDinosaurStore&) = delete;

    // A new entry for the genotype file of the folder, appended and
    // returned. The file must be a plain name in the genotype folder;
    // anything with a directory part is refused (reported, null). Without a
    // key the entry's description key is its name.
    spDinosaurStoreEntry* AddEntry(const char* name, std::int32_t price, const char* genotypeFile,
                                   const char* descriptionKey = nullptr);
    // Deletes the entry at the index unless the stock is unlimited. An index
    // outside the catalogue is reported and ignored.
    void RemoveEntry(std::int32_t index);
    // Deletes every entry; the unlimited-stock flag keeps its value.
    void Clear();

    std::int32_t GetEntryCount() const { return static_cast<std::int32_t>(m_Entries.size()); }
    // Null for an index outside the catalogue.
    spDinosaurStoreEntry* GetEntry(std::int32_t index) const;
    bool IsUnlimitedStock() const { return m_UnlimitedStock != 0; }
    void SetUnlimitedStock(bool unlimited) { m_UnlimitedStock = unlimited ? 1 : 0; }
    const krString& GetGenotypeFolder() const { return m_GenotypeFolder; }

    // Nothing for a world file. False when the stream refused a write.
    bool Save(krStream& stream, bool worldFile) const;
    // Appends the saved entries (those already in the store stay). Nothing
    // for a world file or a version below 12. A saved genotype path outside
    // the genotype folder is refused: its entry is reported and left out. A
    // form that ends early or carries a count out of range is reported and
    // adds nothing (false).
    bool Load(krStream& stream, std::int32_t version, bool worldFile);

    // The file name a genotype path names inside the genotype folder: the
    // path itself when it is a plain name, the rest after the folder (in any
    // case and with either separator) when it is one. Null for any other
    // path, and for a name that is empty, "." or "..".
    const char* GenotypeFileName(const krString& path) const;
    // True for a non-empty name without a directory part.
    static bool IsPlainFileName(const char* name);

private:
    using EntryList = std::vector<spDinosaurStoreEntry*, krMemSTLAllocator<spDinosaurStoreEntry*>>;

    krString m_GenotypeFolder;
    krString m_WorkPath; // scratch of AddEntry and Load
    std::uint8_t m_UnlimitedStock = 1;
    krString m_WorkName;         // scratch of Load
    krStringW m_WorkDisplayName; // scratch of Load
    EntryList m_Entries;
};
