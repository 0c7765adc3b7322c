/*
 * Builds the tables that decide which fields each kind of design record has, in what order and in
 * what encoding. One function per kind chains calls on a Builder and hands back its field list;
 * GetRecordKinds sets these lists beside the source text, folder, list file and extension of the
 * kind, and GetStepFields serves the layout nested inside actions. The order of the calls is the
 * byte order of the record, so moving a call changes the format, while renaming a field changes
 * what the source texts must say.
 */
#include "DesignSchema.h"

namespace {

using F = FieldType;

// Gathers a field list in call order. Each method returns the builder itself, so chained calls
// append from left to right. Names must stay unique within one list: values are looked up by name,
// and two fields of the same name would both be written with the one value.
struct Builder {
    std::vector<Field> fields;

    // cond names the Int32 field of the same list that decides whether this one is stored; left
    // empty, the field is stored unconditionally.
    Builder& Add(const std::string& name, F type, const std::string& cond = "")
    {
        fields.push_back({name, type, cond});
        return *this;
    }
    // name1 .. nameN
    Builder& Run(const std::string& name, int first, int last, F type, const std::string& cond = "")
    {
        // Both ends are included: Run("Value", 5, 8, ...) adds Value5, Value6, Value7 and Value8.
        for (int i = first; i <= last; ++i)
            Add(name + std::to_string(i), type, cond);
        return *this;
    }
    // a1, b1, a2, b2, ... (names stored in pairs)
    Builder& Pairs(const std::string& a, const std::string& b, int n)
    {
        // The two names alternate instead of forming two blocks, so n = 5 adds ten strings: A1,
        // B1, A2, B2 and so on up to A5, B5.
        for (int i = 1; i <= n; ++i)
            Add(a + std::to_string(i), F::String).Add(b + std::to_string(i), F::String);
        return *this;
    }
};

std::vector<Field> Walls()
{
    Builder b;
    b.Add("SectionLength", F::Int32).Add("Value2", F::Int32).Add("Strength", F::Int32).Add("Value4", F::Int32);
    // Fields are packed without padding: the five Int32 fill bytes 0 to 19, Flag is byte 20, and
    // GfxValue1 starts at byte 21.
    b.Add("Price", F::Int32).Add("Flag", F::Byte);
    b.Run("GfxValue", 1, 7, F::Int32).Run("GfxNameA", 1, 3, F::String).Run("GfxNameB", 1, 4, F::String);
    b.Add("GfxValue8", F::Int32).Run("GfxNameC", 1, 2, F::String);
    return b.fields;
}

std::vector<Field> Actions()
{
    Builder b;
    // ShortName takes 20 bytes whatever its text, so Value1 starts at byte 20, SetFlag is byte 32
    // and Value4 starts at byte 33.
    b.Add("ShortName", F::Text20).Run("Value", 1, 3, F::Int32).Add("SetFlag", F::Byte).Add("Value4", F::Int32);
    b.Add("Flag3", F::Byte).Run("Value", 5, 8, F::Int32).Run("Extra", 1, 8, F::Int32).Add("Flag2", F::Byte);
    b.Add("ListA", F::TripleList).Add("ListB", F::TripleList).Add("ListC", F::PairList).Add("ListD", F::PairList);
    // ParseSource accepts "Step" lines for a kind whose list has a field named exactly "Steps", so
    // this name can't be changed here alone. As the last field, it puts the steps after the rest
    // of the action.
    b.Add("Value9", F::Int32).Add("Steps", F::Steps);
    return b.fields;
}

// Layout of one step inside an action. Some names, such as Value1, also occur in Actions(); the
// parser tells them apart by whether a "Step" line came before. A field of type Steps must not be
// added here, since steps are written without steps of their own.
std::vector<Field> Steps()
{
    Builder b;
    b.Add("Value1", F::Int32).Add("Values", F::IntList).Add("Value2", F::Int32).Add("Name", F::String);
    b.Add("Items", F::TripleList).Add("Value3", F::Int32).Add("Value4", F::Int32).Run("Value", 5, 9, F::Int32);
    b.Add("Value10", F::Int32).Add("Value11", F::Int32);
    return b.fields;
}

std::vector<Field> Features()
{
    Builder b;
    b.Add("Width", F::Int32).Add("Depth", F::Int32).Add("Value3", F::Int32).Add("CageSizeClass", F::Int32);
    b.Add("Destructible", F::Byte).Add("HitPoints", F::Int32).Add("Armour", F::Int32).Add("Price", F::Int32);
    b.Add("WaypointTeam", F::Int32).Add("CellShape", F::Int32).Add("Value11", F::Int32).Add("SingleUse", F::Int32);
    b.Add("Kind", F::String).Add("JudgeParam", F::Int32).Add("JudgeKinds", F::ByteList).Add("FoodKey", F::Int32);
    b.Add("ActionValueA", F::Int32).Add("ActionValueB", F::Int32).Add("Actions", F::StringList);
    b.Run("GfxValue", 1, 3, F::Int32).Run("GfxNameA", 1, 8, F::String).Add("GfxName9", F::String);
    b.Add("GfxValue4", F::Int32).Run("GfxNameB", 1, 7, F::String).Run("GfxValue", 5, 7, F::Int32);
    b.Add("GfxName10", F::String).Add("GfxNameLists", F::StringListList).Add("GfxValues", F::IntList);
    // SoundValue2 is stored ahead of SoundValue1. The numbers in names are labels, not positions,
    // so sorting such fields would break the format.
    b.Run("SoundName", 1, 3, F::String).Add("SoundValue2", F::Int32).Add("SoundValue1", F::Int32);
    b.Add("Value49", F::Int32).Run("Name", 1, 2, F::String).Add("Flag52", F::Byte);
    return b.fields;
}

std::vector<Field> Buildings()
{
    Builder b;
    b.Add("Width", F::Int32).Add("Depth", F::Int32).Add("Value3", F::Int32).Add("Flag", F::Byte);
    b.Add("Condition", F::Int32).Add("Value6", F::Int32).Add("Price", F::Int32).Add("AdmissionPrice", F::Int32);
    b.Add("RunningCost", F::Int32).Add("ConstructionTime", F::Float32).Add("Value11", F::Float32);
    b.Add("OccupantCapacity", F::Int32).Add("StaffCapacity", F::Int32).Add("Category", F::Int32);
    b.Add("Cute", F::Float32).Add("Danger", F::Float32).Add("Spectacular", F::Float32);
    b.Add("Conventional", F::Float32).Add("Taming", F::Float32).Add("FunDivisor", F::Float32);
    b.Add("Value21", F::Int32).Add("RestValue", F::Int32).Add("FoodValue", F::Int32);
    b.Add("Access1X", F::Float32).Add("Access1Y", F::Float32).Add("Access2X", F::Float32).Add("Access2Y", F::Float32);
    b.Add("Value28", F::Int32);
    b.Run("GfxValue", 1, 3, F::Int32).Run("GfxNameA", 1, 4, F::String).Run("GfxNameB", 1, 4, F::String);
    b.Run("GfxNameC", 1, 2, F::String).Add("GfxValue4", F::Int32).Run("GfxNameD", 1, 2, F::String);
    b.Add("GfxValue5", F::Int32).Add("GfxFlag1", F::Byte).Run("GfxNameE", 1, 3, F::String);
    b.Add("GfxFlag2", F::Byte).Add("GfxNameF", F::String);
    b.Add("SoundName", F::String).Add("SoundValue2", F::Int32).Add("SoundValue1", F::Int32);
    b.Add("Value55", F::Int32).Run("Name", 1, 7, F::String).Add("NameG", F::String);
    return b.fields;
}

std::vector<Field> Objects()
{
    Builder b;
    b.Run("Value", 1, 4, F::Int32).Run("Name", 1, 3, F::String);
    return b.fields;
}

std::vector<Field> Visitors()
{
    Builder b;
    // No field here may be called "Type": for this grouped kind the parser takes that key as the
    // visitor type and never looks it up in the list.
    b.Add("Unused", F::Int32).Run("Value", 1, 4, F::Int32).Add("Value6", F::Int32).Add("Value5", F::Int32);
    b.Add("Cute", F::Float32).Add("Danger", F::Float32).Add("Spectacular", F::Float32);
    b.Add("Conventional", F::Float32).Add("Taming", F::Float32);
    b.Add("Value7", F::Int32).Add("PriceFactor", F::Float32).Run("Value", 9, 15, F::Int32);
    b.Run("GfxValue", 1, 3, F::Int32).Pairs("GfxNameA", "GfxNameB", 13).Add("GfxNameC", F::String);
    b.Add("GfxNameD", F::String).Add("GfxValues", F::IntList);
    b.Run("SoundValue", 1, 6, F::Int32).Run("SoundName", 1, 3, F::String);
    return b.fields;
}

std::vector<Field> Employees()
{
    Builder b;
    // The numbers here count places, with StaffKind in place 1 and Salary in place 9, except that
    // Value8 is stored ahead of Value7.
    b.Add("StaffKind", F::Int32).Run("Value", 2, 6, F::Int32).Add("Value8", F::Int32).Add("Value7", F::Int32);
    b.Add("Salary", F::Int32).Run("Value", 10, 12, F::Int32);
    b.Run("GfxValue", 1, 3, F::Int32).Pairs("GfxNameA", "GfxNameB", 5).Add("GfxNameC", F::String);
    b.Add("GfxNameD", F::String).Add("GfxValues", F::IntList);
    b.Run("SoundName", 1, 2, F::String).Run("SoundValue", 1, 2, F::Int32);
    b.Add("ActivityTools", F::IntList).Add("ToolNames", F::StringList).Add("ToolFolders", F::StringList);
    return b.fields;
}

std::vector<Field> FoodSources()
{
    Builder b;
    b.Add("MaxQuantity", F::Float32).Add("Nutrition", F::Float32).Add("Price", F::UInt32).Add("Key", F::Int32);
    b.Add("Value5", F::Int32).Add("Value6", F::Int32).Add("Flag", F::Byte).Add("Value8", F::Int32);
    // Name4 to Name6 are in the file only when Value8, read as unsigned, is above 1. With Value8 =
    // 2 twelve names follow one another; with 0, 1 or no Value8 at all there are nine, and Name7
    // comes right after Name3. A value of -1 counts as 4294967295 and so stores them.
    b.Run("Name", 1, 3, F::String).Run("Name", 4, 6, F::String, "Value8").Run("Name", 7, 12, F::String);
    b.Add("Values", F::IntList).Add("Name13", F::String);
    return b.fields;
}

std::vector<Field> Animals()
{
    Builder b;
    b.Run("Value", 1, 5, F::Int32).Add("Counter2Start", F::Int32).Add("Nutrition", F::Float32);
    b.Add("Key", F::Int32).Add("MeatAmount", F::Float32);
    b.Run("GfxValue", 1, 3, F::Int32).Pairs("GfxNameA", "GfxNameB", 5).Add("GfxNameC", F::String);
    b.Add("GfxValues", F::IntList);
    return b.fields;
}

std::vector<Field> General()
{
    Builder b;
    b.Add("RunDuration", F::Float32).Add("AnnouncementLead", F::Float32).Add("VictoryDuration", F::Float32);
    b.Add("InterestFading", F::Float32).Add("Name", F::String).Run("CrowdSound", 1, 4, F::String);
    b.Add("Value6", F::Int32).Add("Value5", F::Int32).Add("TimeScale", F::Float32).Add("Value8", F::Int32);
    b.Add("Value9", F::Int32);
    // Row and column are joined without a separator: the loop adds Table11 to Table14, then
    // Table21 to Table24, up to Table44, sixteen floats row by row.
    for (int row = 1; row <= 4; ++row)
        b.Run("Table" + std::to_string(row), 1, 4, F::Float32);
    b.Run("Further", 1, 4, F::Int32);
    b.Add("WeightMood", F::Float32).Add("WeightNeed1", F::Float32).Add("WeightNeed2", F::Float32);
    b.Add("WeightPrice", F::Float32).Add("WeightDistance", F::Float32).Add("RandomBase", F::Float32);
    b.Add("RandomTop", F::Float32);
    return b.fields;
}

} // namespace

// The table is built on the first call and lives until the process ends, so references and Field
// pointers into it stay valid for the callers.
const std::vector<RecordKind>& GetRecordKinds()
{
    // The trailing flags follow the member order of RecordKind: the one true of the visitors sets
    // grouped, while the general parameters pass false, true to set single and leave the list name
    // empty because no list is written for them.
    static const std::vector<RecordKind> kinds = {
        {"walls.txt", "attractions/walls", "walllist.ini", ".bwi", "Walls of shows and fences", Walls()},
        {"actions.txt", "attractions/actions", "actionlist.ini", ".bai", "Dinosaur actions", Actions()},
        {"features.txt", "attractions/features", "featurelist.ini", ".bfi", "Features of shows and fences", Features()},
        {"buildings.txt", "buildings", "buildinglist.ini", ".bbi", "Buildings", Buildings()},
        {"objects.txt", "landscape/objects", "objectlist.ini", ".blf", "Landscape objects", Objects()},
        {"visitors.txt", "visitors", "visitorlist.ini", ".bvi", "Visitor types and their appearances", Visitors(),
         true},
        {"employees.txt", "employees", "employeelist.ini", ".bei", "Employees", Employees()},
        {"foodsources.txt", "foodsource", "foodsourcelist.ini", ".bsi", "Food sources", FoodSources()},
        {"animals.txt", "animal", "animallist.ini", ".bni", "Live bait animals", Animals()},
        {"generalparams.txt", "generalparams", "", ".bgd", "General parameters", General(), false, true},
    };
    return kinds;
}

// Kept apart from GetRecordKinds because a step has no file, folder or list of its own; both the
// parser and the writer ask for this list when they deal with a step.
const std::vector<Field>& GetStepFields()
{
    static const std::vector<Field> fields = Steps();
    return fields;
}
