/*
 * Keeps an owned list of catalogue entries, each pairing sale data with a genotype read from disk
 * as the entry is constructed. Both ways in, AddEntry from code and Load from a save, build the
 * path as the genotype folder plus a checked plain file name. Save and Load share one field order
 * and must change together. Load gathers the whole saved form first and only then touches the
 * catalogue. m_WorkPath is shared scratch, refilled just before an entry is made from it.
 */
#include "SIMU/Src/SimuPark/spDinosaurStore.h"

#include "SIMU/Src/SimuActor/saStreamIO.h"
#include "SIMU/Src/SimuBase/spSaveVersions.h"
#include "core/krErrorRegistry.h"
#include "core/krMem.h"
#include "core/krStream.h"

namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Folds ASCII letters to lower case and both separators to '/', so 'D' matches 'd' and a backslash
// matches a slash. Other characters must match exactly.
char Fold(char c)
{
    if (c >= 'A' && c <= 'Z')
        return static_cast<char>(c - 'A' + 'a');
    return IsSeparator(c) ? '/' : c;
}

// One saved entry before its genotype is read.
struct SavedEntry {
    krStringW m_DisplayName;
    std::int32_t m_Price = 0;
    krString m_Path;
    krString m_Key;
};

} // namespace

spDinosaurStoreEntry::spDinosaurStoreEntry(const krStringW& displayName, std::int32_t price,
                                           const krString& genotypePath, const krString& descriptionKey)
    : m_DisplayName(displayName), m_DescriptionKey(descriptionKey), m_Price(price), m_GenotypePath(genotypePath)
{
    m_Genotype.LoadFile(m_GenotypePath.GetText());
}

spDinosaurStore::spDinosaurStore(const char* genotypeFolder) : m_GenotypeFolder(genotypeFolder)
{
    m_WorkPath.Reserve(256);
    m_WorkName.Reserve(256);
    m_WorkDisplayName.Reserve(256);
    m_Entries.reserve(64);
}

spDinosaurStore::~spDinosaurStore() { Clear(); }

bool spDinosaurStore::IsPlainFileName(const char* name)
{
    if (!name || !*name)
        return false;
    // The colon is refused as well, since on Windows "C:x" names a drive without any separator.
    for (const char* p = name; *p; ++p)
        if (IsSeparator(*p) || *p == ':')
            return false;
    // Just the exact names "." and ".." are refused here; ".rex" passes.
    return !(name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)));
}

const char* spDinosaurStore::GenotypeFileName(const krString& path) const
{
    const char* text = path.GetText();
    if (IsPlainFileName(text))
        return text;
    const int n = m_GenotypeFolder.GetLength();
    // Demanding more characters than the folder has keeps text[i] inside the path and leaves at
    // least one character for the name.
    if (n == 0 || path.GetLength() <= n)
        return nullptr;
    const char* folder = m_GenotypeFolder.GetText();
    for (int i = 0; i < n; ++i)
        if (Fold(text[i]) != Fold(folder[i]))
            return nullptr;
    // With the folder "Data/Dinos/", the path "data\dinos\rex.gen" gives "rex.gen", while
    // "Data/Dinos/Old/rex.gen" gives null because its rest still holds a separator. The result
    // points into the path's own text, so it must not outlive that text.
    return IsPlainFileName(text + n) ? text + n : nullptr;
}

spDinosaurStoreEntry* spDinosaurStore::AddEntry(const char* name, std::int32_t price, const char* genotypeFile,
                                                const char* descriptionKey)
{
    if (!IsPlainFileName(genotypeFile)) {
        krREPORT(krERR_WARNING, "spDinosaurStore: genotype file \"%s\" is not a name in the genotype folder",
                 genotypeFile ? genotypeFile : "");
        return nullptr;
    }
    m_WorkPath.Assign(m_GenotypeFolder.GetText());
    m_WorkPath.AppendText(genotypeFile);
    const krString narrowName(name ? name : "");
    const krStringW displayName = NarrowToWide(narrowName);
    // Only a null key falls back to the name; an empty one is kept as given.
    const krString key(descriptionKey ? descriptionKey : narrowName.GetText());
    auto* entry = krNEW(krMEM_SLOT_DEFAULT, spDinosaurStoreEntry, displayName, price, m_WorkPath, key);
    // A failed allocation is not stored, so Save can use the list's pointers without a null test.
    if (entry)
        m_Entries.push_back(entry);
    return entry;
}

void spDinosaurStore::RemoveEntry(std::int32_t index)
{
    if (m_UnlimitedStock)
        return;
    if (index < 0 || index >= GetEntryCount()) {
        krREPORT(krERR_WARNING, "spDinosaurStore: no entry %d to remove (%d entries)", index, GetEntryCount());
        return;
    }
    // Deleted before the erase, while the slot still holds the pointer. Later entries move down
    // one index; pointers to them stay valid.
    krDELETE(m_Entries[static_cast<std::size_t>(index)]);
    m_Entries.erase(m_Entries.begin() + index);
}

void spDinosaurStore::Clear()
{
    for (spDinosaurStoreEntry* e : m_Entries)
        krDELETE(e);
    m_Entries.clear();
}

spDinosaurStoreEntry* spDinosaurStore::GetEntry(std::int32_t index) const
{
    return index >= 0 && index < GetEntryCount() ? m_Entries[static_cast<std::size_t>(index)] : nullptr;
}

bool spDinosaurStore::Save(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    saStreamWriter out(stream);
    out.Write(m_UnlimitedStock);
    out.Write(GetEntryCount());
    if (out.IsFailed())
        return false;
    for (const spDinosaurStoreEntry* e : m_Entries) {
        if (!e->m_DisplayName.Write(stream))
            return false;
        out.Write(e->m_Price);
        if (out.IsFailed() || !saWriteText(stream, e->m_GenotypePath) || !saWriteText(stream, e->m_DescriptionKey))
            return false;
    }
    return true;
}

bool spDinosaurStore::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (worldFile || version < spSAVE_STORE_AND_FINANCES)
        return true;
    saStreamReader in(stream);
    std::uint8_t unlimited = 0;
    std::int32_t n = 0;
    in.Read(unlimited);
    if (!in.Read(n)) {
        krREPORT(krERR_WARNING, "spDinosaurStore: saved store of version %d ends early", version);
        return false;
    }
    if (n < 0 || n > kMaxEntries) {
        krREPORT(krERR_WARNING, "spDinosaurStore: saved entry count %d refused", n);
        return false;
    }
    // Every entry is read before any is made: a form that ends early adds
    // nothing. Each entry takes at least 12 bytes, so a count larger than
    // the data stops at the first short read.
    std::vector<SavedEntry, krMemSTLAllocator<SavedEntry>> saved;
    for (std::int32_t i = 0; i < n; ++i) {
        saved.emplace_back();
        SavedEntry& s = saved.back();
        bool ok;
        // Older saves hold the display name as narrow text; reading it as wide would misplace the
        // fields after it.
        if (version < spSAVE_ALL_GENES) {
            ok = m_WorkName.Read(stream);
            if (ok)
                s.m_DisplayName = NarrowToWide(m_WorkName);
        } else {
            ok = m_WorkDisplayName.Read(stream);
            if (ok)
                s.m_DisplayName = m_WorkDisplayName;
        }
        ok = ok && in.Read(s.m_Price) && s.m_Path.Read(stream);
        // Saves from before the keys have no such field, so nothing may be read for it.
        if (ok && version >= spSAVE_STORE_KEYS)
            ok = s.m_Key.Read(stream);
        if (!ok) {
            krREPORT(krERR_WARNING, "spDinosaurStore: saved entry %d of %d cut short", i, n);
            return false;
        }
    }
    // Set only after all entries were read, so a form cut short leaves the flag unchanged too.
    m_UnlimitedStock = unlimited ? 1 : 0;
    for (const SavedEntry& s : saved) {
        // A save names its genotype files; it may not point anywhere else.
        const char* file = GenotypeFileName(s.m_Path);
        if (!file) {
            krREPORT(krERR_WARNING,
                     "spDinosaurStore: saved genotype path \"%s\" is outside the genotype folder; "
                     "entry left out",
                     s.m_Path.GetText());
            // Only this entry is lost: the others still load and the result is still true.
            continue;
        }
        // Rebuilt from the current folder, so the entry carries that spelling whatever case or
        // separators the save used.
        m_WorkPath.Assign(m_GenotypeFolder.GetText());
        m_WorkPath.AppendText(file);
        auto* entry = krNEW(krMEM_SLOT_DEFAULT, spDinosaurStoreEntry, s.m_DisplayName, s.m_Price, m_WorkPath, s.m_Key);
        if (entry)
            m_Entries.push_back(entry);
    }
    return true;
}
