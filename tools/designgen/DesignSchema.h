// Field layouts of the design record files, in file order, as the design
// data generator writes them. Each record kind is a list of named fields;
// the source texts give the fields by these names.
#pragma once
#include <string>
#include <vector>

enum class FieldType {
    Int32,
    UInt32,
    Float32,
    Byte,
    String,
    Text20,         // 20 bytes of text, zero-padded
    IntList,        // int32 count, then count int32
    ByteList,       // int32 count, then count bytes
    TripleList,     // int32 count, then count x 3 int32 ("1 2 3, 4 5 6")
    PairList,       // int32 count, then count x 2 int32 ("1 2, 3 4")
    StringList,     // int32 count, then count strings ("a" "b")
    StringListList, // int32 count, then count string lists ("a" "b" | "c")
    Steps           // int32 count, then the action steps (the source's "Step" blocks)
};

struct Field {
    std::string name;
    FieldType type;
    // Written only when the named field (an Int32) is above 1 as unsigned.
    std::string onlyWhenAbove1;
};

struct RecordKind {
    std::string source;    // source text file under the source folder
    std::string folder;    // folder under the design folder
    std::string listFile;  // list file name ("" for the general parameters)
    std::string extension; // record file extension
    std::string title;     // first comment line of the list file
    std::vector<Field> fields;
    bool grouped = false; // visitors: records grouped into types by "Type"
    bool single = false;  // the general parameters: one file, no list
};

// Every kind the generator writes, in the order of the design paths.
const std::vector<RecordKind>& GetRecordKinds();
// The fields of one action step.
const std::vector<Field>& GetStepFields();
