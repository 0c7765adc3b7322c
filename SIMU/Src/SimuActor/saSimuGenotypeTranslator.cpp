/*
 * Loads the data that the genetic translation works from and keeps it in the translator. The
 * dictionary is text read strictly in sequence: DictionaryReader hands out one line at a time, and
 * the section readers share its position, so each one depends on the one before having taken
 * exactly its own lines. The constructor's order matters too: the species factors among the
 * constants need the dictionary's family list, and the descriptors' allele counts need its rarity
 * lists. A dictionary that stops early does not stop the constructor; the translator keeps what
 * was read up to then.
 */
#include "SIMU/Src/SimuActor/saSimuGenotypeTranslator.h"

#include <cstdarg>
#include <cstdio>

#include "SIMU/Src/SimuActor/saDummiesTable.h"
#include "SIMU/Src/SimuActor/saGenotypePhenotypeTable.h"
#include "SIMU/Src/SimuActor/saTextLines.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "core/krMem.h"
#include "core/krString.h"

namespace {

// Largest table, list or count the dictionary may announce.
constexpr std::int32_t kMaxTableSize = 1024;
constexpr std::int32_t kMaxListEntries = 4096;

const char* const kSection = "SIMU_CONSTANTS";
const char* const kSpeciesSection = "SPECIES_SIZE_FACTORS";

// Indexed by saPartGroup, so the order must follow that enum. The names only serve the reports.
const char* const kGroupNames[saGROUP_COUNT] = {"length", "width", "height",    "weight", "perception", "intelligence",
                                                "beauty", "armor", "motricity", "attack", "agility"};

void ReportMissingConstant(krINI*, const char* section, const char* key)
{
    krREPORT(krERR_WARNING, "Unknown variable %s in section %s", key, section);
}

} // namespace

// Walks the dictionary line by line. Every item takes the next line; the
// reader never goes past the last line: the first item that finds no line
// (or a count the remaining lines cannot hold) stops the reading with one
// report, and every later read fails too.
class saSimuGenotypeTranslator::DictionaryReader {
public:
    // Keeps a reference to the lines and the bare name pointer, so both must outlive the reader.
    DictionaryReader(const krStringList& lines, int count, const char* name)
        : m_Lines(lines), m_Count(count), m_pName(name)
    {
    }

    bool IsFailed() const { return m_bFailed; }
    int Remaining() const { return m_Count - m_Next; }
    int LineNumber() const { return m_Next; }

    // Only the first failure is reported. The flag it sets makes Next return null from then on,
    // which is what stops every later read. A message longer than 199 characters is cut.
    void Fail(const char* format, ...) __attribute__((format(printf, 2, 3)))
    {
        if (m_bFailed)
            return;
        m_bFailed = true;
        char text[200];
        va_list args;
        va_start(args, format);
        std::vsnprintf(text, sizeof(text), format, args);
        va_end(args);
        // m_Next is already past the last line taken, so it equals that line's number counted from
        // 1: after m_Lines[0] it is 1.
        krREPORT(krERR_WARNING, "%s, line %d: %s; the rest of the dictionary is not read", m_pName, m_Next, text);
    }

    // The next line, null at the end (reported once).
    const krString* Next(const char* what)
    {
        if (m_bFailed)
            return nullptr;
        if (m_Next >= m_Count) {
            Fail("the dictionary ends before %s", what);
            return nullptr;
        }
        return &m_Lines[m_Next++];
    }

    bool Skip(int n, const char* what)
    {
        for (int i = 0; i < n; ++i)
            if (!Next(what))
                return false;
        return true;
    }

    // Integer reader: the number at the position; the target stays as it
    // is when none follows.
    static void ReadInt(const krString& line, int& position, std::int32_t& target)
    {
        krString::ReadInt(target, line, position);
    }

    // Word reader: after blanks, a run of an optional minus sign and
    // digits; an empty run gives the reader's previous value again.
    std::int32_t ReadWord(const krString& line, int& position)
    {
        const char* text = line.GetText();
        const int length = line.GetLength();
        while (position < length && (text[position] == ' ' || text[position] == '\t'))
            ++position;
        int end = position;
        if (end < length && text[end] == '-')
            ++end;
        const int digits = end;
        while (end < length && text[end] >= '0' && text[end] <= '9')
            ++end;
        // The position stays put and the last value is repeated, so a row "3 4" read for four
        // columns gives 3, 4, 4, 4. A wholly blank row repeats the last number of an earlier line.
        if (end == position)
            return m_WordValue;
        // The digits start after the position only when a minus sign was taken. A minus sign alone
        // gives 0, not the previous value.
        const bool negative = digits > position;
        std::int64_t value = 0;
        for (int i = digits; i < end; ++i) {
            // Clamping at each digit keeps the 64-bit value from overflowing however long the run
            // is: 4294967296 ends as 2147483647. The negated limit still fits in 32 bits.
            value = value * 10 + (text[i] - '0');
            if (value > 0x7FFFFFFF)
                value = 0x7FFFFFFF;
        }
        position = end;
        m_WordValue = static_cast<std::int32_t>(negative ? -value : value);
        return m_WordValue;
    }

    // A count on a line of its own (integer or word reader), checked
    // against its maximum and against the lines left: each counted item
    // takes linesPerItem lines, and extraLines more follow them.
    bool ReadCount(bool word, std::int32_t& count, std::int32_t maximum, int linesPerItem, int extraLines,
                   const char* what)
    {
        // The integer reader leaves its target alone when the line holds no number, so this 0
        // makes a blank line an empty list. With the word reader a blank line repeats the last
        // word read instead.
        count = 0;
        const krString* line = Next(what);
        if (!line)
            return false;
        int position = 0;
        if (word)
            count = ReadWord(*line, position);
        else
            ReadInt(*line, position, count);
        // Computed in 64 bits, since a huge count times two would overflow 32. The count's own
        // line is already taken and not in Remaining: a gene with 10 alleles asks for 10 * 2 + 1 =
        // 21 further lines. Once this test passes, callers may use Next for the counted lines
        // without checking for null.
        const std::int64_t needed = static_cast<std::int64_t>(count) * linesPerItem + extraLines;
        if (count < 0 || count > maximum || needed > Remaining()) {
            Fail("%s: count %d does not fit", what, count);
            count = 0;
            return false;
        }
        return true;
    }

private:
    const krStringList& m_Lines;
    int m_Count;
    // Index of the next line to hand out, from 0 up to m_Count.
    int m_Next = 0;
    const char* m_pName;
    bool m_bFailed = false;
    // Last number ReadWord parsed. It carries over from line to line and from section to section,
    // because an empty run falls back on it.
    std::int32_t m_WordValue = 0;
};

saSimuGenotypeTranslator::saSimuGenotypeTranslator(const char* dictionary, const char* actions, const char* constants,
                                                   const char* proportions)
{
    // 100 percent is the neutral value of a percentage; the additive sums already start at 0
    // through their initializer.
    for (std::int32_t& p : m_Percentages)
        p = 100;
    LoadDictionary(dictionary);
    // Has to follow the dictionary: it sizes the species size factors by the family list.
    LoadConstants(constants);
    saLoadActionTables(actions, m_ActionTables);
    // Has to follow the dictionary as well, because the allele counts are taken from the rarity
    // lists it filled.
    NameDescriptors();
    saLoadProportions(proportions, m_Proportions);
}

// Frees the tables created while the dictionary was read. Square tables of size 0 and tables the
// reading never reached are still null here. The general-parameter block is only borrowed and is
// left alone.
saSimuGenotypeTranslator::~saSimuGenotypeTranslator()
{
    for (auto* t : m_pGeneTables)
        krDELETE(t);
    for (auto* t : m_pDominance)
        krDELETE(t);
    for (auto& group : m_pPartTables)
        for (auto* t : group)
            krDELETE(t);
    for (int k = 0; k < 3; ++k) {
        krDELETE(m_pLayout[k]);
        krDELETE(m_pKind[k]);
    }
}

void saSimuGenotypeTranslator::LoadDictionary(const char* path)
{
    // The descriptors are shared and not part of this object, so they are reset before the file is
    // opened, even if it then can't be read.
    saGeneDescriptor::ResetAll();
    krStringList lines;
    int count = 0;
    if (!saLoadTextLines(path, lines, count)) {
        krREPORT(krERR_WARNING, "can't open the genetics dictionary %s", path);
        return;
    }
    DictionaryReader reader(lines, count, path);
    // A false result discards nothing: the sections read before the stop stay in use, and the
    // padding below runs in both cases.
    m_bDictionaryComplete = ReadSections(reader);
    // Modifier entries shorter than the 18 values used (or cut by the end of
    // a short dictionary) act as neutral values for the entries they lack.
    PadModifierLists(m_DecorationAdd, 0, "decoration additive modifiers");
    PadModifierLists(m_DecorationPercent, 100, "decoration percentage modifiers");
    PadModifierLists(m_SkinAdd, 0, "skin additive modifiers");
    PadModifierLists(m_SkinPercent, 100, "skin percentage modifiers");
    PadModifierLists(m_TraitAdd, 0, "trait additive modifiers");
    PadModifierLists(m_TraitPercent, 100, "trait percentage modifiers");
}

// The order of the calls is the file format. No section marks are looked for, so a table is known
// only by its place; with two calls swapped, one section's lines would be read as another's,
// possibly without a report if the counts happen to fit.
bool saSimuGenotypeTranslator::ReadSections(DictionaryReader& reader)
{
    if (!ReadGeneTables(reader))
        return false;
    static const char* const kDominance[4] = {"dominance table Head", "dominance table ArmLeg", "dominance table Body",
                                              "dominance table Tail"};
    for (int k = 0; k < 4; ++k)
        if (!ReadSquareTable(reader, m_pDominance[k], kDominance[k]))
            return false;
    // The file gives all five tables of one group before the next group, 55 in all. In the attack
    // group the second index follows saAttackTable instead of saBodyPart, so index 3 is the head
    // charge and not the trunk.
    for (int g = 0; g < saGROUP_COUNT; ++g)
        for (int p = 0; p < saPART_COUNT; ++p)
            if (!ReadSquareTable(reader, m_pPartTables[g][p], kGroupNames[g]))
                return false;
    // The numbers are the columns per row: a layout row holds 6 values and a kind row 5. All three
    // layout tables come before the first kind table.
    if (!ReadDecorationTables(reader, m_pLayout, 6, "decoration layout table") ||
        !ReadDecorationTables(reader, m_pKind, 5, "decoration kind table") ||
        !ReadListOfLists(reader, m_DecorationAdd, "decoration additive modifiers") ||
        !ReadListOfLists(reader, m_DecorationPercent, "decoration percentage modifiers"))
        return false;
    // These lines have no count before them, so each one is checked for the end of the dictionary.
    // A line without a number leaves the width at 0.
    for (std::int32_t& width : m_ReferenceWidth) {
        const krString* line = reader.Next("the reference widths");
        if (!line)
            return false;
        int position = 0;
        DictionaryReader::ReadInt(*line, position, width);
    }
    if (!ReadListOfLists(reader, m_SkinMap, "skin map"))
        return false;
    {
        const krString* line = reader.Next("the reference length");
        if (!line)
            return false;
        int position = 0;
        // The integer reader fills a signed value, hence the temporary before the unsigned member.
        // A line without a number gives 0.
        std::int32_t value = 0;
        DictionaryReader::ReadInt(*line, position, value);
        m_ReferenceLength = static_cast<std::uint32_t>(value);
    }
    if (!ReadListOfLists(reader, m_SkinAdd, "skin additive modifiers") ||
        !ReadListOfLists(reader, m_SkinPercent, "skin percentage modifiers") ||
        !ReadListOfLists(reader, m_TraitMap, "trait map") ||
        !ReadListOfLists(reader, m_TraitAdd, "trait additive modifiers") ||
        !ReadListOfLists(reader, m_TraitPercent, "trait percentage modifiers") ||
        !ReadBounds(reader, m_LowerBounds, "lower bounds") || !ReadBounds(reader, m_UpperBounds, "upper bounds"))
        return false;
    std::int32_t families = 0;
    if (!reader.ReadCount(false, families, kMaxTableSize, 1, 0, "family list"))
        return false;
    // Starting from 0 gives a line without a number family 0. If the reading stops before this
    // point the list stays empty, and no species size factors are read either.
    m_Families.assign(static_cast<std::size_t>(families), 0);
    for (std::int32_t& family : m_Families) {
        const krString* line = reader.Next("the family list");
        int position = 0;
        DictionaryReader::ReadInt(*line, position, family);
    }
    return true;
}

// For each gene the file holds the allele count, the labels, the table rows, the rarity count and
// the rarities. With 3 alleles and 3 rarities that is 1 + 3 + 3 + 1 + 3 = 11 lines. The labels are
// skipped, but must be taken to reach the rows.
bool saSimuGenotypeTranslator::ReadGeneTables(DictionaryReader& reader)
{
    for (int g = 0; g < saGENE_COUNT; ++g) {
        const char* name = g_GeneNames[g];
        std::int32_t n = 0;
        // N label lines, N rows, then the rarity count line.
        if (!reader.ReadCount(false, n, kMaxTableSize, 2, 1, name))
            return false;
        if (!reader.Skip(n, name))
            return false;
        // A gene without alleles gets no table, and its pointer stays null.
        if (n > 0) {
            m_pGeneTables[g] = krNEW(krMEM_SLOT_DEFAULT, saGenotypePhenotypeTable, static_cast<std::uint32_t>(n));
            // The size is compared as well as the pointer, since the loops below index n rows and
            // n columns and would run outside a smaller table.
            if (!m_pGeneTables[g] || m_pGeneTables[g]->GetSize() != static_cast<std::uint32_t>(n)) {
                reader.Fail("%s: no memory for a table of %d", name, n);
                return false;
            }
        }
        for (std::int32_t r = 0; r < n; ++r) {
            const krString* line = reader.Next(name);
            int position = 0;
            // Row r is allele B and column c allele A. Unlike the word reader, this one leaves a
            // cell as the new table set it when the row is too short.
            for (std::int32_t c = 0; c < n; ++c)
                DictionaryReader::ReadInt(*line, position, (*m_pGeneTables[g])[r][c]);
        }
        std::int32_t m = 0;
        if (!reader.ReadCount(true, m, kMaxTableSize, 1, 0, name))
            return false;
        saGeneDescriptor* descriptor = saGeneDescriptor::Get(g);
        descriptor->m_Rarity.clear();
        for (std::int32_t k = 0; k < m; ++k) {
            const krString* line = reader.Next(name);
            int position = 0;
            // The file counts rarities from 1 and the enum from 0, the same order as the allele
            // prices. A 5 becomes 4, falls outside the range, is reported as 5 again and stored as
            // common.
            std::int32_t rarity = reader.ReadWord(*line, position) - 1;
            if (rarity < saRARITY_RARE || rarity > saRARITY_COMMON) {
                krREPORT(krERR_WARNING, "gene %s, allele %d: rarity %d is not 1 to 3, 3 used", name, k, rarity + 1);
                rarity = saRARITY_COMMON;
            }
            descriptor->m_Rarity.push_back(rarity);
        }
        // A difference is only reported. The descriptor's allele count follows the rarities, so 10
        // alleles with 8 rarities give a table of 10 and an allele count of 8.
        if (m != n)
            krREPORT(krERR_WARNING, "gene %s: %d alleles but %d rarities", name, n, m);
    }
    return true;
}

// Reads a count, that many label lines and as many rows, with the word reader: a short row repeats
// its last number instead of leaving cells unset. A size of 0 is a success that leaves the table
// null.
bool saSimuGenotypeTranslator::ReadSquareTable(DictionaryReader& reader, saGenotypePhenotypeTable*& table,
                                               const char* what)
{
    std::int32_t d = 0;
    if (!reader.ReadCount(true, d, kMaxTableSize, 2, 0, what) || !reader.Skip(d, what))
        return false;
    if (d == 0)
        return true;
    // Stored straight in the caller's member, so the destructor frees it even if a later section
    // fails.
    table = krNEW(krMEM_SLOT_DEFAULT, saGenotypePhenotypeTable, static_cast<std::uint32_t>(d));
    if (!table || table->GetSize() != static_cast<std::uint32_t>(d)) {
        reader.Fail("%s: no memory for a table of %d", what, d);
        return false;
    }
    for (std::int32_t r = 0; r < d; ++r) {
        const krString* line = reader.Next(what);
        int position = 0;
        for (std::int32_t c = 0; c < d; ++c)
            (*table)[r][c] = reader.ReadWord(*line, position);
    }
    return true;
}

// Reads three tables in a row, each a row count followed by its rows, without label lines. The
// caller's array must have room for three pointers.
bool saSimuGenotypeTranslator::ReadDecorationTables(DictionaryReader& reader, saDummiesTable** tables,
                                                    std::uint32_t columns, const char* what)
{
    for (int k = 0; k < 3; ++k) {
        std::int32_t rows = 0;
        if (!reader.ReadCount(true, rows, kMaxTableSize, 1, 0, what))
            return false;
        // Created even for 0 rows, unlike the square tables. The constructor takes the columns
        // first, while the cells are indexed by row first.
        tables[k] = krNEW(krMEM_SLOT_DEFAULT, saDummiesTable, columns, static_cast<std::uint32_t>(rows));
        if (!tables[k] || tables[k]->GetRowCount() != static_cast<std::uint32_t>(rows)) {
            reader.Fail("%s: no memory for %d rows", what, rows);
            return false;
        }
        for (std::int32_t r = 0; r < rows; ++r) {
            const krString* line = reader.Next(what);
            int position = 0;
            for (std::uint32_t c = 0; c < columns; ++c)
                (*tables[k])[static_cast<std::uint32_t>(r)][c] = reader.ReadWord(*line, position);
        }
    }
    return true;
}

// Reads the number of entries, then for each entry its own count and one value per line. Two
// entries of 3 and 1 values take 1 + (1 + 3) + (1 + 1) = 7 lines.
bool saSimuGenotypeTranslator::ReadListOfLists(DictionaryReader& reader, ListOfLists& lists, const char* what)
{
    lists.clear();
    std::int32_t entries = 0;
    // Each entry needs at least its own count line, so one line per entry is all that can be
    // required at this point.
    if (!reader.ReadCount(false, entries, kMaxListEntries, 1, 0, what))
        return false;
    lists.resize(static_cast<std::size_t>(entries));
    for (IntList& entry : lists) {
        std::int32_t values = 0;
        // On a failure the list keeps its full number of entries, empty from this one on. For the
        // modifier lists, the padding then fills them with neutral values.
        if (!reader.ReadCount(false, values, kMaxListEntries, 1, 0, what))
            return false;
        entry.reserve(static_cast<std::size_t>(values));
        for (std::int32_t i = 0; i < values; ++i) {
            const krString* line = reader.Next(what);
            int position = 0;
            entry.push_back(reader.ReadWord(*line, position));
        }
    }
    return true;
}

bool saSimuGenotypeTranslator::ReadBounds(DictionaryReader& reader, saPhenotypeBounds& bounds, const char* what)
{
    // Lines 0-14 give fields 0-14 (field 2 a real), lines 15-19 fields 17,
    // 18, 19, 21 and 22.
    static const int kFields[20] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 17, 18, 19, 21, 22};
    // Field 1 has no name in saBoundField, but its line must still be taken or all later bounds
    // would shift by one. Fields 15, 16 and 20 have no line and stay 0.
    for (int field : kFields) {
        const krString* line = reader.Next(what);
        if (!line)
            return false;
        int position = 0;
        if (field == saBOUND_SPEED)
            krString::ReadFloat(bounds.m_Speed, *line, position);
        else
            DictionaryReader::ReadInt(*line, position, bounds.m_Values[field]);
    }
    return true;
}

// Brings each entry up to 18 values, so that all modifier positions can be indexed. An entry of 5
// values gets 13 neutral ones; a longer entry keeps its extra values.
void saSimuGenotypeTranslator::PadModifierLists(ListOfLists& lists, std::int32_t neutral, const char* what)
{
    for (std::size_t n = 0; n < lists.size(); ++n) {
        if (lists[n].size() < saMODIFIER_COUNT) {
            krREPORT(krERR_WARNING, "%s: entry %d holds %d values, the missing ones are %d", what, static_cast<int>(n),
                     static_cast<int>(lists[n].size()), neutral);
            lists[n].resize(saMODIFIER_COUNT, neutral);
        }
    }
}

// Runs over all genes, whether or not the dictionary was complete. The allele count is the number
// of rarities read, not the size of the gene's table.
void saSimuGenotypeTranslator::NameDescriptors()
{
    for (int g = 0; g < saGENE_COUNT; ++g) {
        saGeneDescriptor* descriptor = saGeneDescriptor::Get(g);
        descriptor->SetName(g_GeneNames[g]);
        descriptor->m_AlleleCount = static_cast<std::uint32_t>(descriptor->m_Rarity.size());
    }
}

// All INI reading of the translator: the 41 constants of [SIMU_CONSTANTS].
void saSimuGenotypeTranslator::LoadConstants(const char* path)
{
    krINI ini;
    ini.Load(path);
    // Set before the first constant is read, so that the callback covers all of them and the
    // species factors read later from the same object.
    ini.SetMissingKeyCallback(&ReportMissingConstant);
    saTranslatorConstants& k = m_Constants;
    // A default-built record supplies the fallback values, so they are written down only in the
    // struct's initializers.
    const saTranslatorConstants d; // the defaults
    k.m_MaxQuadrupedRange = ini.GetInt(kSection, "MaxQuadrupedRange", d.m_MaxQuadrupedRange);
    k.m_MinHeightForHeavyBiped = ini.GetInt(kSection, "MinHeightForHeavyBiped", d.m_MinHeightForHeavyBiped);
    k.m_MinWeightForHeavyBiped = ini.GetInt(kSection, "MinWeightForHeavyBiped", d.m_MinWeightForHeavyBiped);
    static const char* const kMaxLength[4] = {"SizeCategory1MaxLength", "SizeCategory2MaxLength",
                                              "SizeCategory3MaxLength", "SizeCategory4MaxLength"};
    static const char* const kRadius[4] = {"SizeCategory1Radius", "SizeCategory2Radius", "SizeCategory3Radius",
                                           "SizeCategory4Radius"};
    // The keys count the categories from 1 and the arrays from 0: SizeCategory1MaxLength goes to
    // index 0.
    for (int i = 0; i < 4; ++i)
        k.m_SizeCategoryMaxLength[i] = ini.GetInt(kSection, kMaxLength[i], d.m_SizeCategoryMaxLength[i]);
    for (int i = 0; i < 4; ++i)
        k.m_SizeCategoryRadius[i] = ini.GetInt(kSection, kRadius[i], d.m_SizeCategoryRadius[i]);
    k.m_FoodConsumptionRate = ini.GetFloat(kSection, "FoodConsumptionRate", d.m_FoodConsumptionRate);
    k.m_ViolenceEvolutionRate = ini.GetFloat(kSection, "ViolenceEvolutionRate", d.m_ViolenceEvolutionRate);
    k.m_WalkingSpeedCoef = ini.GetFloat(kSection, "WalkingSpeedCoef", d.m_WalkingSpeedCoef);
    k.m_RunningSpeedCoef = ini.GetFloat(kSection, "RunningSpeedCoef", d.m_RunningSpeedCoef);
    k.m_MinMotricityToRun = ini.GetFloat(kSection, "MinMotricityToRun", d.m_MinMotricityToRun);
    k.m_JumpPercentage = ini.GetInt(kSection, "JumpPercentage", d.m_JumpPercentage);
    k.m_PerceptionHeightPercentage = ini.GetInt(kSection, "PerceptionHeightPercentage", d.m_PerceptionHeightPercentage);
    k.m_VisibilityDivider = ini.GetInt(kSection, "VisibilityDivider", d.m_VisibilityDivider);
    k.m_DangerVisibilityDivider = ini.GetInt(kSection, "DangerVisibilityDivider", d.m_DangerVisibilityDivider);
    k.m_IntelligenceMultiplier = ini.GetInt(kSection, "IntelligenceMultiplier", d.m_IntelligenceMultiplier);
    k.m_HitPointsDivider = ini.GetInt(kSection, "HitPointsDivider", d.m_HitPointsDivider);
    // Only the low 16 bits of the divider count, as a signed value.
    k.m_RegenerationDivider = static_cast<std::int16_t>(
        static_cast<std::uint16_t>(ini.GetInt(kSection, "RegenerationDivider", d.m_RegenerationDivider) & 0xFFFF));
    k.m_PhysicalBonusOnStamina = ini.GetInt(kSection, "PhysicalBonusOnStamina", d.m_PhysicalBonusOnStamina);
    k.m_ConventionalLimbDisparityFactor =
        ini.GetInt(kSection, "ConventionalLimbDisparityFactor", d.m_ConventionalLimbDisparityFactor);
    k.m_ConventionalLimbHomogeneityFactor =
        ini.GetInt(kSection, "ConventionalLimbHomogeneityFactor", d.m_ConventionalLimbHomogeneityFactor);
    k.m_ConventionalNeedFactor = ini.GetFloat(kSection, "ConventionalNeedFactor", d.m_ConventionalNeedFactor);
    k.m_DangerJawFactor = ini.GetFloat(kSection, "DangerJawFactor", d.m_DangerJawFactor);
    k.m_DangerCombinedAttackFactor =
        ini.GetFloat(kSection, "DangerCombinedAttackFactor", d.m_DangerCombinedAttackFactor);
    k.m_DangerAggressivityFactor = ini.GetFloat(kSection, "DangerAggressivityFactor", d.m_DangerAggressivityFactor);
    k.m_CuteNeedBeautyFactor = ini.GetFloat(kSection, "CuteNeedBeautyFactor", d.m_CuteNeedBeautyFactor);
    k.m_TamingNeedIntelligenceFactor =
        ini.GetFloat(kSection, "TamingNeedIntelligenceFactor", d.m_TamingNeedIntelligenceFactor);
    k.m_TamingNeedAgressivityFactor =
        ini.GetFloat(kSection, "TamingNeedAgressivityFactor", d.m_TamingNeedAgressivityFactor);
    k.m_SpectacularNeedSizeFactor = ini.GetFloat(kSection, "SpectacularNeedSizeFactor", d.m_SpectacularNeedSizeFactor);
    k.m_MaxDinosaurSize = ini.GetFloat(kSection, "MaxDinosaurSize", d.m_MaxDinosaurSize);
    // The literal indices of the defaults must match the rarity enum used on the left: rare,
    // uncommon, common.
    k.m_AllelePrice[saRARITY_RARE] = ini.GetInt(kSection, "RareAlleleMarketPrice", d.m_AllelePrice[0]);
    k.m_AllelePrice[saRARITY_UNCOMMON] = ini.GetInt(kSection, "UncommonAlleleMarketPrice", d.m_AllelePrice[1]);
    k.m_AllelePrice[saRARITY_COMMON] = ini.GetInt(kSection, "CommonAlleleMarketPrice", d.m_AllelePrice[2]);
    k.m_MotricityPower = ini.GetFloat(kSection, "MotricityPower", d.m_MotricityPower);
    k.m_IntelligencePower = ini.GetFloat(kSection, "IntelligencePower", d.m_IntelligencePower);
    k.m_MaxPerception = ini.GetInt(kSection, "MaxPerception", d.m_MaxPerception);

    // Dividers: a zero would divide by zero; it is reported and the default
    // (not zero) is used.
    if (k.m_VisibilityDivider == 0) {
        krREPORT(krERR_WARNING, "%s: VisibilityDivider is 0, %d used", path, d.m_VisibilityDivider);
        k.m_VisibilityDivider = d.m_VisibilityDivider;
    }
    if (k.m_DangerVisibilityDivider == 0) {
        krREPORT(krERR_WARNING, "%s: DangerVisibilityDivider is 0, %d used", path, d.m_DangerVisibilityDivider);
        k.m_DangerVisibilityDivider = d.m_DangerVisibilityDivider;
    }
    // The test sees the value already cut to 16 bits, so 65536 in the file ends up here too, while
    // 40000 passes as -25536.
    if (k.m_RegenerationDivider == 0) {
        krREPORT(krERR_WARNING, "%s: RegenerationDivider is 0 in its low 16 bits, %d used", path,
                 d.m_RegenerationDivider);
        k.m_RegenerationDivider = d.m_RegenerationDivider;
    }
    // The built-in defaults of this constant and of MaxDinosaurSize are 0 as well, so there is
    // nothing better to fall back on: the 0 stays and is only reported.
    if (k.m_MaxPerception == 0)
        krREPORT(krERR_WARNING, "%s: MaxPerception is 0, no perception deficit", path);
    if (k.m_MaxDinosaurSize == 0.0f)
        krREPORT(krERR_WARNING, "%s: MaxDinosaurSize is 0, no spectacular score", path);
    LoadSpeciesSizeFactors(ini, path);
}

void saSimuGenotypeTranslator::LoadSpeciesSizeFactors(krINI& ini, const char* path)
{
    // One factor per species of the dictionary's family list, keyed
    // "Species<allele>". A missing, non-positive or outlandish one is
    // reported and the default used.
    constexpr float kMaxFactor = 10.0f;
    const float fallback = saPhenotype::kDefaultSpeciesSizeFactor;
    // Filling the list with the default first keeps one factor per family, whatever the file
    // holds; a rejected value is simply not stored.
    m_SpeciesSizeFactors.assign(m_Families.size(), fallback);
    for (std::size_t allele = 0; allele < m_SpeciesSizeFactors.size(); ++allele) {
        char key[32];
        // The number is the index in the family list from 0, so the third species is "Species2".
        // Even a 20-digit index fits in the 32 bytes.
        std::snprintf(key, sizeof key, "Species%zu", allele);
        const float factor = ini.GetFloat(kSpeciesSection, key, fallback);
        // Written as a negated range test so that a NaN, which fails both comparisons, is rejected
        // too. 10 is accepted and 0 is not.
        if (!(factor > 0.0f && factor <= kMaxFactor)) {
            krREPORT(krERR_WARNING, "%s: size factor %g of species %d is not in (0, %g], %g used", path,
                     static_cast<double>(factor), static_cast<int>(allele), static_cast<double>(kMaxFactor),
                     static_cast<double>(fallback));
            continue;
        }
        m_SpeciesSizeFactors[allele] = factor;
    }
}
