// geneticsgen: writes the game's genetics data from the readable sources in
// tools/geneticsgen/source/:
//   genotype/Simu_trans.dic          the translation dictionary
//   genotype/TranslatorConstants.ini the translator constants and the species' size factors
//   genotype/Proportion.dat          the body proportions of every allele
//   Actions.bad                      the action tables of the body families
//   scenario/genotype/<Species>.gen  a pure-bred genotype per species
//
//   geneticsgen [source-folder] [design-folder]
//
// defaults: tools/geneticsgen/source and data/design (run from the repository
// root). Sources are sections "[Kind Name]" of "Key = values" lines; "//"
// starts a comment. Everything is written byte for byte the same on every
// run (LF line ends, little-endian binaries).
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../ToolArgs.h"
#include "../ToolFile.h"

namespace {

namespace fs = std::filesystem;

constexpr int kGenes = 18;
// The position in this list is the gene's number. CategoricalAllele switches on 4 to 14,
// WriteGeneTables treats 0 to 3 as body parts and 15 up as temper values, and the .gen files list
// the genes in this order, so a reordering must be carried through all three.
const char* const kGeneNames[kGenes] = {"Head", "ArmLeg", "Body",   "Tail",   "HDDi",   "HDTy", "BDDi", "BDTy", "TDDi",
                                        "TDTy", "SknTyp", "SknSub", "CarTyp", "CarSub", "Diet", "Agre", "Stam", "Cour"};
// These are both the keys looked up in a [Species] section and the first index of Species::parts.
// Index 3, the trunk, is the divisor in Proportions.
const char* const kParts[5] = {"Head", "Arms", "Legs", "Trunk", "Tail"};
// The position is the second index of Species::parts, so the eleven numbers on a part's source
// line must stand in this order.
const char* const kGroups[11] = {"length", "width", "height",    "weight", "perception", "intelligence",
                                 "beauty", "armor", "motricity", "attack", "agility"};
constexpr int kActions = 51;

// Set by Error, FindSection and WriteFile and never cleared. Reading goes on after a mistake so
// that one run reports as many as it can; main tests the flag between stages.
bool g_Failed = false;

// One "Key = value" line, both sides trimmed; number counts from 1 and serves the error messages.
struct Line {
    std::string key;
    std::string value;
    int number = 0;
};

struct Section {
    std::string kind;
    std::string name;
    std::string file;
    std::vector<Line> lines;

    // Gives the first line with the key, so a repeated key is ignored here; repeatable keys such
    // as Row go through All. Both return pointers into lines, valid only while the section stays
    // in place and unchanged.
    const Line* Find(const std::string& key) const
    {
        for (const Line& l : lines)
            if (l.key == key)
                return &l;
        return nullptr;
    }
    std::vector<const Line*> All(const std::string& key) const
    {
        std::vector<const Line*> found;
        for (const Line& l : lines)
            if (l.key == key)
                found.push_back(&l);
        return found;
    }
};

void Error(const std::string& file, int line, const std::string& text)
{
    std::fprintf(stderr, "%s:%d: %s\n", file.c_str(), line, text.c_str());
    g_Failed = true;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Mistakes are reported with their line and skipped, and the sections read so far are still
// returned. The caller has to look at g_Failed, because an unreadable file gives the same empty
// list as an empty one.
std::vector<Section> ReadSource(const fs::path& path)
{
    std::vector<Section> sections;
    std::ifstream in(path);
    if (!in) {
        Error(path.string(), 0, "cannot read the source");
        return sections;
    }
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        // Comments go before anything else is parsed, so neither a value nor a section name can
        // contain "//".
        const auto comment = text.find("//");
        if (comment != std::string::npos)
            text.erase(comment);
        text = Trim(text);
        if (text.empty())
            continue;
        if (text.front() == '[') {
            if (text.back() != ']') {
                Error(path.string(), number, "a section line ends with ']'");
                continue;
            }
            std::istringstream words(text.substr(1, text.size() - 2));
            // The first word is the kind and the rest, inner spaces included, the name: "[Species
            // Big One]" gives kind "Species" and name "Big One", while "[Actions]" leaves the name
            // empty.
            Section s;
            s.file = path.string();
            words >> s.kind;
            std::getline(words, s.name);
            s.name = Trim(s.name);
            sections.push_back(s);
            continue;
        }
        // The split is at the first '=', so a value may itself contain one. A line before the
        // first section has nowhere to go and is an error.
        const auto eq = text.find('=');
        if (eq == std::string::npos || sections.empty()) {
            Error(path.string(), number, "expected \"Key = values\" inside a section");
            continue;
        }
        sections.back().lines.push_back({Trim(text.substr(0, eq)), Trim(text.substr(eq + 1)), number});
    }
    return sections;
}

std::vector<std::string> Words(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Reads the integers of one line. An expected count of 0 accepts any number of values; otherwise
// the result has exactly that many, whatever the line held, so callers may index it without
// checking. A null line gives zeros and no error; the overload taking a key reports that case.
std::vector<long> Numbers(const Section& s, const Line* line, std::size_t expected)
{
    std::vector<long> values;
    if (!line)
        return std::vector<long>(expected, 0);
    for (const std::string& w : Words(line->value)) {
        char* end = nullptr;
        // The whole word must be used up: "12" passes, "12x" and "1.5" are reported.
        const long v = std::strtol(w.c_str(), &end, 10);
        if (!end || *end != 0)
            Error(s.file, line->number, "not an integer: " + w);
        values.push_back(v);
    }
    if (expected && values.size() != expected)
        Error(s.file, line->number, line->key + ": " + std::to_string(expected) + " values expected");
    // After a wrong count the values are cut or filled with zeros; this keeps reads such as
    // Numbers(...)[0] within bounds until main stops on g_Failed.
    values.resize(expected ? expected : values.size(), 0);
    return values;
}

// For keys that must be present: reports a missing one, then still returns the expected number of
// zeros so that the caller can go on to check the rest.
std::vector<long> Numbers(const Section& s, const std::string& key, std::size_t expected)
{
    const Line* line = s.Find(key);
    if (!line)
        Error(s.file, 0, "[" + s.kind + " " + s.name + "] lacks " + key);
    return Numbers(s, line, expected);
}

// Returns exactly the expected number of values, like Numbers, with zeros for a null line or for
// missing words.
std::vector<double> Reals(const Section& s, const Line* line, std::size_t expected)
{
    std::vector<double> values;
    if (line)
        for (const std::string& w : Words(line->value))
            values.push_back(std::strtod(w.c_str(), nullptr));
    if (line && values.size() != expected)
        Error(s.file, line->number, line->key + ": " + std::to_string(expected) + " values expected");
    values.resize(expected, 0.0);
    return values;
}

// One species as read from its section. Its position in the species vector is its allele number in
// all the output files, so the order of the source sections is part of the data. The first index
// of parts follows kParts, the second kGroups; decorations runs head, body, tail.
struct Species {
    std::string name;
    long rarity = 3;
    long dominance = 50;
    long family = 0;
    long parts[5][11] = {};
    long headCharge = 0;
    long diet = 1;
    long temper[3] = {};    // aggressivity, stamina, courage
    std::string sizeFactor; // as written: the constants file takes the text
    long decorations[3][2] = {};
    long skin[2] = {};
    long trait[2] = {};
};

// Percentage with which allele b dominates allele a.
long Dominance(const Species& a, const Species& b)
{
    // The share of b in the sum of both: a at 30 and b at 50 give 62.5, rounded to 63. Two zero
    // dominances count as an even 50, which also avoids dividing by zero.
    const long total = a.dominance + b.dominance;
    return total > 0 ? std::lround(100.0 * static_cast<double>(b.dominance) / static_cast<double>(total)) : 50;
}

// Weighted mean in which b counts for d percent: a = 40, b = 80 and d = 75 give (25 * 40 + 75 *
// 80) / 100 = 70. Halves round away from zero.
long Blend(long a, long b, long d)
{
    return std::lround(
        (static_cast<double>(100 - d) * static_cast<double>(a) + static_cast<double>(d) * static_cast<double>(b)) /
        100.0);
}

// Collects a text file in memory. Nothing reaches the disk until main passes Text() to WriteFile,
// so a mistake found late in the tables leaves no half-written file.
class Writer {
public:
    void Line(const std::string& text) { m_Text += text + "\n"; }
    void Number(long v) { Line(std::to_string(v)); }
    const std::string& Text() const { return m_Text; }

private:
    std::string m_Text;
};

// Main ignores the result and relies on g_Failed for its exit code, so the flag must be set here.
bool WriteFile(const fs::path& path, const std::string& bytes)
{
    if (ToolWriteFile(path, bytes.data(), bytes.size()))
        return true;
    g_Failed = true;
    return false;
}

void PutI32(std::string& out, std::int32_t v)
{
    // Shifting an unsigned copy puts the low byte first whatever the byte order of the machine:
    // 258 becomes 2, 1, 0, 0.
    const std::uint32_t u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((u >> (8 * i)) & 0xFF));
}

void PutF32(std::string& out, float f)
{
    // The float's bits are copied, not its value converted, and then take the same byte order as
    // the integers.
    std::uint32_t bits;
    std::memcpy(&bits, &f, 4);
    PutI32(out, static_cast<std::int32_t>(bits));
}

// A square table over the species: labels, then rows b of cells (a, b).
template <class F>
void SquareTable(Writer& w, const std::vector<Species>& species, const std::string& title, F cell)
{
    w.Line("// " + title);
    w.Number(static_cast<long>(species.size()));
    for (const Species& s : species)
        w.Line(s.name);
    // The outer loop is b, so cell (a, b) stands in row b, column a. For species X and Y the
    // second row reads cell(X, Y), then cell(Y, Y). Cells that depend on who dominates are not
    // symmetric, so swapping the loops would change the data.
    for (const Species& b : species) {
        std::string row;
        for (const Species& a : species)
            row.append(row.empty() ? "" : " ").append(std::to_string(cell(a, b)));
        w.Line(row);
    }
}

// Writes one list of 18 values, one to a line, for each entry in source order. Calls for "Add" and
// "Percent" get the same entries, so the n-th list of one belongs with the n-th of the other.
void ModifierLists(Writer& w, const std::vector<const Section*>& entries, const std::string& key,
                   const std::string& title)
{
    w.Line("// " + title);
    w.Number(static_cast<long>(entries.size()));
    for (const Section* e : entries) {
        const std::vector<long> values = Numbers(*e, key, 18);
        w.Line("// " + e->name);
        w.Number(18);
        for (long v : values)
            w.Number(v);
    }
}

// Rows may differ in length, so each is preceded by its own count. A null section writes a count
// of 0; FindSection has already marked the run as failed by then.
void Map(Writer& w, const Section* s, const std::string& title)
{
    w.Line("// " + title);
    const auto rows = s ? s->All("Row") : std::vector<const Line*>();
    w.Number(static_cast<long>(rows.size()));
    for (const Line* row : rows) {
        const std::vector<long> values = Numbers(*s, row, 0);
        w.Number(static_cast<long>(values.size()));
        for (long v : values)
            w.Number(v);
    }
}

// For sections that must exist: a missing one fails the run, but the caller still gets null and
// has to handle it. With several of one kind the first is taken.
const Section* FindSection(const std::vector<Section>& all, const std::string& kind)
{
    for (const Section& s : all)
        if (s.kind == kind)
            return &s;
    std::fprintf(stderr, "section [%s] is missing\n", kind.c_str());
    g_Failed = true;
    return nullptr;
}

// For kinds that may repeat; finding none is no error here. The pointers lead into the given
// vector, which must outlive them and not grow.
std::vector<const Section*> Sections(const std::vector<Section>& all, const std::string& kind)
{
    std::vector<const Section*> found;
    for (const Section& s : all)
        if (s.kind == kind)
            found.push_back(&s);
    return found;
}

// The species of the source's [Species] sections, in their order.
std::vector<Species> ReadSpecies(const std::vector<Section>& speciesSource)
{
    // A species with mistakes is still added, so that the following ones are checked in the same
    // run; main discards the lot when g_Failed is set.
    std::vector<Species> species;
    for (const Section* s : Sections(speciesSource, "Species")) {
        Species sp;
        sp.name = s->name;
        sp.rarity = Numbers(*s, "Rarity", 1)[0];
        sp.dominance = Numbers(*s, "Dominance", 1)[0];
        sp.family = Numbers(*s, "Family", 1)[0];
        for (int p = 0; p < 5; ++p) {
            const std::vector<long> v = Numbers(*s, kParts[p], 11);
            for (int c = 0; c < 11; ++c)
                sp.parts[p][c] = v[static_cast<std::size_t>(c)];
        }
        sp.headCharge = Numbers(*s, "HeadCharge", 1)[0];
        sp.diet = Numbers(*s, "Diet", 1)[0];
        sp.temper[0] = Numbers(*s, "Aggressivity", 1)[0];
        sp.temper[1] = Numbers(*s, "Stamina", 1)[0];
        sp.temper[2] = Numbers(*s, "Courage", 1)[0];
        if (const Line* line = s->Find("SizeFactor")) {
            const std::vector<double> factor = Reals(*s, line, 1);
            // The number is parsed only to check its range; the text itself is kept, so the
            // constants file shows the digits as the source has them. Writing the test as a
            // negated "inside the range" also rejects a NaN, which a plain "outside" comparison
            // would let through.
            if (!(factor[0] > 0.0 && factor[0] <= 10.0))
                Error(s->file, line->number, "SizeFactor must be above 0 and at most 10");
            sp.sizeFactor = Words(line->value).empty() ? "" : Words(line->value)[0];
        } else {
            Error(s->file, 0, "[Species " + s->name + "] lacks SizeFactor");
        }
        static const char* const kDecorations[3] = {"HeadDecoration", "BodyDecoration", "TailDecoration"};
        for (int k = 0; k < 3; ++k) {
            const std::vector<long> v = Numbers(*s, kDecorations[k], 2);
            sp.decorations[k][0] = v[0];
            sp.decorations[k][1] = v[1];
        }
        const std::vector<long> skin = Numbers(*s, "Skin", 2);
        const std::vector<long> trait = Numbers(*s, "Trait", 2);
        sp.skin[0] = skin[0];
        sp.skin[1] = skin[1];
        sp.trait[0] = trait[0];
        sp.trait[1] = trait[1];
        // The trunk length must not be 0 because Proportions divides by it. The other four are the
        // sizes it divides: head length, arm height, leg height and tail length.
        if (sp.parts[3][0] <= 0 || sp.parts[0][0] <= 0 || sp.parts[1][2] <= 0 || sp.parts[2][2] <= 0 ||
            sp.parts[4][0] <= 0)
            Error(s->file, 0, sp.name + ": trunk, head and tail lengths and limb heights must be above 0");
        species.push_back(sp);
    }
    return species;
}

// The allele value of a gene for a species (-1: the gene's cell is the
// dominant allele's number).
long CategoricalAllele(const Species& s, int gene)
{
    // The cases are positions in kGeneNames. Genes 0 to 3 fall to the default because their allele
    // is the species' own number; 15 to 17 would too, but WriteGeneTables blends those before it
    // gets here.
    switch (gene) {
    case 4: return s.decorations[0][0];
    case 5: return s.decorations[0][1];
    case 6: return s.decorations[1][0];
    case 7: return s.decorations[1][1];
    case 8: return s.decorations[2][0];
    case 9: return s.decorations[2][1];
    case 10: return s.skin[0];
    case 11: return s.skin[1];
    case 12: return s.trait[0];
    case 13: return s.trait[1];
    case 14: return s.diet;
    default: return -1;
    }
}

// The dictionary's gene, dominance and part tables (1 to 13).
void WriteGeneTables(Writer& dic, const std::vector<Species>& species)
{
    // The number comes from the element's address, so the argument must be a reference into this
    // vector. A copy of a Species would give a meaningless number, which is why the cell functions
    // take and pass on references.
    auto index = [&](const Species& s) { return static_cast<long>(&s - species.data()); };
    // 1. Gene tables with the rarities.
    for (int g = 0; g < kGenes; ++g) {
        SquareTable(dic, species, std::string("gene ") + kGeneNames[g], [&](const Species& a, const Species& b) {
            const long d = Dominance(a, b);
            // On a tie b wins, so the cells (a, b) and (b, a) then name different species. The
            // test uses the rounded percentage: b at 99 against a at 101 is 49.5, rounds to 50,
            // and b still wins.
            const Species& winner = d >= 50 ? b : a;
            // Genes 15, 16 and 17 are quantities, mixed by dominance instead of won by one side; g
            // - 15 picks aggressivity, stamina or courage from temper.
            if (g >= 15)
                return Blend(a.temper[g - 15], b.temper[g - 15], d);
            const long value = CategoricalAllele(winner, g);
            // For a body-part gene the cell is the winner's allele number: with a at 60 and b at
            // 40, d is 40 and the cell holds the index of a.
            return value >= 0 ? value : index(winner);
        });
        dic.Line("// rarities of the alleles of " + std::string(kGeneNames[g]));
        dic.Number(static_cast<long>(species.size()));
        for (const Species& s : species)
            dic.Number(s.rarity);
    }
    // 2. Dominance of the body-part genes.
    for (int g = 0; g < 4; ++g)
        SquareTable(dic, species, std::string("dominance ") + kGeneNames[g],
                    [&](const Species& a, const Species& b) { return Dominance(a, b); });
    // 3-13. Part tables.
    for (int group = 0; group < 11; ++group) {
        // The parts run inside the groups, giving 11 * 5 = 55 tables: the length of all five parts
        // first, then their width, and so on.
        for (int p = 0; p < 5; ++p) {
            SquareTable(dic, species, std::string(kGroups[group]) + " " + kParts[p],
                        [&](const Species& a, const Species& b) {
                            const long d = Dominance(a, b);
                            // The trunk's own attack value is therefore not written to the
                            // dictionary, though the Trunk line must still carry all eleven
                            // numbers.
                            if (group == 9 && p == 3) // the attack group's fourth table: head charge
                                return Blend(a.headCharge, b.headCharge, d);
                            return Blend(a.parts[p][group], b.parts[p][group], d);
                        });
        }
    }
}

// The dictionary's decoration, skin and trait tables (14 to 25); false when
// the references are missing.
bool WriteLookTables(Writer& dic, const std::vector<Section>& looks)
{
    // 14-15. Decoration layouts and kinds.
    static const char* const kLayouts[3] = {"HeadLayouts", "BodyLayouts", "TailLayouts"};
    static const char* const kKinds[3] = {"HeadKinds", "BodyKinds", "TailKinds"};
    // The first pass writes the three layout tables with 6 values to a row, the second the three
    // kind tables with 5. A missing section gives an empty table, and FindSection has failed the
    // run.
    for (int pass = 0; pass < 2; ++pass) {
        for (int k = 0; k < 3; ++k) {
            const char* kind = pass == 0 ? kLayouts[k] : kKinds[k];
            const Section* s = FindSection(looks, kind);
            const auto rows = s ? s->All("Row") : std::vector<const Line*>();
            dic.Line(std::string("// ") + kind);
            dic.Number(static_cast<long>(rows.size()));
            for (const Line* row : rows) {
                std::string text;
                for (long v : Numbers(*s, row, pass == 0 ? 6 : 5))
                    text.append(text.empty() ? "" : " ").append(std::to_string(v));
                dic.Line(text);
            }
        }
    }
    // 16-17. Decoration modifiers.
    const auto decorations = Sections(looks, "Decoration");
    ModifierLists(dic, decorations, "Add", "decoration additive modifiers");
    ModifierLists(dic, decorations, "Percent", "decoration percentage modifiers");
    // 18. Reference widths.
    const Section* references = FindSection(looks, "References");
    // The references are dereferenced twice below, so the work stops here; FindSection has already
    // printed the reason.
    if (!references)
        return false;
    dic.Line("// reference widths");
    for (long v : Numbers(*references, "Widths", 5))
        dic.Number(v);
    // 19-25. Skins and traits.
    Map(dic, FindSection(looks, "SkinMap"), "skin map");
    // The tables follow each other in a fixed order, so this single length stays between the skin
    // map and the skin modifiers.
    dic.Line("// reference length");
    dic.Number(Numbers(*references, "Length", 1)[0]);
    const auto skins = Sections(looks, "Skin");
    ModifierLists(dic, skins, "Add", "skin additive modifiers");
    ModifierLists(dic, skins, "Percent", "skin percentage modifiers");
    Map(dic, FindSection(looks, "TraitMap"), "trait map");
    const auto traits = Sections(looks, "Trait");
    ModifierLists(dic, traits, "Add", "trait additive modifiers");
    ModifierLists(dic, traits, "Percent", "trait percentage modifiers");
    return true;
}

// The dictionary's bounds (26 and 27); false when they are missing or not
// 20 values each.
bool WriteBounds(Writer& dic, const std::vector<Section>& translator)
{
    // 26-27. Bounds (the third value is a real, kept as written).
    const Section* bounds = FindSection(translator, "Bounds");
    if (!bounds)
        return false;
    // The words are copied without being parsed, which keeps the real among them exactly as
    // written; only their count is checked. All lower bounds come first, one to a line, then all
    // upper ones.
    for (const char* key : {"Lower", "Upper"}) {
        const Line* line = bounds->Find(key);
        const std::vector<std::string> words = line ? Words(line->value) : std::vector<std::string>();
        if (words.size() != 20) {
            Error(bounds->file, line ? line->number : 0, std::string(key) + ": 20 values expected");
            return false;
        }
        dic.Line(std::string("// ") + (key[0] == 'L' ? "lower" : "upper") + " bounds");
        for (const std::string& w : words)
            dic.Line(w);
    }
    return true;
}

// Proportions: each part's size relative to the trunk length.
std::string Proportions(const std::vector<Species>& species)
{
    // Binary: the species count, then five floats for each species in the order of kParts. Species
    // order is allele order, so a reader can find an allele's record by its number.
    std::string proportions;
    PutI32(proportions, static_cast<std::int32_t>(species.size()));
    for (const Species& s : species) {
        // Above 0 here, since main stops after ReadSpecies if any length check failed. A head of
        // 50 on a trunk of 200 gives 0.25.
        const float trunk = static_cast<float>(s.parts[3][0]);
        PutF32(proportions, static_cast<float>(s.parts[0][0]) / trunk);
        PutF32(proportions, static_cast<float>(s.parts[1][2]) / trunk);
        PutF32(proportions, static_cast<float>(s.parts[2][2]) / trunk);
        // The trunk measured against itself; it keeps the five-float record complete.
        PutF32(proportions, 1.0f);
        PutF32(proportions, static_cast<float>(s.parts[4][0]) / trunk);
    }
    return proportions;
}

// The action tables of the body families: every action's values scaled by
// the family's factors; false when the action list is not complete.
bool ActionTables(const std::vector<Section>& actions, std::string& bad)
{
    const Section* actionList = FindSection(actions, "Actions");
    // The exact count matters because the binary holds no action count. Actions are known by their
    // position alone, and the keys of the lines are not written.
    if (!actionList || actionList->lines.size() != kActions) {
        std::fprintf(stderr, "[Actions] must list %d actions\n", kActions);
        return false;
    }
    std::vector<std::vector<double>> rows;
    // The nine values of an action: 0 is scaled by Forward, 1 is written as it is, 2 is the
    // duration in seconds, 3 is scaled by Energy, and 4 to 8 are written unscaled.
    for (const Line& l : actionList->lines)
        rows.push_back(Reals(*actionList, &l, 9));
    const auto families = Sections(actions, "Family");
    PutI32(bad, static_cast<std::int32_t>(families.size()));
    for (const Section* f : families) {
        const std::vector<long> header = Numbers(*f, "Header", 3);
        const float duration = static_cast<float>(Reals(*f, f->Find("Duration"), 1)[0]);
        const float energy = static_cast<float>(Reals(*f, f->Find("Energy"), 1)[0]);
        const float forward = static_cast<float>(Reals(*f, f->Find("Forward"), 1)[0]);
        // The third header number goes out first: "Header = 5 6 7" is written as 7, 5, 6.
        PutI32(bad, static_cast<std::int32_t>(header[2]));
        PutI32(bad, static_cast<std::int32_t>(header[0]));
        PutI32(bad, static_cast<std::int32_t>(header[1]));
        // The values are grouped by column, not by action: 51 pairs, 51 energies, 51 groups of
        // five, then 51 durations. That is 459 floats after 3 integers, or 1848 bytes for each
        // family.
        for (const auto& r : rows) {
            PutF32(bad, static_cast<float>(r[0]) * forward);
            PutF32(bad, static_cast<float>(r[1]));
        }
        for (const auto& r : rows)
            PutF32(bad, static_cast<float>(r[3]) * energy);
        for (const auto& r : rows)
            for (int n = 0; n < 5; ++n)
                PutF32(bad, static_cast<float>(r[static_cast<std::size_t>(4 + n)]));
        for (const auto& r : rows) {
            // Tests the action's own duration before the family's factor is applied. The error has
            // no line number because rows keeps only the values, and a bad action is reported once
            // for each family.
            if (!(r[2] > 0.0))
                Error(actionList->file, 0, "every action lasts more than 0 s");
            PutF32(bad, static_cast<float>(r[2]) * duration);
        }
    }
    return true;
}

} // namespace

// Works in stages: read all sources, build the species, compose every file in memory, and only
// then write. Each stage ends with a test for failure, since later ones index and divide by what
// earlier ones checked.
int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(argc, argv,
                                           "usage: geneticsgen [source-folder [design-folder]]\n  writes the genetics "
                                           "tables (default tools/geneticsgen/source into data/design)\n",
                                           2);
        end >= 0)
        return end;
    const fs::path source = argc > 1 ? argv[1] : "tools/geneticsgen/source";
    const fs::path design = argc > 2 ? argv[2] : "data/design";

    const std::vector<Section> speciesSource = ReadSource(source / "species.txt");
    const std::vector<Section> looks = ReadSource(source / "decorations.txt");
    const std::vector<Section> translator = ReadSource(source / "translator.txt");
    const std::vector<Section> actions = ReadSource(source / "actions.txt");
    // Tested after all four files are read, so that syntax mistakes in any of them show up in one
    // run.
    if (g_Failed)
        return 1;

    const std::vector<Species> species = ReadSpecies(speciesSource);
    if (species.empty() || g_Failed)
        return 1;
    auto index = [&](const Species& s) { return static_cast<long>(&s - species.data()); };

    Writer dic;
    dic.Line("// Genetics dictionary of the park simulation. Written by geneticsgen from");
    dic.Line("// tools/geneticsgen/source: edit the sources and run geneticsgen again.");
    WriteGeneTables(dic, species);
    // The order of these calls is the order of the tables in the file. The second is not reached
    // if the first fails, and nothing has been written yet in either case.
    if (!WriteLookTables(dic, looks) || !WriteBounds(dic, translator))
        return 1;
    // 28. Body family of each ArmLeg allele.
    dic.Line("// body families");
    dic.Number(static_cast<long>(species.size()));
    for (const Species& s : species)
        dic.Number(s.family);

    // Constants.
    Writer ini;
    ini.Line("; Translator constants. Written by geneticsgen from tools/geneticsgen/source/translator.txt.");
    ini.Line("[SIMU_CONSTANTS]");
    // Without the section the loop is skipped, and the failure that FindSection recorded ends the
    // run before anything is written.
    if (const Section* constants = FindSection(translator, "Constants"))
        for (const Line& l : constants->lines)
            ini.Line(l.key + " = " + l.value);
    // The size factor of each species, by its allele number.
    ini.Line("[SPECIES_SIZE_FACTORS]");
    for (const Species& s : species) {
        ini.Line("; " + s.name);
        // The key carries the allele number, not the name: the first species in the source is
        // "Species0".
        ini.Line("Species" + std::to_string(index(s)) + " = " + s.sizeFactor);
    }

    const std::string proportions = Proportions(species);
    std::string bad;
    if (!ActionTables(actions, bad))
        return 1;
    // The last test before the disk is touched. Wrong counts or missing keys in the modifier
    // lists, maps and action tables only set the flag, and stopping here leaves the earlier output
    // files as they were.
    if (g_Failed)
        return 1;

    // A failed write does not stop the others; the flag turns it into exit code 1 at the end.
    WriteFile(design / "genotype" / "Simu_trans.dic", dic.Text());
    WriteFile(design / "genotype" / "TranslatorConstants.ini", ini.Text());
    WriteFile(design / "genotype" / "Proportion.dat", proportions);
    WriteFile(design / "Actions.bad", bad);
    // The genotype holds the species' number, then one line for each gene with the same allele
    // twice, which makes it pure-bred: species 2 starts with "2" and goes on with "2 2   // Head".
    for (const Species& s : species) {
        Writer gen;
        gen.Line("// " + s.name +
                 ": pure-bred genotype. Written by geneticsgen from tools/geneticsgen/source/species.txt.");
        gen.Number(index(s));
        for (int g = 0; g < kGenes; ++g)
            gen.Line(std::to_string(index(s)) + " " + std::to_string(index(s)) + "   // " + kGeneNames[g]);
        // The name becomes the file name, so names must be distinct; a repeated one would
        // overwrite the earlier species' genotype.
        WriteFile(design / "scenario" / "genotype" / (s.name + ".gen"), gen.Text());
    }
    return g_Failed ? 1 : 0;
}
