/*
 * Builds the design tables from list files and record files, answers lookups in them, and carries
 * the availability and selling flags to and from saves. The constructor runs the loaders in a
 * fixed order: features are built once the actions have their names, and food sources are then
 * linked into the features. These links are plain pointers to array elements, so the arrays must
 * not be resized after loading. The save and load methods walk the flag lists in the same order,
 * each list being a little-endian count followed by one byte per entry.
 */
#include "APPLI/Src/GameData/pwdDesignDataBase.h"

#include "APPLI/Src/GameData/pwdBuildingList.h"
#include "APPLI/Src/GameData/pwdDesignFile.h"
#include "core/krBinaryReader.h"
#include "core/krErrorRegistry.h"
#include "core/krStream.h"

const char* const g_DesignPaths[pwdDESIGN_PATH_COUNT] = {
    "DATA\\design\\attractions\\walls\\",
    "DATA\\design\\attractions\\actions\\",
    "DATA\\design\\attractions\\features\\",
    "DATA\\design\\buildings\\",
    "DATA\\design\\landscape\\objects\\",
    "DATA\\design\\visitors\\",
    "DATA\\design\\employees\\",
    "DATA\\design\\foodsource\\",
    "DATA\\design\\animal\\",
    "DATA\\Design\\GeneralParams\\GeneralParams.bgd",
};

pwdFoodSourceList* g_pFoodSourceList = nullptr;

namespace {

// Nothing is inserted between the parts, so the folder must end with its separator and the
// extension must begin with its dot.
krString JoinPath(const char* folder, const char* name, const char* extension)
{
    krString path;
    path.Assign("");
    path.AppendText(folder);
    path.AppendText(name);
    path.AppendText(extension);
    return path;
}

// The record names of a list file: its first line is the count N, the next N
// lines the names. A missing file or a bad count gives no names.
void ReadListNames(const char* folder, const char* listName, krStringList& names)
{
    names.clear();
    const krString path = JoinPath(folder, listName, "");
    krStringList lines;
    if (!pwdReadListFile(path.GetText(), lines)) {
        krREPORT(krERR_WARNING, "can't read the design list %s", path.GetText());
        return;
    }
    std::int32_t count = 0;
    if (lines.empty() || !pwdParseListCount(lines[0], path.GetText(), count))
        return;
    // The first line is the count, so only size - 1 lines can be names. With a count of 5 and four
    // lines in all, the count drops to 3 and the copy below stays inside the list. Lines beyond
    // the count are ignored.
    if (count > lines.size() - 1) {
        krREPORT(krERR_WARNING, "%s announces %d records but names %d", path.GetText(), count, lines.size() - 1);
        count = lines.size() - 1;
    }
    names.reserve(count);
    for (int i = 0; i < count; ++i)
        names.push_back(lines[i + 1]);
}

// Reads one record file into the record. A missing file leaves the record's
// defaults; a short or overlong file is reported.
template <class Record>
bool ReadRecordFile(const krString& path, Record& record)
{
    pwdArray<std::uint8_t> buffer;
    if (!pwdLoadWholeFile(path.GetText(), buffer)) {
        krREPORT(krERR_WARNING, "can't open the design record %s", path.GetText());
        return false;
    }
    krBinaryReader reader(buffer.begin(), static_cast<std::size_t>(buffer.size()), path.GetText());
    const bool complete = record.Read(reader);
    // Left-over bytes mean something only after a complete read; a record that stopped early
    // leaves bytes behind anyway.
    if (complete && !reader.IsAtEnd())
        krREPORT(krERR_WARNING, "%s: %zu bytes after the record", path.GetText(), reader.GetRemaining());
    return complete;
}

// Sizes the array to the list and reads every record named in it; the names
// are left in the list.
template <class Record>
void LoadKind(const char* folder, const char* listName, const char* extension, pwdArray<Record>& records,
              krStringList& names)
{
    ReadListNames(folder, listName, names);
    // Clearing the names on failure keeps a caller that walks them from indexing records that were
    // not made.
    if (!records.Resize(names.size())) {
        names.clear();
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        // Record types without an m_Name member skip this assignment at compile time, so one
        // template serves both sorts.
        if constexpr (requires { records[i].m_Name; })
            records[i].m_Name.AssignString(names[i]);
        // The result is ignored on purpose of position: a record whose file fails keeps its slot,
        // so records[i] still belongs to names[i].
        ReadRecordFile(JoinPath(folder, names[i].GetText(), extension), records[i]);
    }
}

template <class Record>
void LoadKind(const char* folder, const char* listName, const char* extension, pwdArray<Record>& records)
{
    krStringList names;
    LoadKind(folder, listName, extension, records, names);
}

// An empty list matches nothing, so a setter given one makes every record of its kind unavailable.
bool NameInList(const krString& name, const krStringList& names)
{
    for (const krString& entry : names)
        if (name.IsEqualNoCase(entry.GetText()))
            return true;
    return false;
}

// The bytes go out lowest first whatever the machine's own order: 258 is written as 2, 1, 0, 0.
// ReadInt32 is the counterpart.
bool WriteInt32(krStream& stream, std::int32_t value)
{
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
                                   static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
    return stream.Write(bytes, 1, 4) == 4;
}

bool ReadInt32(krStream& stream, std::int32_t& value)
{
    std::uint8_t bytes[4];
    if (stream.Read(bytes, 1, 4) != 4)
        return false;
    // The bytes are widened to unsigned before shifting, because a top byte of 0x80 or more
    // shifted by 24 does not fit a signed int. On a short read the value is left untouched.
    value = static_cast<std::int32_t>(
        static_cast<std::uint32_t>(bytes[0]) | (static_cast<std::uint32_t>(bytes[1]) << 8) |
        (static_cast<std::uint32_t>(bytes[2]) << 16) | (static_cast<std::uint32_t>(bytes[3]) << 24));
    return true;
}

// Reads one saved flag list: an int32 count, then that many bytes. The first
// min(count, capacity) bytes land in flags (sized to them); the bytes beyond
// the current records are read and dropped.
bool ReadSavedFlags(krStream& stream, int capacity, pwdArray<std::uint8_t>& flags, const char* what)
{
    std::int32_t count;
    if (!ReadInt32(stream, count)) {
        krREPORT(krERR_WARNING, "saved %s availability: the count is missing", what);
        return false;
    }
    // A negative count has to be refused before the minimum is taken, or it would become the size
    // passed to Resize.
    if (count < 0) {
        krREPORT(krERR_WARNING, "saved %s availability: negative count %d", what, count);
        return false;
    }
    const int kept = count < capacity ? count : capacity;
    if (!flags.Resize(kept))
        return false;
    // With nothing to keep, the read is skipped and the empty array's pointer is never used.
    if (kept && stream.Read(flags.begin(), 1, static_cast<std::size_t>(kept)) != static_cast<std::size_t>(kept)) {
        krREPORT(krERR_WARNING, "saved %s availability: the flags are short", what);
        return false;
    }
    // The surplus must be consumed even though it is dropped, since the next list starts right
    // behind it. With 12 saved flags and 10 records, 10 are kept and 2 are read into scratch.
    if (count > kept) {
        krREPORT(krERR_WARNING, "saved %s availability holds %d entries for %d records: the extra ones are skipped",
                 what, count, capacity);
        std::uint8_t scratch[256];
        std::int32_t left = count - kept;
        while (left > 0) {
            // Each pass takes at most one scratch buffer: a surplus of 600 bytes goes in reads of
            // 256, 256 and 88.
            const std::size_t n = left < 256 ? static_cast<std::size_t>(left) : sizeof scratch;
            if (stream.Read(scratch, 1, n) != n) {
                krREPORT(krERR_WARNING, "saved %s availability: the flags are short", what);
                return false;
            }
            left -= static_cast<std::int32_t>(n);
        }
    }
    return true;
}

// Writes the count and then one byte per record, the form ReadSavedFlags expects. After the first
// failed write, ok stays false and the remaining writes are skipped.
template <class Record>
bool WriteFlags(krStream& stream, const pwdArray<Record>& records)
{
    bool ok = WriteInt32(stream, records.size());
    for (const Record& record : records)
        ok = ok && stream.Write(&record.m_Available, 1, 1) == 1;
    return ok;
}

// The flags are read completely before a record is touched, so a short list changes none of them.
// When the save holds fewer flags than there are records, the records at the end keep their
// present flag: 8 flags for 10 records leave the last two alone.
template <class Record>
bool LoadFlags(krStream& stream, pwdArray<Record>& records, const char* what)
{
    pwdArray<std::uint8_t> flags;
    if (!ReadSavedFlags(stream, records.size(), flags, what))
        return false;
    for (int i = 0; i < flags.size(); ++i)
        records[i].m_Available = flags[i];
    return true;
}

// The food sources' order before pwdSAVE_FOOD_ORDER.
constexpr const char* kFormerFoodOrder[] = {"Grass", "Ferns", "Fruit", "Grain", "Hay",
                                            "Meat",  "Fish",  "Goat",  "Pig",   "Carcass"};

// The record of the name, or -1.
int FoodSourceNamed(const pwdArray<pwdFoodSourceRecord>& foods, const char* name)
{
    for (int i = 0; i < foods.size(); ++i)
        if (foods[i].m_Name.IsEqualNoCase(name))
            return i;
    return -1;
}

// An older save's food flags: each set to the food that stood at its place
// in the former order, where the list holds every food of it; else by place.
bool LoadFormerFoodFlags(krStream& stream, pwdArray<pwdFoodSourceRecord>& foods)
{
    constexpr int kFormer = static_cast<int>(sizeof kFormerFoodOrder / sizeof kFormerFoodOrder[0]);
    int places[kFormer];
    // The mapping needs exactly as many foods as the former order has, and each of its names among
    // them. One missing name ends the loop and falls back to loading by place, so places is used
    // only when it is completely filled.
    bool byName = foods.size() == kFormer;
    for (int i = 0; i < kFormer && byName; ++i) {
        places[i] = FoodSourceNamed(foods, kFormerFoodOrder[i]);
        byName = places[i] >= 0;
    }
    if (!byName)
        return LoadFlags(stream, foods, "food source");
    pwdArray<std::uint8_t> flags;
    if (!ReadSavedFlags(stream, foods.size(), flags, "food source"))
        return false;
    // flags[i] belongs to the i-th former name. Meat was at index 5; if it now stands at index 1,
    // places[5] is 1 and flags[5] goes to foods[1]. The capacity passed above equals kFormer here,
    // so i stays within places.
    for (int i = 0; i < flags.size(); ++i)
        foods[places[i]].m_Available = flags[i];
    return true;
}

} // namespace

// The load order matters and differs from the order of the path indices. LoadActions must precede
// LoadFeatures, which hands this database to each action set, and LoadFeatures must precede
// LoadFoodSources, which writes into the features.
pwdDesignDataBase::pwdDesignDataBase(const char* const* paths)
{
    for (std::uint8_t& flag : m_SellingFlags)
        flag = 1;
    LoadWalls(paths[pwdPATH_WALLS]);
    LoadActions(paths[pwdPATH_ACTIONS]);
    LoadFeatures(paths[pwdPATH_FEATURES]);
    LoadBuildings(paths[pwdPATH_BUILDINGS]);
    LoadObjects(paths[pwdPATH_OBJECTS]);
    LoadVisitors(paths[pwdPATH_VISITORS]);
    LoadFoodSources(paths[pwdPATH_FOODSOURCES]);
    LoadEmployees(paths[pwdPATH_EMPLOYEES]);
    LoadAnimals(paths[pwdPATH_ANIMALS]);
    LoadGeneral(paths[pwdPATH_GENERAL]);

    static const char* const kGeneral[] = {"Exploration", "RunAway", "Sleep", "Victory"};
    static const char* const kAttack[] = {"DinoAttackForHerbivore", "DinoAttackForCarnivore"};
    // Both sets are built by action name from this database, so they come after LoadActions.
    m_GeneralActions.Build(10000, 10000, kGeneral, 4, *this);
    m_GeneralActions.m_Flag = 0;
    m_AttackActions.Build(0, 0, kAttack, 2, *this);
    m_AttackActions.m_Flag = 0;
    // The global list is published last, once its entries have been filled in.
    g_pFoodSourceList = &m_FoodSourceList;
}

// The global pointer is cleared only if it still refers to this object's list; a database
// constructed later may have put its own there, and that one must survive.
pwdDesignDataBase::~pwdDesignDataBase()
{
    if (g_pFoodSourceList == &m_FoodSourceList)
        g_pFoodSourceList = nullptr;
}

void pwdDesignDataBase::LoadWalls(const char* folder) { LoadKind(folder, "walllist.ini", ".bwi", m_Walls); }

void pwdDesignDataBase::LoadActions(const char* folder)
{
    krStringList names;
    LoadKind(folder, "actionlist.ini", ".bai", m_Actions, names);
    // The count is reset before the resize, so if the resize fails FindAction finds nothing rather
    // than reading old entries.
    m_ActionNameCount = 0;
    if (!m_ActionNames.Resize(m_Actions.size()))
        return;
    for (int i = 0; i < m_Actions.size() && i < names.size(); ++i)
        AddActionName(names[i], &m_Actions[i]);
}

// A name that is already present, compared without case, is redirected to the newer record. A list
// with "Sleep" and then "sleep" therefore gives one entry that points to the second record, and
// m_ActionNameCount ends below the array's size.
void pwdDesignDataBase::AddActionName(const krString& name, pwdActionRecord* action)
{
    for (int i = 0; i < m_ActionNameCount; ++i) {
        if (m_ActionNames[i].m_Name.IsEqualNoCase(name.GetText())) {
            m_ActionNames[i].m_pAction = action;
            return;
        }
    }
    if (m_ActionNameCount >= m_ActionNames.size())
        return;
    m_ActionNames[m_ActionNameCount].m_Name.AssignString(name);
    m_ActionNames[m_ActionNameCount].m_pAction = action;
    ++m_ActionNameCount;
}

pwdActionRecord* pwdDesignDataBase::FindAction(const char* name) const
{
    // Only the first m_ActionNameCount entries are in use; duplicates in the list leave unused
    // slots behind them.
    for (int i = 0; i < m_ActionNameCount; ++i)
        if (m_ActionNames[i].m_Name.IsEqualNoCase(name))
            return m_ActionNames[i].m_pAction;
    return nullptr;
}

void pwdDesignDataBase::LoadFeatures(const char* folder)
{
    LoadKind(folder, "featurelist.ini", ".bfi", m_Features);
    for (pwdFeatureRecord& feature : m_Features) {
        // Build gets the database itself, whose action names must be in place by now. Every
        // feature then starts as available until the setters or a save say otherwise.
        feature.m_ActionSet.Build(feature.m_ActionValueA, feature.m_ActionValueB, feature.m_ActionNames, *this);
        feature.m_Available = 1;
    }
}

// Reads the building records without needing a database object. It does not set m_Available;
// LoadBuildings does that afterwards.
void pwdReadBuildingRecords(const char* folder, pwdArray<pwdBuildingRecord>& records)
{
    LoadKind(folder, "buildinglist.ini", ".bbi", records);
}

void pwdDesignDataBase::LoadBuildings(const char* folder)
{
    pwdReadBuildingRecords(folder, m_Buildings);
    for (pwdBuildingRecord& building : m_Buildings)
        building.m_Available = 1;
}

void pwdDesignDataBase::LoadObjects(const char* folder)
{
    // LoadKind has to finish first: it puts the bare list name into m_Name, and the loop below
    // builds the path from it.
    LoadKind(folder, "objectlist.ini", ".blf", m_Objects);
    // A landscape object keeps the full path of its record file.
    for (pwdLandscapeObjectRecord& object : m_Objects)
        object.m_Name = JoinPath(folder, object.m_Name.GetText(), ".blf");
}

void pwdDesignDataBase::LoadVisitors(const char* folder)
{
    const krString path = JoinPath(folder, "visitorlist.ini", "");
    krStringList lines;
    if (!pwdReadListFile(path.GetText(), lines)) {
        krREPORT(krERR_WARNING, "can't read the design list %s", path.GetText());
        return;
    }
    std::int32_t types = 0;
    if (lines.empty() || !pwdParseListCount(lines[0], path.GetText(), types) || !m_VisitorTypes.Resize(types))
        return;
    // Index of the next unread line; it moves past each count line and each name, so the types
    // must be read in order.
    int line = 1;
    for (int t = 0; t < types; ++t) {
        std::int32_t count = 0;
        // Without a valid count the start of the next type cannot be found, so loading stops here
        // and the remaining types stay without appearances.
        if (line >= lines.size() || !pwdParseListCount(lines[line], path.GetText(), count)) {
            krREPORT(krERR_WARNING, "%s: visitor type %d has no appearance count", path.GetText(), t);
            return;
        }
        ++line;
        // The count line is already passed, so size - line is what can still be names. Clamping to
        // it keeps lines[line] in range; a following type then finds no line left and is reported.
        if (count > lines.size() - line) {
            krREPORT(krERR_WARNING, "%s: visitor type %d announces %d appearances but names %d", path.GetText(), t,
                     count, lines.size() - line);
            count = lines.size() - line;
        }
        pwdArray<pwdVisitorRecord>& appearances = m_VisitorTypes[t].m_Appearances;
        if (!appearances.Resize(count))
            return;
        for (int a = 0; a < count; ++a, ++line) {
            appearances[a].m_Name.AssignString(lines[line]);
            ReadRecordFile(JoinPath(folder, lines[line].GetText(), ".bvi"), appearances[a]);
        }
    }
}

void pwdDesignDataBase::LoadFoodSources(const char* folder)
{
    LoadKind(folder, "foodsourcelist.ini", ".bsi", m_FoodSources);
    if (!m_FoodSourceList.Resize(m_FoodSources.size()))
        return;
    for (int i = 0; i < m_FoodSources.size(); ++i) {
        pwdFoodSourceRecord& food = m_FoodSources[i];
        food.m_Available = 1;
        // Every feature with this food key is pointed at the record. If two foods share a key the
        // later one overwrites the link, which agrees with FindFoodSource.
        for (pwdFeatureRecord& feature : m_Features)
            if (feature.m_Data.m_FoodKey == food.m_Data.m_Key)
                feature.m_pFoodSource = &food;
        m_FoodSourceList[i] = &food;
    }
}

void pwdDesignDataBase::LoadEmployees(const char* folder) { LoadKind(folder, "employeelist.ini", ".bei", m_Employees); }

void pwdDesignDataBase::LoadAnimals(const char* folder) { LoadKind(folder, "animallist.ini", ".bni", m_Animals); }

// Unlike the other loaders, this one takes the path of the file itself, not a folder.
void pwdDesignDataBase::LoadGeneral(const char* path)
{
    pwdArray<std::uint8_t> buffer;
    if (!pwdLoadWholeFile(path, buffer)) {
        krREPORT(krERR_WARNING, "can't open the general parameters %s", path);
        return;
    }
    krBinaryReader reader(buffer.begin(), static_cast<std::size_t>(buffer.size()), path);
    if (m_General.Read(reader) && !reader.IsAtEnd())
        krREPORT(krERR_WARNING, "%s: %zu bytes after the parameters", path, reader.GetRemaining());
}

// The scan runs to the end without stopping, so the last match wins; with no match the result is
// null.
pwdFoodSourceRecord* pwdDesignDataBase::FindFoodSource(std::int32_t key) const
{
    pwdFoodSourceRecord* found = nullptr;
    for (pwdFoodSourceRecord* food : m_FoodSourceList)
        if (food->m_Data.m_Key == key)
            found = food;
    return found;
}

// Keys are compared by address, not by content, so a copy of the visitor data finds nothing. A
// null key matches no type.
const pwdVisitorRecord* pwdDesignDataBase::FindVisitorType(const pwdVisitorData* key) const
{
    for (const pwdVisitorType& type : m_VisitorTypes)
        if (type.GetKey() == key && key)
            return &type.m_Appearances[0];
    return nullptr;
}

int pwdDesignDataBase::IndexOfVisitorType(const pwdVisitorData* key) const
{
    for (int i = 0; i < m_VisitorTypes.size(); ++i)
        if (key && m_VisitorTypes[i].GetKey() == key)
            return i;
    // The same 0 stands for the first type, so a caller cannot tell a miss from a match there.
    return 0;
}

// Matches the address of the data part inside the record, so the pointer must come from this
// database and not from a copy. The const_cast only removes the constness that comes from this
// method being const.
pwdBuildingRecord* pwdDesignDataBase::FindBuildingRecord(const pwdBuildingData* data) const
{
    for (const pwdBuildingRecord& building : m_Buildings)
        if (&building.m_Data == data)
            return const_cast<pwdBuildingRecord*>(&building);
    return nullptr;
}

void pwdDesignDataBase::SetAvailableFeatures(const krStringList& names)
{
    for (pwdFeatureRecord& feature : m_Features)
        feature.m_Available = NameInList(feature.m_Name, names) ? 1 : 0;
}

void pwdDesignDataBase::SetAvailableBuildings(const krStringList& names)
{
    for (pwdBuildingRecord& building : m_Buildings)
        building.m_Available = NameInList(building.m_Name, names) ? 1 : 0;
}

void pwdDesignDataBase::SetAvailableFoodSources(const krStringList& names)
{
    for (pwdFoodSourceRecord& food : m_FoodSources)
        food.m_Available = NameInList(food.m_Name, names) ? 1 : 0;
}

// The parameter is really a pointer, so the compiler does not check its length; the caller must
// supply pwdSELLING_FLAG_COUNT bytes.
void pwdDesignDataBase::SetSellingFlags(const std::uint8_t flags[pwdSELLING_FLAG_COUNT])
{
    for (int i = 0; i < pwdSELLING_FLAG_COUNT; ++i)
        m_SellingFlags[i] = flags[i];
}

void pwdDesignDataBase::SetAllAvailable(std::uint8_t value)
{
    for (pwdFeatureRecord& feature : m_Features)
        feature.m_Available = value;
    for (pwdBuildingRecord& building : m_Buildings)
        building.m_Available = value;
    for (pwdFoodSourceRecord& food : m_FoodSources)
        food.m_Available = value;
    for (std::uint8_t& flag : m_SellingFlags)
        flag = 1;
}

bool pwdDesignDataBase::SaveAvailability(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    // The order of features, buildings, food sources and selling flags is the file format, and
    // LoadAvailability must follow it. The first failed write ends the chain.
    return WriteFlags(stream, m_Features) && WriteFlags(stream, m_Buildings) && WriteFlags(stream, m_FoodSources) &&
           WriteInt32(stream, pwdSELLING_FLAG_COUNT) &&
           stream.Write(m_SellingFlags, 1, pwdSELLING_FLAG_COUNT) == pwdSELLING_FLAG_COUNT;
}

// The version decides what is read: 13 reads nothing and succeeds, 40 reads three lists with the
// food in its former order, 52 adds the selling flags, and 55 takes the food by place. On failure,
// lists read before the fault have already been applied.
bool pwdDesignDataBase::LoadAvailability(krStream& stream, std::int32_t version, bool worldFile)
{
    if (worldFile || version < pwdSAVE_AVAILABILITY)
        return true;
    if (!LoadFlags(stream, m_Features, "feature") || !LoadFlags(stream, m_Buildings, "building") ||
        !(version < pwdSAVE_FOOD_ORDER ? LoadFormerFoodFlags(stream, m_FoodSources)
                                       : LoadFlags(stream, m_FoodSources, "food source")))
        return false;
    // Such a save has no selling flags in the stream, so reading on would consume whatever
    // follows; all of them are set to 1 instead.
    if (version < pwdSAVE_SELLING_FLAGS) {
        for (std::uint8_t& flag : m_SellingFlags)
            flag = 1;
        return true;
    }
    pwdArray<std::uint8_t> flags;
    if (!ReadSavedFlags(stream, pwdSELLING_FLAG_COUNT, flags, "selling"))
        return false;
    // The reader keeps at most the capacity asked; the bound says so to the
    // optimiser too, which otherwise warns of a write past the array.
    const int kept = flags.size() < pwdSELLING_FLAG_COUNT ? flags.size() : pwdSELLING_FLAG_COUNT;
    for (int i = 0; i < kept; ++i)
        m_SellingFlags[i] = flags[i];
    return true;
}
