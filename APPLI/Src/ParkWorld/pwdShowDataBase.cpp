// The show database: templates read from ".shw" files and kept in saves.
#include "APPLI/Src/ParkWorld/pwdShowDataBase.h"

#include <cstring>
#include <vector>

#include "APPLI/Src/ParkWorld/pwdStreamIO.h"
#include "core/krErrorRegistry.h"
#include "core/krWholeFile.h"
#include "overlay_widget/koOverlayWidgetInternalCtrl.h"

// Ends with a backslash because LoadTemplates joins folder, name and ".shw" with nothing between
// them.
const char* const g_ShowTemplateFolder = "DATA\\design\\scenario\\show\\";

bool pwdSplitShowText(const char* text, std::size_t size, krStringList& lines)
{
    // Emptied before any test, so a refused text leaves no lines of an earlier call behind.
    lines.clear();
    if (size > pwdSHOW_FILE_MAX_BYTES)
        return false;
    // Text mode: CR LF arrives as LF, so every CR is dropped; a zero byte
    // ends the text as it would end a C string.
    krString clean;
    // One character more than the text for the terminating 0. The copy below can only drop
    // characters, so it never outgrows this.
    if (!clean.Reserve(static_cast<int>(size) + 1))
        return false;
    int length = 0;
    char* out = clean.GetBuffer();
    for (std::size_t i = 0; i < size && text[i] != 0; ++i)
        if (text[i] != '\r')
            out[length++] = text[i];
    // The characters were written straight into the buffer, so the string has to be told its
    // length before the calls below work on it.
    clean.SetLength(length);
    // Comments go before blank lines, because a line holding nothing but a comment becomes blank
    // only once the comment is gone. The line numbers used by pwdParseShowTemplate count what
    // remains.
    clean.StripComments("//");
    clean.RemoveBlankLines();
    if (!lines.SplitLines(clean))
        return false;
    // The last line may be empty when the text ends with a line feed.
    while (!lines.empty() && lines.back().IsEmpty())
        lines.resize(lines.size() - 1);
    return true;
}

bool pwdReadShowLines(const char* path, krStringList& lines)
{
    lines.clear();
    std::vector<char> bytes;
    // The size limit is passed to the loader too, so an oversized file is refused there. An empty
    // file gives size 0, and pwdSplitShowText then reads no character.
    if (krLoadWholeFile(path, bytes, pwdSHOW_FILE_MAX_BYTES) != krWHOLE_FILE_LOADED)
        return false;
    return pwdSplitShowText(bytes.data(), bytes.size(), lines);
}

namespace {

void ReadLineInt(const krStringList& lines, int line, std::int32_t& value)
{
    // A missing line is no error here; the field keeps its value, and pwdParseShowTemplate reports
    // the shortage through its result.
    if (line >= lines.size())
        return;
    int position = 0;
    krString::ReadInt(value, lines[line], position);
}

} // namespace

bool pwdParseShowTemplate(const krStringList& lines, pwdShowTemplate& tmpl)
{
    if (lines.size() > 0) {
        const krStringW& text = koOverlayWidgetInternalCtrl::GetText(lines[0].GetText());
        if (text.IsAllocated())
            tmpl.m_DisplayName.AssignString(text);
        else
            tmpl.m_DisplayName = NarrowToWide(lines[0]);
    }
    ReadLineInt(lines, 1, tmpl.m_Value1);
    ReadLineInt(lines, 2, tmpl.m_Value2);
    for (int i = 0; i < pwdSHOW_FLAG_COUNT; ++i) {
        std::int32_t value = tmpl.m_Flags[i];
        if (3 + i < lines.size()) {
            int position = 0;
            // Only the low 8 bits count: 256 gives 0, while 257 and -1 give 1. A line without a
            // number leaves the flag as it was.
            if (krString::ReadInt(value, lines[3 + i], position))
                tmpl.m_Flags[i] = (value & 0xFF) != 0 ? 1 : 0;
        }
    }
    ReadLineInt(lines, 7, tmpl.m_Width);
    ReadLineInt(lines, 8, tmpl.m_Height);
    // Tested last, so a short file still fills the fields it has lines for. Nine lines are indexes
    // 0 to 8.
    return lines.size() >= 9;
}

// A null folder is taken as an empty one. The path buffer is reserved once and reused for each
// template's path.
pwdShowDataBase::pwdShowDataBase(const char* folder) : m_Folder(folder ? folder : "") { m_PathBuffer.Reserve(256); }

pwdShowDataBase::~pwdShowDataBase() = default;

void pwdShowDataBase::Clear(bool keep)
{
    if (!keep)
        m_Templates.Clear();
}

const pwdShowTemplate* pwdShowDataBase::GetTemplate(int index) const
{
    if (index < 0 || index >= m_Templates.size())
        return nullptr;
    // Points into the list, so it must not be kept across Clear, LoadTemplates or Load.
    return &m_Templates[index];
}

void pwdShowDataBase::LoadTemplates(const krStringList& names)
{
    if (!m_Templates.Resize(names.size())) {
        krREPORT(krERR_WARNING, "no memory for %d show templates", names.size());
        return;
    }
    for (int i = 0; i < names.size(); ++i) {
        pwdShowTemplate& tmpl = m_Templates[i];
        m_PathBuffer.AssignString(m_Folder);
        m_PathBuffer.Append(names[i]);
        m_PathBuffer.AppendText(".shw");
        // The path is stored before the file is read, so a template whose file is missing still
        // has it.
        tmpl.m_Path.AssignString(m_PathBuffer);
        krStringList lines;
        if (!pwdReadShowLines(m_PathBuffer.GetText(), lines)) {
            krREPORT(krERR_WARNING, "show template %s is missing or unreadable", m_PathBuffer.GetText());
            // The failed template stays in the list, so template i keeps belonging to name i.
            continue;
        }
        if (!pwdParseShowTemplate(lines, tmpl))
            krREPORT(krERR_WARNING, "show template %s has only %d lines", m_PathBuffer.GetText(), lines.size());
    }
}

// Writes the count, then per template the path, display name, value 1, flag block, width, height
// and value 2. ReadTemplate expects exactly this order, in which value 2 comes last. Once a write
// fails, ok stops the ones after it.
bool pwdShowDataBase::Save(krStream& stream, bool worldFile) const
{
    if (worldFile)
        return true;
    bool ok = pwdWriteInt32(stream, m_Templates.size());
    for (const pwdShowTemplate& tmpl : m_Templates) {
        // The length counts the terminating 0, which is written too: a path of 20 characters is
        // stored as 21 followed by 21 bytes.
        const std::int32_t n = tmpl.m_Path.GetLength() + 1;
        ok = ok && pwdWriteInt32(stream, n) && stream.Write(tmpl.m_Path.GetText(), 1, std::size_t(n)) == std::size_t(n);
        ok = ok && tmpl.m_DisplayName.Write(stream);
        ok = ok && pwdWriteInt32(stream, tmpl.m_Value1) && pwdWriteInt32(stream, pwdSHOW_FLAG_COUNT) &&
             stream.Write(tmpl.m_Flags, 1, pwdSHOW_FLAG_COUNT) == std::size_t(pwdSHOW_FLAG_COUNT);
        ok = ok && pwdWriteInt32(stream, tmpl.m_Width) && pwdWriteInt32(stream, tmpl.m_Height) &&
             pwdWriteInt32(stream, tmpl.m_Value2);
    }
    return ok;
}

namespace {

bool ReadTemplate(krStream& stream, pwdShowTemplate& tmpl)
{
    if (!tmpl.m_Path.Read(stream) || !tmpl.m_DisplayName.Read(stream) || !pwdReadInt32(stream, tmpl.m_Value1))
        return false;
    std::int32_t flagBytes = 0;
    if (!pwdReadInt32(stream, flagBytes))
        return false;
    // Tested before reading, because the count comes from the save and the buffer below holds
    // pwdSHOW_MAX_FLAG_BYTES bytes.
    if (flagBytes < 0 || flagBytes > pwdSHOW_MAX_FLAG_BYTES) {
        krREPORT(krERR_WARNING, "show template flag block of %d bytes refused", flagBytes);
        return false;
    }
    // The flags keep the first four bytes; a longer block is read past.
    std::uint8_t bytes[pwdSHOW_MAX_FLAG_BYTES] = {};
    if (flagBytes > 0 && stream.Read(bytes, 1, std::size_t(flagBytes)) != std::size_t(flagBytes))
        return false;
    // A block shorter than four bytes leaves the remaining flags at their defaults.
    for (int i = 0; i < pwdSHOW_FLAG_COUNT && i < flagBytes; ++i)
        tmpl.m_Flags[i] = bytes[i];
    return pwdReadInt32(stream, tmpl.m_Width) && pwdReadInt32(stream, tmpl.m_Height) &&
           pwdReadInt32(stream, tmpl.m_Value2);
}

} // namespace

bool pwdShowDataBase::Load(krStream& stream, std::int32_t version, bool worldFile)
{
    if (worldFile)
        return true;
    m_Templates.Clear();
    // Older saves have no template list, so nothing is read from the stream and the empty list
    // counts as success.
    if (version < pwdSAVE_SHOW_TEMPLATES)
        return true;
    std::int32_t count = 0;
    // A short read leaves count at 0, which is then the number reported. The upper limit keeps a
    // damaged count from asking for a huge list.
    if (!pwdReadInt32(stream, count) || count < 0 || count > pwdSHOW_MAX_TEMPLATES) {
        krREPORT(krERR_WARNING, "show template section damaged (count %d)", count);
        return false;
    }
    if (!m_Templates.Resize(count))
        return false;
    for (pwdShowTemplate& tmpl : m_Templates) {
        if (!ReadTemplate(stream, tmpl)) {
            krREPORT(krERR_WARNING, "show template section truncated");
            // Drops the templates already read too, so the list is never left half filled.
            m_Templates.Clear();
            return false;
        }
    }
    return true;
}
