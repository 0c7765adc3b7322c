// The base of every object that lives in the world: the root and the
// movable residents of the framework, the example residents and the game's
// residents. A resident is known by the integer id the registry gives it and
// is referred to through handles (rsResidentID), never through pointers kept
// across frames. It obeys text commands, runs command files and writes and
// reads a text form of its state.
//
// Text forms. A class's form begins with its version, the digit "0", and a
// blank, then its base class's form, then its own fields separated by
// blanks (a class may start its own fields on a new line). Integers are
// written in decimal, floats with "%f", flags as 1 or 0, other residents as
// their registered name in double quotes. A reader skips white space, reads
// the version as a number and refuses any other version; then it reads its
// base's part and its own fields in the order written. A form that is of
// another version or ends early is reported ("Bad data in <class>::ReadTxt")
// and refused: the reader answers false and keeps its values, so readers
// read into locals and apply them only once the whole form was read.
#pragma once
#include <cstdint>

#include "core/krErrorRegistry.h"
#include "core/krString.h"

class krStream;

// Kind of the bad-data messages of the text readers.
constexpr std::int32_t rsERR_BAD_DATA = krERR_STRING;

class rsResident {
public:
    rsResident() = default;
    virtual ~rsResident();
    rsResident(const rsResident&) = delete;
    rsResident& operator=(const rsResident&) = delete;

    virtual std::int32_t GetClassID() const = 0;
    // The class's name: key of the prototype registry and stem of default
    // names.
    virtual const char* GetClassName() const = 0;
    // A new, unregistered object of the same class.
    virtual rsResident* CreateInstance() const = 0;
    virtual std::int32_t GetID() const;
    // Called once by the registry right after registration.
    virtual void SetID(std::int32_t id);
    // Called by the registry's flush before destruction: removes the name
    // and the selection entry. True when the registry is to delete the
    // object.
    virtual bool Unregister();
    // Executes one command line (word 0 the command); false when no class
    // understood it. Classes hand the lines they do not handle to their base.
    virtual bool DoInstruction(const krStringList& words);
    // Executes every line of a command file; false (reported) when the file
    // cannot be read.
    virtual bool LoadTxt(const krString& fileName);
    virtual void ClearInstruction(krStringList& words);
    // Binary form: none at this level.
    virtual bool Write(krStream& stream);
    virtual bool Read(krStream& stream);
    // Text form: none at this level (see above for the conventions).
    virtual void WriteTxt(krString& text);
    virtual bool ReadTxt(const krString& text, int& position);
    // Called by the selection when the resident enters or leaves it, and
    // OnUnselect also whenever the resident is unregistered.
    virtual void OnSelect();
    virtual void OnUnselect();
    virtual bool IsMovable() const;
    virtual bool HasLink() const;

    // The command lines of a text, run as LoadTxt runs a file's.
    void RunCommands(const krString& text);

protected:
    // Text-form helpers following the conventions above.
    static void WriteTxtVersion(krString& text);
    // Reads the version; anything but 0 (or no number) is reported as bad
    // data of the class and answers false.
    static bool ReadTxtVersion(const krString& text, int& position, const char* className);
    // The bad-data message of a class's reader.
    static void ReportBadTxt(const char* className);
    // A resident's name in double quotes.
    static void WriteTxtName(krString& text, const krString& name);
    // A quoted name as the next thing after white space; false when there
    // is none or it is not closed.
    static bool ReadTxtName(const krString& text, int& position, krString& name);

private:
    // No meaning until the registry sets it.
    std::int32_t m_ID = -1;
};
