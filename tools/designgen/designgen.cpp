// designgen: writes the game's design data (the binary record files and the
// list files under data/design/) from the readable source texts in
// tools/designgen/source/.
//
//   designgen [source-folder] [design-folder]
//
// defaults: tools/designgen/source and data/design (run from the repository
// root). A source text holds records: a line "[Name]" starts one, and lines
// "Key = value" give its fields by the names of DesignSchema.cpp; fields
// left out are written as 0, an empty text or an empty list. "//" starts a
// comment. Visitor appearances carry "Type = n" (their visitor type, 0 on);
// in actions a line "Step" starts a step, whose fields follow it.
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "DesignSchema.h"

#include "../ToolArgs.h"
#include "../ToolFile.h"

namespace {

namespace fs = std::filesystem;

// The fields of one record or one step as trimmed source text, not yet parsed, keyed by field
// name. Both maps are filled together, so a name found in fields also has its line number in
// lines, which lets errors found while writing still point into the source.
struct Values {
    std::map<std::string, std::string> fields;
    std::map<std::string, int> lines;
};

// One "[Name]" block of a source text. The name becomes the file name of the record and its entry
// in the list file.
struct Record {
    std::string name;
    int line = 0;
    // -1 means that no "Type" line was given; Generate refuses that for grouped kinds, and the
    // other kinds ignore it.
    int type = -1;
    Values values;
    // In source order, one entry per "Step" line; stays empty for kinds without a Steps field.
    std::vector<Values> steps;
};

// The source text that Error names in its messages; it has to be set before Error is called.
std::string g_File;
// Set by the first failure and never cleared, so it covers the whole run: it decides the exit code
// and also stops later kinds from being written.
bool g_Failed = false;

// Reports and returns instead of ending the run, so that one run can list several mistakes; the
// caller decides whether to skip the line or give up.
void Error(int line, const std::string& text)
{
    std::fprintf(stderr, "%s:%d: %s\n", g_File.c_str(), line, text.c_str());
    g_Failed = true;
}

std::string Trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    // Text of nothing but blanks ends here; without this test substr would be called with npos and
    // throw.
    if (b == std::string::npos)
        return "";
    const auto e = s.find_last_not_of(" \t\r\n");
    return s.substr(b, e - b + 1);
}

// Drops a "//" comment that stands outside double quotes.
std::string StripComment(const std::string& s)
{
    bool quoted = false;
    // Comparing i + 1 with the size keeps the look at the next character inside the text, and also
    // copes with an empty line, where size() - 1 would wrap around.
    for (std::size_t i = 0; i + 1 < s.size(); ++i) {
        if (s[i] == '"')
            quoted = !quoted;
        else if (!quoted && s[i] == '/' && s[i + 1] == '/')
            return s.substr(0, i);
    }
    return s;
}

// Null when the name is unknown. The match is exact, including case, and the pointer leads into
// the given vector, so it lasts as long as that does.
const Field* FindField(const std::vector<Field>& fields, const std::string& name)
{
    for (const Field& f : fields)
        if (f.name == name)
            return &f;
    return nullptr;
}

// Reads a source text line by line into records. A header opens a record, a "Step" line opens a
// step in it, and a "Key = value" line goes to the step if one is open, otherwise to the record.
// Values are stored as text here and checked against their types later, in PutField.
bool ParseSource(const std::string& path, const RecordKind& kind, std::vector<Record>& records)
{
    std::ifstream in(path);
    if (!in) {
        std::fprintf(stderr, "designgen: can't read %s\n", path.c_str());
        g_Failed = true;
        return false;
    }
    g_File = path;
    std::string raw;
    int line = 0;
    bool inStep = false;
    while (std::getline(in, raw)) {
        ++line;
        // The comment goes first, so that blanks standing before it are trimmed too. Trim also
        // removes the carriage return that a file with CRLF line ends may leave.
        const std::string text = Trim(StripComment(raw));
        if (text.empty())
            continue;
        if (text.front() == '[') {
            // The shortest header allowed is three characters long, such as "[a]"; "[]" is refused
            // because the name would be empty.
            if (text.back() != ']' || text.size() < 3) {
                Error(line, "bad record header");
                continue;
            }
            records.push_back({});
            records.back().name = Trim(text.substr(1, text.size() - 2));
            records.back().line = line;
            // A new record starts outside any step, or its first fields would be looked up in the
            // step layout.
            inStep = false;
            continue;
        }
        if (records.empty()) {
            Error(line, "a field before the first record");
            continue;
        }
        // The reference is good for this one line of text: a later header may make the vector grow
        // and move its records.
        Record& record = records.back();
        if (text == "Step") {
            if (!FindField(kind.fields, "Steps")) {
                Error(line, "this kind has no steps");
                continue;
            }
            record.steps.push_back({});
            // Stays set until the next header, so a record's own fields have to stand before its
            // first "Step" line.
            inStep = true;
            continue;
        }
        // The first '=' splits the line, so a value may itself contain one: "Name = a=b" gives the
        // key "Name" and the value "a=b".
        const auto eq = text.find('=');
        if (eq == std::string::npos) {
            Error(line, "expected Key = value");
            continue;
        }
        const std::string key = Trim(text.substr(0, eq));
        const std::string value = Trim(text.substr(eq + 1));
        // "Type" steers the grouping in the list file and isn't stored in the record, so it is
        // taken out before the lookup, which would report it as unknown.
        if (kind.grouped && key == "Type" && !inStep) {
            record.type = std::atoi(value.c_str());
            continue;
        }
        const std::vector<Field>& fields = inStep ? GetStepFields() : kind.fields;
        const Field* field = FindField(fields, key);
        // "Steps" can't be given as a key, although it is in the list: its content comes from the
        // "Step" lines.
        if (!field || field->type == FieldType::Steps) {
            Error(line, "unknown field \"" + key + "\"");
            continue;
        }
        Values& target = inStep ? record.steps.back() : record.values;
        if (target.fields.count(key))
            Error(line, "field \"" + key + "\" given twice");
        target.fields[key] = value;
        target.lines[key] = line;
    }
    // Also false when an earlier kind failed, since the flag covers the run. The text has still
    // been read to its end, so its own mistakes are reported.
    return !g_Failed;
}

// ---- encoding ----------------------------------------------------------

void PutU32(std::string& out, std::uint32_t v)
{
    // Lowest byte first, whatever the byte order of the machine: 0x01020304 is written as 04 03 02
    // 01.
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// Takes a whole number from lo to hi, both included. Empty text, trailing characters and overflow
// are refused, and out is then left as it was, which WriteFields relies on for its default of 0.
bool ParseInt(const std::string& text, std::int64_t lo, std::int64_t hi, std::int64_t& out)
{
    if (text.empty())
        return false;
    // strtoll sets errno on overflow but doesn't clear it on success, so an old error would
    // otherwise be taken for a new one.
    errno = 0;
    char* end = nullptr;
    // Base 0 lets the prefix choose the base: "0x10" is 16, but "010" is octal and gives 8.
    const long long v = std::strtoll(text.c_str(), &end, 0);
    if (errno || *end || v < lo || v > hi)
        return false;
    out = v;
    return true;
}

std::vector<std::string> Words(const std::string& text)
{
    std::vector<std::string> words;
    std::istringstream in(text);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Quoted texts or bare words.
bool Strings(const std::string& text, std::vector<std::string>& out)
{
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] == ' ' || text[i] == '\t') {
            ++i;
        } else if (text[i] == '"') {
            const auto close = text.find('"', i + 1);
            if (close == std::string::npos)
                return false;
            // The text between the quotes is taken as it is, so it may hold blanks or be empty: ""
            // adds an empty string to the list, which a bare word can't do.
            out.push_back(text.substr(i + 1, close - i - 1));
            i = close + 1;
        } else {
            // A bare word ends at the next blank; a quote inside it doesn't count as an opening
            // one.
            auto end = text.find_first_of(" \t", i);
            if (end == std::string::npos)
                end = text.size();
            out.push_back(text.substr(i, end - i));
            i = end;
        }
    }
    return true;
}

// An int32 length and then the bytes, with no terminating zero: "ab" becomes 02 00 00 00 61 62,
// and an empty text is four zero bytes.
void PutString(std::string& out, const std::string& s)
{
    PutU32(out, static_cast<std::uint32_t>(s.size()));
    out += s;
}

// Removes one pair of enclosing quotes. They are optional, but they keep blanks at either end of a
// text that Trim would have removed. The size test keeps a lone quote character from being taken
// for a pair.
std::string Unquote(const std::string& value)
{
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        return value.substr(1, value.size() - 2);
    return value;
}

// Splits at the separator outside double quotes.
std::vector<std::string> SplitOutsideQuotes(const std::string& text, char separator)
{
    // There is one part more than there are separators, so empty text gives one empty part;
    // callers that want an empty list test for that first. Quotes stay in the parts, because
    // Strings still needs them.
    std::vector<std::string> parts;
    std::string part;
    bool quoted = false;
    for (char c : text) {
        if (c == '"')
            quoted = !quoted;
        if (c == separator && !quoted) {
            parts.push_back(Trim(part));
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    parts.push_back(Trim(part));
    return parts;
}

// Writes the number of groups and then their integers, width of them to a group. With width 3, "1
// 2 3, 4 5 6" gives the count 2 and six values, 28 bytes in all. A trailing comma makes an empty
// group, which has the wrong width and is refused.
bool PutIntGroups(std::string& out, const std::string& value, std::size_t width)
{
    if (Trim(value).empty()) {
        PutU32(out, 0);
        return true;
    }
    const std::vector<std::string> groups = SplitOutsideQuotes(value, ',');
    PutU32(out, static_cast<std::uint32_t>(groups.size()));
    for (const std::string& group : groups) {
        const std::vector<std::string> words = Words(group);
        if (words.size() != width)
            return false;
        for (const std::string& w : words) {
            std::int64_t v;
            if (!ParseInt(w, INT32_MIN, INT32_MAX, v))
                return false;
            PutU32(out, static_cast<std::uint32_t>(v));
        }
    }
    return true;
}

// Declared ahead because the two functions call each other: PutField writes a Steps field by
// calling WriteFields for each step. It goes one level deep, since the step layout holds no Steps
// field.
void WriteFields(std::string& out, const std::vector<Field>& fields, const Values& values,
                 const std::vector<Values>* steps);

// Appends one field in its file encoding, or returns false when the text doesn't fit the type; the
// caller reports it. An empty value is valid for each type and gives zero, an empty text or a
// count of 0.
bool PutField(std::string& out, const Field& field, const std::string& value, const std::vector<Values>* steps)
{
    std::int64_t v = 0;
    switch (field.type) {
    case FieldType::Int32:
        if (!value.empty() && !ParseInt(value, INT32_MIN, INT32_MAX, v))
            return false;
        // A negative number keeps its two's complement bits: -1 is written as FF FF FF FF.
        PutU32(out, static_cast<std::uint32_t>(v));
        return true;
    case FieldType::UInt32:
        if (!value.empty() && !ParseInt(value, 0, UINT32_MAX, v))
            return false;
        PutU32(out, static_cast<std::uint32_t>(v));
        return true;
    case FieldType::Byte:
        if (!value.empty() && !ParseInt(value, 0, 255, v))
            return false;
        out.push_back(static_cast<char>(v));
        return true;
    case FieldType::Float32: {
        float f = 0.0f;
        if (!value.empty()) {
            char* end = nullptr;
            f = std::strtof(value.c_str(), &end);
            if (*end)
                return false;
        }
        // The bits of the float go through PutU32 to get the same byte order as the integers: 1.0
        // is 0x3F800000 and is written as 00 00 80 3F.
        std::uint32_t bits;
        std::memcpy(&bits, &f, 4);
        PutU32(out, bits);
        return true;
    }
    case FieldType::String: PutString(out, Unquote(value)); return true;
    case FieldType::Text20: {
        const std::string s = Unquote(value);
        // Exactly 20 bytes are allowed and leave no zero at the end, so the text in the file isn't
        // necessarily terminated.
        if (s.size() > 20)
            return false;
        out += s;
        out.append(20 - s.size(), '\0');
        return true;
    }
    case FieldType::IntList:
    case FieldType::ByteList: {
        const std::vector<std::string> words = Words(value);
        // The count is an int32 for both types and just the elements differ in width: "1 2 3"
        // takes 16 bytes as an IntList and 7 as a ByteList.
        PutU32(out, static_cast<std::uint32_t>(words.size()));
        for (const std::string& w : words) {
            if (field.type == FieldType::ByteList) {
                if (!ParseInt(w, 0, 255, v))
                    return false;
                out.push_back(static_cast<char>(v));
            } else {
                if (!ParseInt(w, INT32_MIN, INT32_MAX, v))
                    return false;
                PutU32(out, static_cast<std::uint32_t>(v));
            }
        }
        return true;
    }
    case FieldType::TripleList: return PutIntGroups(out, value, 3);
    case FieldType::PairList: return PutIntGroups(out, value, 2);
    case FieldType::StringList: {
        std::vector<std::string> names;
        if (!Strings(value, names))
            return false;
        PutU32(out, static_cast<std::uint32_t>(names.size()));
        for (const std::string& n : names)
            PutString(out, n);
        return true;
    }
    case FieldType::StringListList: {
        // Splitting an empty value would give one empty group and so a count of 1; this writes a
        // count of 0 instead.
        if (Trim(value).empty()) {
            PutU32(out, 0);
            return true;
        }
        // The value "a" "b" | "c" is written as 2 groups: the count 2 with a and b, then the count
        // 1 with c.
        const std::vector<std::string> groups = SplitOutsideQuotes(value, '|');
        PutU32(out, static_cast<std::uint32_t>(groups.size()));
        for (const std::string& group : groups) {
            std::vector<std::string> names;
            if (!Strings(group, names))
                return false;
            PutU32(out, static_cast<std::uint32_t>(names.size()));
            for (const std::string& n : names)
                PutString(out, n);
        }
        return true;
    }
    // The value text plays no part here. A null steps pointer counts as no steps.
    case FieldType::Steps:
        PutU32(out, static_cast<std::uint32_t>(steps ? steps->size() : 0));
        if (steps)
            for (const Values& step : *steps)
                WriteFields(out, GetStepFields(), step, nullptr);
        return true;
    }
    return false;
}

void WriteFields(std::string& out, const std::vector<Field>& fields, const Values& values,
                 const std::vector<Values>* steps)
{
    // The layout drives the loop, not the source, so fields may stand in any order in the source
    // text and those left out are still written, as zero or empty.
    for (const Field& field : fields) {
        if (!field.onlyWhenAbove1.empty()) {
            const auto it = values.fields.find(field.onlyWhenAbove1);
            std::int64_t gate = 0;
            if (it != values.fields.end())
                ParseInt(it->second, INT32_MIN, INT32_MAX, gate);
            // Compared as unsigned, so a negative gate stores the field. A gate that is missing or
            // isn't a number stays 0 and leaves it out.
            if (static_cast<std::uint32_t>(gate) <= 1) {
                // A value given for a field that won't be stored is reported instead of being
                // dropped without a word.
                if (values.fields.count(field.name))
                    Error(values.lines.at(field.name),
                          "\"" + field.name + "\" is not stored when " + field.onlyWhenAbove1 + " is 0 or 1");
                continue;
            }
        }
        const auto it = values.fields.find(field.name);
        const std::string value = it == values.fields.end() ? std::string() : it->second;
        if (!PutField(out, field, value, steps))
            Error(values.lines.count(field.name) ? values.lines.at(field.name) : 0,
                  "bad value for \"" + field.name + "\": " + value);
    }
}

// ToolWriteFile has already printed the reason when it returns false, so just the flag is set here
// and no second message is given.
bool WriteFile(const fs::path& path, const std::string& bytes)
{
    if (ToolWriteFile(path, bytes.data(), bytes.size()))
        return true;
    g_Failed = true;
    return false;
}

// Turns one source text into its record files and, unless the kind is single, a list file. When
// parsing returns false nothing is written for the kind, so its earlier output stays in place.
void Generate(const RecordKind& kind, const fs::path& sourceDir, const fs::path& outDir)
{
    std::vector<Record> records;
    if (!ParseSource((sourceDir / kind.source).string(), kind, records))
        return;
    const fs::path folder = outDir / kind.folder;
    std::string list = "// " + kind.title + ". Written by designgen from tools/designgen/source/" + kind.source +
                       ": edit the source and run designgen again.\n";

    if (kind.single) {
        // The file takes its name from the one record, and no list says which file to use, so none
        // or several records can't be accepted.
        if (records.size() != 1) {
            Error(0, "expected exactly one record");
            return;
        }
        std::string bytes;
        WriteFields(bytes, kind.fields, records[0].values, nullptr);
        WriteFile(folder / (records[0].name + kind.extension), bytes);
        return;
    }

    if (kind.grouped) {
        // The number of types seen so far, which is also the next number a record may introduce.
        // The sequence 0, 1, 0, 2 passes and ends with 3; in 0, 2 the second is refused, because 1
        // was never used. That way no type in the list is left without records.
        int types = 0;
        for (const Record& r : records) {
            if (r.type < 0 || r.type > types) {
                Error(r.line, "Type must be given, and types numbered 0, 1, 2... in order of first use");
                return;
            }
            if (r.type == types)
                ++types;
        }
        list += std::to_string(types) + "\n";
        // Each type gets its count and then its names in source order. With A of type 0, B of type
        // 1 and C of type 0, the lines are 2, 2, A, C, 1, B.
        for (int t = 0; t < types; ++t) {
            int count = 0;
            for (const Record& r : records)
                count += r.type == t;
            list += std::to_string(count) + "\n";
            for (const Record& r : records)
                if (r.type == t)
                    list += r.name + "\n";
        }
    } else {
        // Ungrouped lists hold a single count followed by the names in source order.
        list += std::to_string(records.size()) + "\n";
        for (const Record& r : records)
            list += r.name + "\n";
    }
    WriteFile(folder / kind.listFile, list);
    for (const Record& r : records) {
        std::string bytes;
        g_File = (sourceDir / kind.source).string();
        WriteFields(bytes, kind.fields, r.values, &r.steps);
        WriteFile(folder / (r.name + kind.extension), bytes);
    }
}

} // namespace

// Ends with 0 when the whole run succeeded, 1 when anything failed, and with the code of
// ToolCheckArguments when that ends the tool.
int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(argc, argv,
                                           "usage: designgen [source-folder [output-folder]]\n  writes the design "
                                           "records (default tools/designgen/source into data/design)\n",
                                           2);
        end >= 0)
        return end;
    const fs::path sourceDir = argc > 1 ? argv[1] : "tools/designgen/source";
    const fs::path outDir = argc > 2 ? argv[2] : "data/design";
    // A failed kind doesn't end the loop: the texts after it are still parsed, so their mistakes
    // show up in the same run.
    for (const RecordKind& kind : GetRecordKinds())
        Generate(kind, sourceDir, outDir);
    return g_Failed ? 1 : 0;
}
