/*
 * Turns design text files into lookup tables, then uses them to dress a dinosaur. The constructor
 * reads three files line by line through a shared cursor; after that the tables stay fixed.
 * Applying a phenotype picks meshes and textures by number from these tables, scales the meshes
 * per limb and writes the result into a skin record. Bad counts, short files and unknown numbers
 * are reported and leave the affected part empty instead of stopping the load.
 */
#include "DISPLAY/Src/GraphActor/gacDinosaurSkinTable.h"

#include <cmath>

#include "ANIM/Src/AnimManager/anmGenotypeTranslator.h"
#include "APPLI/Src/ParkWorld/pwdWorldServices.h"
#include "DISPLAY/Src/GraphScene/gscBanks.h"
#include "SIMU/Src/SimuActor/saDinosaur.h"
#include "SIMU/Src/SimuActor/saPhenotype.h"
#include "SIMU/Src/SimuActor/saTextLines.h"
#include "core/krErrorRegistry.h"

// Only texture handles are given back; mesh pointers and matrices stay as they are. ApplyPhenotype
// relies on this, since it calls Release after the adornments are filled in.
void gacDinosaurSkin::Release()
{
    m_Pattern.Release();
    for (kgTextureID& t : m_StateTextures)
        t.Release();
}

// The record travels in texture slot 0 of the set-up, so this cast is right only for a slot
// written by gacSetSkin.
gacDinosaurSkin* gacSkinOf(const pwdSkinSetup& setup) { return static_cast<gacDinosaurSkin*>(setup.m_Textures[0]); }

void gacSetSkin(pwdSkinSetup& setup, gacDinosaurSkin* skin) { setup.m_Textures[0] = skin; }

namespace {

// Joins the two texts as they are and adds no separator, so a folder must end with its own
// backslash, as the defaults in gacSkinTableFiles do. A null part counts as empty.
krString Path(const char* folder, const char* file)
{
    krString path(folder ? folder : "");
    path.AppendText(file ? file : "");
    return path;
}

bool IsVoid(const krString& name) { return name.IsEmpty() || name.IsEqualNoCase("void"); }

// The lines of a design file and a cursor over them.
struct Lines {
    krStringList lines;
    int count = 0;
    int next = 0;
    // Set once a read goes past the last line, and never reset. Readers can therefore take several
    // lines and test it afterwards.
    bool shortFile = false;

    const krString* Next()
    {
        if (next >= count) {
            shortFile = true;
            return nullptr;
        }
        return &lines[next++];
    }
    // Reads one count line. An unreadable, negative or too large number is reported and becomes 0,
    // but its line is used up, so reading goes on with the line after it. With a limit of 4096,
    // 4096 passes and 4097 gives 0.
    std::int32_t Count(std::int32_t limit, const char* what, const char* file)
    {
        const krString* line = Next();
        std::int32_t n = 0;
        int position = 0;
        if (!line)
            return 0;
        if (!anmReadInt(*line, position, n) || n < 0 || n > limit) {
            krREPORT(krERR_WARNING, "gacDinosaurSkinTable: %s count refused in %s", what, file);
            return 0;
        }
        return n;
    }
    // Past the end this returns an empty name, just as a blank line does; shortFile tells the two
    // apart.
    krString Name()
    {
        const krString* line = Next();
        krString name(line ? line->GetText() : "");
        name.TrimLeft();
        name.TrimRight();
        return name;
    }
};

bool ReadLines(const char* path, Lines& out)
{
    if (saLoadTextLines(path, out.lines, out.count))
        return true;
    krREPORT(krERR_WARNING, "gacDinosaurSkinTable: can't read %s", path);
    return false;
}

// Scales of the limbs: head, arms, legs, back, tail.
enum { kHead, kArms, kLegs, kBack, kTail };

} // namespace

gacDinosaurSkinTable::gacDinosaurSkinTable(const gacSkinTableFiles& files, gscMeshBank* bank) : m_pBank(bank)
{
    // Each temporary path lives until its call returns, so the text pointer stays valid while the
    // file is read.
    ReadReferences(Path(files.m_GenotypeFolder, files.m_TranslationFile).GetText());
    ReadAdornments(Path(files.m_GenotypeFolder, files.m_AdornmentFile).GetText(), files.m_ElementFolder);
    ReadSkins(Path(files.m_GenotypeFolder, files.m_SkinFile).GetText());
}

void gacDinosaurSkinTable::ReadReferences(const char* path)
{
    Lines in;
    if (!ReadLines(path, in))
        return;
    for (int i = 0; i < 5; ++i) {
        const krString* line = in.Next();
        int position = 0;
        std::int32_t v = 0;
        // A line that is not a number still counts as one of the five, and its size keeps the
        // default of 100.
        if (line && anmReadInt(*line, position, v))
            m_ReferenceSizes[i] = v;
    }
    if (in.shortFile)
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: %s holds fewer than 5 reference sizes", path);
}

void gacDinosaurSkinTable::ReadAdornments(const char* path, const char* folder)
{
    Lines in;
    if (!ReadLines(path, in))
        return;
    // The layout is a count, two name lines per adornment, a row count, a column count, then one
    // name per cell. With 2 adornments the row count is therefore the fifth line after the first
    // count.
    const std::int32_t g = in.Count(kMaxEntries, "adornment", path);
    for (std::int32_t i = 0; i < g && !in.shortFile; ++i) {
        Pair pair;
        for (int k = 0; k < 2; ++k) {
            const krString name = in.Name();
            pair.m_Names[k] = Path(folder, name.GetText());
        }
        // A pair cut off by the end of the file is dropped whole, so no adornment has just one
        // name.
        if (!in.shortFile)
            m_Pairs.push_back(pair);
    }
    const std::int32_t rows = in.Count(kMaxEntries, "extremity row", path);
    const std::int32_t columns = in.Count(kMaxEntries, "extremity column", path);
    const std::int64_t total = std::int64_t(rows) * columns;
    // Each factor may pass its own limit while the product does not, so the total is capped as
    // well: 100 rows of 50 columns stop at 4096 names, not 5000.
    for (std::int64_t i = 0; i < total && i < kMaxEntries && !in.shortFile; ++i) {
        const krString name = in.Name();
        if (!in.shortFile)
            m_Extremities.push_back(Path(folder, name.GetText()));
    }
    if (in.shortFile)
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: %s is shorter than its counts", path);
}

void gacDinosaurSkinTable::ReadSkins(const char* path)
{
    Lines in;
    if (!ReadLines(path, in))
        return;
    m_PatternFolder = in.Name();
    const std::int32_t patterns = in.Count(kMaxEntries, "pattern", path);
    for (std::int32_t i = 0; i < patterns && !in.shortFile; ++i) {
        krString name = in.Name();
        if (in.shortFile)
            break;
        // A void entry keeps its place as an empty name. Skipping it would shift the numbers of
        // the patterns after it.
        if (IsVoid(name))
            name.Assign("");
        m_PatternNames.push_back(name);
    }
    m_StateFolder = in.Name();
    const std::int32_t sets = in.Count(kMaxEntries, "state set", path);
    for (std::int32_t i = 0; i < sets && !in.shortFile; ++i) {
        krStringList set;
        for (int j = 0; j < 3; ++j) {
            krString name = in.Name();
            if (IsVoid(name))
                name.Assign("");
            set.push_back(name);
        }
        // Only complete sets of three are kept, so ApplyPhenotype finds three names in each set.
        if (!in.shortFile)
            m_StateSets.push_back(set);
    }
    if (in.shortFile)
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: %s is shorter than its counts", path);
}

float gacDinosaurSkinTable::Scale(std::int32_t size, std::int32_t reference, float proportion)
{
    // Zero would divide by zero; the isfinite test also catches NaN, which compares as different
    // from zero.
    if (reference == 0 || !(proportion != 0.0f) || !std::isfinite(proportion)) {
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: reference size %d or proportion %g, scale 1 used", reference,
                 double(proportion));
        return 1.0f;
    }
    // The size becomes a float first, so no integer division cuts the result. Size 120, reference
    // 80 and proportion 1.5 give 12000 / 80 / 1.5 = 100.
    return float(size) * 100.0f / float(reference) / proportion;
}

void gacDinosaurSkinTable::FillPoint(gacDinosaurSkin& skin, int point, std::int32_t index, float scale) const
{
    // Cleared first, so each early return below leaves the point bare even when the record is
    // being filled again.
    skin.m_Meshes[point] = nullptr;
    if (index == 0)
        return;
    // Table numbers start at 1 because 0 means no adornment. With 3 pairs, 1 to 3 are valid and
    // number 3 reads entry 2.
    if (index < 0 || std::size_t(index) > m_Pairs.size()) {
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: adornment %d of point %d is not in the table", index, point);
        return;
    }
    const Pair& pair = m_Pairs[std::size_t(index - 1)];
    if (!m_pBank)
        return;
    skin.m_Meshes[point] = m_pBank->GetMesh(pair.m_Names[0].GetText(), "");
    m_pBank->GetMesh(pair.m_Names[1].GetText(), "");
    skin.m_Matrices[point].SetTransform(kmVector3(scale, scale, scale), 1.5707964f, -1.5707964f, 1.5707964f,
                                        kmVector3(0.0f, 0.0f, 0.0f));
}

void gacDinosaurSkinTable::FillExtremity(gacDinosaurSkin& skin, int point, std::int32_t index, float scale) const
{
    skin.m_Meshes[point] = nullptr;
    if (index == 0)
        return;
    // Numbered from 1 like the adornments, but into the flat list of extremities, where rows
    // follow one another.
    if (index < 0 || index > m_Extremities.size()) {
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: extremity %d of point %d is not in the table", index, point);
        return;
    }
    if (!m_pBank)
        return;
    skin.m_Meshes[point] = m_pBank->GetMesh(m_Extremities[index - 1].GetText(), "");
    skin.m_Matrices[point].SetTransform(kmVector3(scale, scale, scale), 1.5707964f, -1.5707964f, 1.5707964f,
                                        kmVector3(0.0f, 0.0f, 0.0f));
}

void gacDinosaurSkinTable::Apply(const saDinosaur& dinosaur, gacDinosaurSkin& skin) const
{
    ApplyPhenotype(dinosaur.GetPhenotype(), skin);
}

void gacDinosaurSkinTable::ApplyPhenotype(const saPhenotype& p, gacDinosaurSkin& skin) const
{
    // The numbers are read into an array sized by one constant and written to arrays sized by the
    // other, so both must agree.
    static_assert(gacATTACH_POINT_COUNT == anmADORNMENT_POINT_COUNT);
    std::int32_t index[anmADORNMENT_POINT_COUNT] = {};
    anmReadAdornments(p, index);
    const float sHead = Scale(p.m_PartWidth[saPART_HEAD], m_ReferenceSizes[kHead], p.m_PartScale[saPART_HEAD]);
    const float sArms = Scale(p.m_PartWidth[saPART_ARMS], m_ReferenceSizes[kArms], p.m_PartScale[saPART_ARMS]);
    const float sLegs = Scale(p.m_PartWidth[saPART_LEGS], m_ReferenceSizes[kLegs], p.m_PartScale[saPART_LEGS]);
    const float sBack = Scale(p.m_PartWidth[saPART_TRUNK], m_ReferenceSizes[kBack], 1.0f);
    const float sTail = Scale(p.m_PartWidth[saPART_TAIL], m_ReferenceSizes[kTail], p.m_PartScale[saPART_TAIL]);
    // Points 18 to 22 are mirrored from points already filled, and their own numbers in index are
    // not used. Each copy has to follow the FillPoint of its source.
    auto copy = [&](int to, int from) {
        skin.m_Meshes[to] = skin.m_Meshes[from];
        skin.m_Matrices[to] = skin.m_Matrices[from];
    };
    // Head, then its right cheek as the left.
    for (int i = 0; i <= 5; ++i)
        FillPoint(skin, i, index[i], sHead);
    copy(18, 5);
    // Body: back, left shoulder, left thigh, and their right copies.
    for (int i = 6; i <= 9; ++i)
        FillPoint(skin, i, index[i], sBack);
    FillPoint(skin, 10, index[10], sArms);
    FillPoint(skin, 11, index[11], sLegs);
    copy(19, 10);
    copy(20, 11);
    // Tail.
    for (int i = 12; i <= 17; ++i)
        FillPoint(skin, i, index[i], sTail);
    copy(21, 16);
    copy(22, 17);
    // Textures.
    skin.Release();
    const std::int32_t pattern = p.m_SkinNumber;
    skin.m_bNoPattern = true;
    if (pattern >= 0 && pattern < m_PatternNames.size() && !m_PatternNames[pattern].IsEmpty()) {
        // The flag tells whether the table names a pattern, not whether a texture was loaded: it
        // is cleared even when there is no texture bank.
        skin.m_bNoPattern = false;
        if (g_pTextureBank)
            skin.m_Pattern = g_pTextureBank->GetTexture(
                Path(m_PatternFolder.GetText(), m_PatternNames[pattern].GetText()).GetText());
    } else if (pattern < 0 || pattern >= m_PatternNames.size()) {
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: skin pattern %d is not in the table", pattern);
    }
    const std::int32_t set = p.m_TraitNumber;
    const bool setKnown = set >= 0 && std::size_t(set) < m_StateSets.size();
    if (!setKnown)
        krREPORT(krERR_WARNING, "gacDinosaurSkinTable: state set %d is not in the table", set);
    for (int j = 0; j < 3; ++j) {
        skin.m_bNoState[j] = true;
        if (!setKnown || j >= m_StateSets[std::size_t(set)].size())
            continue;
        const krString& name = m_StateSets[std::size_t(set)][j];
        // An empty name is a deliberate "no overlay" and is not reported, unlike an unknown set
        // number.
        if (name.IsEmpty())
            continue;
        skin.m_bNoState[j] = false;
        if (g_pTextureBank)
            skin.m_StateTextures[j] =
                g_pTextureBank->GetTexture(Path(m_StateFolder.GetText(), name.GetText()).GetText());
    }
    // Fingers and toes.
    for (int i = 23; i <= 28; ++i)
        FillExtremity(skin, i, index[i], sArms);
    for (int i = 29; i <= 34; ++i)
        FillExtremity(skin, i, index[i], sLegs);
}
