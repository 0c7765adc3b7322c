/*
 * Supplies the default behaviour of a world object and the text machinery that derived classes
 * share. LoadTxt reads a file and RunCommands cuts it into lines, each of which goes to the
 * virtual DoInstruction, so commands of derived classes are reached from here. The text-form
 * helpers work on a position owned by the caller and move it past what they have read.
 */
#include "krResident/src/rsResident.h"

#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "krResident/src/rsResidentID.h"
#include "krResident/src/wdCommandText.h"
#include "krResident/src/wdNameCtrl.h"
#include "krResident/src/wdSelectCtrl.h"

rsResident::~rsResident() = default;

std::int32_t rsResident::GetID() const { return m_ID; }

void rsResident::SetID(std::int32_t id) { m_ID = id; }

bool rsResident::Unregister()
{
    if (g_pNameCtrl)
        g_pNameCtrl->RemoveName(rsResidentID(m_ID));
    // With a selection present, the OnUnselect call is left to Unselect. Without one nobody else
    // would make it, so it is made here.
    if (g_pSelectCtrl)
        g_pSelectCtrl->Unselect(rsResidentID(m_ID));
    else
        OnUnselect();
    return true;
}

bool rsResident::DoInstruction(const krStringList&) { return false; }

bool rsResident::LoadTxt(const krString& fileName)
{
    krString text;
    if (!LoadTxtFile(text, fileName)) {
        krREPORT(krERR_FAILED, "Can't read %s", fileName.GetText());
        return false;
    }
    RunCommands(text);
    return true;
}

void rsResident::RunCommands(const krString& source)
{
    // Prepare works on the text in place, so it gets a copy and the caller's string stays as it
    // was.
    krString text(source);
    wdCommandText::Prepare(text);
    krStringList words;
    int position = 0;
    // The answers are not looked at: a line nobody understands is passed.
    while (wdCommandText::NextLine(text, position, words))
        DoInstruction(words);
}

void rsResident::ClearInstruction(krStringList& words) { words.clear(); }

bool rsResident::Write(krStream&) { return false; }

bool rsResident::Read(krStream&) { return false; }

void rsResident::WriteTxt(krString&) {}

bool rsResident::ReadTxt(const krString&, int&) { return false; }

void rsResident::OnSelect() {}

void rsResident::OnUnselect() {}

bool rsResident::IsMovable() const { return false; }

bool rsResident::HasLink() const { return false; }

// The trailing blank keeps the version apart from the number that may follow it.
void rsResident::WriteTxtVersion(krString& text) { text.AppendText("0 "); }

bool rsResident::ReadTxtVersion(const krString& text, int& position, const char* className)
{
    std::int32_t version = -1;
    // A lone '-' passes the number scan as 0: the last character read must
    // be a digit.
    const bool read = krString::ReadInt(version, text, position);
    // The read flag is tested first, so the character before position is looked at only after a
    // number was scanned. For "0 7" that character is '0' and passes; for "-" it is '-', which
    // lies below '0', and the text is refused.
    if (!read || version != 0 || text[position - 1] < '0' || text[position - 1] > '9') {
        ReportBadTxt(className);
        return false;
    }
    return true;
}

void rsResident::ReportBadTxt(const char* className) { krREPORT(rsERR_BAD_DATA, "Bad data in %s::ReadTxt", className); }

void rsResident::WriteTxtName(krString& text, const krString& name)
{
    text.AppendChar('"');
    text.Append(name);
    text.AppendChar('"');
}

bool rsResident::ReadTxtName(const krString& text, int& position, krString& name)
{
    // Scans with a copy, so each refusal leaves the caller's position where it was. For a blank
    // followed by "box" in quotes, p stops at 1, close is 5, the name takes characters 2 to 4 and
    // position becomes 6.
    int p = position;
    if (!text.SkipSpaces(p) || text[p] != '"')
        return false;
    // The first quote after the opening one ends the name; no escape is recognised.
    const int close = text.Find('"', p + 1);
    if (close < 0)
        return false;
    if (!name.AssignRange(text, p + 1, close))
        return false;
    position = close + 1;
    return true;
}
