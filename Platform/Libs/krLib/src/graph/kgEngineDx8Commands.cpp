// The engine's setting commands of the start-up command file. Each takes one
// parameter word of comma-separated fields without blanks (kgFullScreen
// accepts a second word, which it ignores).
#include "core/krInstruction.h"
#include "core/krNumber.h"
#include "graph/kgEngineDx8.h"

namespace {

// Reads the field at the position: blanks skipped, the field runs to the
// next comma or the end, its value is the decimal number at its start (as
// krTextToInt reads it). The position ends after the comma. hadComma tells whether
// a comma ended the field.
std::int32_t ReadField(const char* text, int& position, bool* hadComma = nullptr)
{
    const char* p = text + position;
    while (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r')
        ++p;
    // The number is read before the scan to the comma, so anything after the digits is dropped:
    // "12abc,5" gives 12 and leaves the position on the 5.
    std::int32_t value = krTextToInt(p);
    while (*p && *p != ',')
        ++p;
    // At the end of the text the position stays on the terminator, so a caller may keep reading
    // missing fields without running past the string.
    bool comma = *p == ',';
    if (comma)
        ++p;
    if (hadComma)
        *hadComma = comma;
    position = int(p - text);
    return value;
}

// The value is cut to its low byte before the test, so 256 counts as false and -1 (255) as true.
bool ReadTruth(const char* text)
{
    int position = 0;
    return std::uint8_t(ReadField(text, position)) != 0;
}

// The first word is the command itself. A missing parameter becomes an empty text, which gives the
// readers a valid string to scan.
const char* Argument(const krStringList& words) { return words.size() > 1 ? words[1].GetText() : ""; }

void CmdBkColor(const krStringList& words)
{
    if (!g_pEngineDx8)
        return;
    const char* text = Argument(words);
    int position = 0;
    // The cast keeps the low eight bits and does not clamp: 300 becomes 44.
    std::uint8_t r = std::uint8_t(ReadField(text, position));
    std::uint8_t g = std::uint8_t(ReadField(text, position));
    bool more = false;
    std::uint8_t b = std::uint8_t(ReadField(text, position, &more));
    // Alpha is read when a comma follows blue: "10,20,30" gives 255, "10,20,30,128" gives 128.
    std::uint8_t a = more ? std::uint8_t(ReadField(text, position)) : 255;
    g_pEngineDx8->SetBackgroundColor(kgColor(r, g, b, a));
}

void CmdFrameRate(const krStringList& words)
{
    if (g_pEngineDx8)
        g_pEngineDx8->SetFrameRateDisplay(ReadTruth(Argument(words)));
}

void CmdWindowName(const krStringList& words)
{
    if (g_pEngineName)
        g_pEngineName->Assign(Argument(words));
}

void CmdWindow(const krStringList& words)
{
    if (!g_pEngineDx8)
        return;
    const char* text = Argument(words);
    int position = 0;
    // Each read moves the position, so the reads must stay separate statements in this order. As
    // arguments of one call their order would be unspecified.
    std::int32_t x = ReadField(text, position);
    std::int32_t y = ReadField(text, position);
    std::int32_t w = ReadField(text, position);
    std::int32_t h = ReadField(text, position);
    g_pEngineDx8->SetWindowRect(x, y, w, h);
}

void CmdFullScreen(const krStringList& words)
{
    if (!g_pEngineDx8)
        return;
    krString text(Argument(words));
    int position = 0;
    bool fullScreen = std::uint8_t(ReadField(text.GetText(), position)) != 0;
    // The handler changes a copy of the current request and hands it back whole, so the fields it
    // does not name keep their values.
    kgRequest3D request = g_pEngineDx8->GetRequest3DParams();
    request.m_bWindowed = fullScreen ? 0 : 1;
    krString option;
    // ReadField has left the position after the comma, where the option starts. Without the option
    // m_bVSync keeps its earlier value, so this command can turn vsync off but not on.
    if (option.ReadQuoted(text, position)) {
        option.MakeUpper();
        if (krString::StrCmpI(option.GetText(), "NOVSYNC") == 0)
            request.m_bVSync = 0;
    }
    g_pEngineDx8->SetRequest3DParams(request);
}

void CmdFullScreenSize(const krStringList& words)
{
    if (!g_pEngineDx8)
        return;
    const char* text = Argument(words);
    int position = 0;
    std::int32_t w = ReadField(text, position);
    std::int32_t h = ReadField(text, position);
    g_pEngineDx8->SetFullScreenSize(w, h);
}

void CmdSet3D(const krStringList& words)
{
    if (!g_pEngineDx8)
        return;
    krString text(Argument(words));
    int position = 0;
    std::int32_t adapter = ReadField(text.GetText(), position);
    krString deviceType, vertexProcessing;
    if (!deviceType.ReadQuoted(text, position))
        deviceType.Assign("");
    if (!vertexProcessing.ReadQuoted(text, position))
        vertexProcessing.Assign("");
    // The depth follows the last quoted word, after its comma.
    if (position < text.GetLength() && text[position] == ',')
        ++position;
    // ReadField ends a field at the first comma it meets, so a position still on the comma would
    // give an empty field instead of the depth.
    std::int32_t depth = ReadField(text.GetText(), position);
    g_pEngineDx8->SetRequest3D(adapter, deviceType.GetText(), vertexProcessing.GetText(), depth);
}

void CmdDebugDraw(const krStringList& words)
{
    if (g_pEngineDx8)
        g_pEngineDx8->SetImmediateDraw(ReadTruth(Argument(words)));
}

void CmdStats(const krStringList& words)
{
    if (g_pEngineDx8)
        g_pEngineDx8->SetStatsDisplay(ReadTruth(Argument(words)));
}

// The entry with the null handler closes the table, so new commands go above it.
const krInstructionEntry kCommands[] = {
    {"kgBkColor", &CmdBkColor, 1, 1, "kgBkColor Red,Green,Blue"},
    {"kgFR", &CmdFrameRate, 1, 1, "(same as kgFrameRate) : kgFR Boolean"},
    {"kgFrameRate", &CmdFrameRate, 1, 1, "kgFrameRate Boolean"},
    {"kgWindowName", &CmdWindowName, 1, 1, "krWindowName Name_without_space"},
    {"kgWindow", &CmdWindow, 1, 1, "kgWindow X,Y,Width,Height"},
    {"kgFullScreen", &CmdFullScreen, 1, 2, "kgFullScreen Boolean,novsync"},
    {"kgFullScreenSize", &CmdFullScreenSize, 1, 1, "kgFullScreenSize Width,Height"},
    {"kgSet3D", &CmdSet3D, 1, 1, "kgSet3D AdapterNumber,DeviceType,VertexProcessing,Depth"},
    {"kgDebugDraw", &CmdDebugDraw, 1, 1, "Turn on/off immediate mode (kgDebugDraw Boolean)"},
    {"kgStats", &CmdStats, 1, 1, "kgStats Boolean"},
    {"kgEndOfList", nullptr, 0, -1, ""},
};

} // namespace

// Without g_pInstruction nothing is registered, so it must exist before this call. The engine
// pointers are tested when a command runs, not here.
void kgEngineDx8::RegisterCommands()
{
    if (g_pInstruction)
        g_pInstruction->RegisterTable(kCommands);
}
