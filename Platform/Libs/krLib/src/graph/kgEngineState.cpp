// The render-state language: the defaults of a set, the value classes and
// their words, and the keyword groups that fill a set from lines of text.
#include "graph/kgEngineState.h"

#include <cstdlib>
#include <cstring>
#include <string>

#include "Port/fs/PortPath.h"
#include "core/krErrorRegistry.h"
#include "core/krFileFunc.h"
#include "core/krMem.h"
#include "core/krNumber.h"

namespace {

constexpr std::int32_t kStateOpenFile = krErrKind(0x8000010Bu);

// One entry of a value class. A class is an array closed by a null word, which is where Lookup
// stops; an array without that entry would be read past its end. Codes are zero or positive, since
// Lookup uses -1 for an unknown word.
struct Word {
    const char* m_pWord;
    std::int32_t m_Code;
};

// ---- value classes ----
const Word kBool[] = {{"Free", 0}, {"Y", 1}, {"Yes", 1}, {"1", 1}, {"N", 2}, {"No", 2}, {"0", 2}, {nullptr, 0}};
// The same codes as the plain yes/no class, with 3 added for UseW. No is 2 and not 0, so a stored
// code must be compared with a named value and not tested as true or false.
const Word kZBuffer[] = {{"Free", 0}, {"Y", 1}, {"Yes", 1},  {"1", 1},    {"N", 2},
                         {"No", 2},   {"0", 2}, {"UseW", 3}, {nullptr, 0}};
const Word kCompare[] = {{"Free", 0},    {"Never", 1},        {"Always", 2}, {"Less", 3},     {"LessEqual", 4},
                         {"Greater", 5}, {"GreaterEqual", 6}, {"Equal", 7},  {"NotEqual", 8}, {nullptr, 0}};
const Word kFill[] = {{"Free", 0}, {"Point", 1}, {"Line", 2}, {"Solid", 3}, {nullptr, 0}};
const Word kCull[] = {{"Free", 0}, {"CW", 1}, {"CCW", 2}, {"Both", 3}, {nullptr, 0}};
const Word kShade[] = {{"Free", 0}, {"Flat", 1}, {"Gouraud", 2}, {"Phong", 3}, {nullptr, 0}};
// The codes are the set's own numbering. ReadTexture refuses a range of them (18 to 23) for the
// alpha operation, so renumbering or inserting an entry here means changing that test as well.
const Word kTextureOp[] = {{"Free", 0},
                           {"Disable", 1},
                           {"SelectArg1", 2},
                           {"SelectArg2", 3},
                           {"Modulate", 4},
                           {"Modulate2x", 5},
                           {"Modulate4x", 6},
                           {"Add", 7},
                           {"AddSigned", 8},
                           {"AddSigned2X", 9},
                           {"Subtract", 10},
                           {"AddSmooth", 11},
                           {"BlendDiffuseAlpha", 12},
                           {"BlendTextureAlpha", 13},
                           {"BlendFactorAlpha", 14},
                           {"BlendTextureAlphaPM", 15},
                           {"BlendCurrentAlpha", 16},
                           {"Premodulate", 17},
                           {"ModulateAlpha_AddColor", 18},
                           {"ModulateColor_AddAlpha", 19},
                           {"ModulateInvAlpha_AddColor", 20},
                           {"ModulateInvColor_AddAlpha", 21},
                           {"BumpEnvMap", 22},
                           {"BumpEnvMapLumminance", 23},
                           {"DotProduct3", 24},
                           {"MultiplyAdd", 25},
                           {"Lerp", 26},
                           {nullptr, 0}};
const Word kTextureArg[] = {{"Free", 0},    {"Texture", 1},  {"Diffuse", 2}, {"Current", 3},
                            {"TFactor", 4}, {"Specular", 5}, {"Temp", 6},    {nullptr, 0}};
const Word kResult[] = {{"Free", 0}, {"Current", 1}, {"Temp", 2}, {nullptr, 0}};
const Word kAddress[] = {{"Free", 0},   {"Wrap", 1},       {"Mirror", 2}, {"Clamp", 3},
                         {"Border", 4}, {"MirrorOnce", 5}, {nullptr, 0}};
const Word kFilter[] = {{"Free", 0},      {"Point", 1},         {"Linear", 2}, {"Anisotropic", 3},
                        {"FlatCubic", 4}, {"GaussianCubic", 5}, {nullptr, 0}};
// The codes are not the positions in the array: no word gives 2, and Replace is 3. The code must
// be taken from the entry.
const Word kStencilOp[] = {{"Free", 0},   {"Keep", 1}, {"Replace", 3}, {"IncrSat", 4}, {"DecrSat", 5},
                           {"Invert", 6}, {"Incr", 7}, {"Decr", 8},    {nullptr, 0}};
const Word kBlend[] = {
    {"Free", 0},          {"Zero", 1},         {"One", 2},           {"SrcColor", 3},         {"InvSrcColor", 4},
    {"SrcAlpha", 5},      {"InvSrcAlpha", 6},  {"DestColor", 7},     {"InvDestColor", 8},     {"DestAlpha", 9},
    {"InvDestAlpha", 10}, {"ScrAlphaSat", 11}, {"BothScrAlpha", 12}, {"BothInvSrcAlpha", 13}, {nullptr, 0}};
const Word kBlendOp[] = {{"Free", 0}, {"Add", 1}, {"Subtract", 2}, {"RevSubtract", 3},
                         {"Min", 4},  {"Max", 5}, {nullptr, 0}};
const Word kMatSource[] = {{"Free", 0}, {"Material", 1}, {"Color1", 2}, {"Color2", 3}, {nullptr, 0}};

// ---- usage messages ----
const char* const kUsageBool = "Usage : %s <Free,Y,1,Yes,N,0,No>";
// Messages with "%s" serve several keywords and receive the first word of the line. A text may
// hold at most that one placeholder, because Usage passes one argument.
const char* const kUsageCompare = "Usage : %s <Free,Never,Always,Less,LessEqual,Greater,GreaterEqual,Equal,NotEqual>";
const char* const kUsageStencilOp = "Usage : %s <Free, Keep, Replace, IncrSat, DecrSat, Invert, Incr, Decr>";
const char* const kUsageTextureArg = "Usage : %s (<Stage>) <Free, Texture, Diffuse, Current, TFactor, Specular, Temp>";
const char* const kUsageBlend = "Usage : %s <Free, Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, "
                                "DestAlpha, InveDestAlpha, DestColor, InveDestColor, SrcAlphaSat, BothSrcAlpha, "
                                "BothInvSrcAlpha>";

// Keywords and value words are compared without regard to case, so "kgstatefog yes" reads the same
// as "kgStateFog Yes".
bool Is(const krString& word, const char* keyword) { return word.IsEqualNoCase(keyword); }

// The code of the word in the class, or -1.
std::int32_t Lookup(const Word* words, const krString& word)
{
    // Compares whole words, in table order. Several words may share one code: "Y", "Yes" and "1"
    // all give 1 in the yes/no class.
    for (const Word* w = words; w->m_pWord; ++w)
        if (word.IsEqualNoCase(w->m_pWord))
            return w->m_Code;
    return -1;
}

// Usage messages take the first word of the line as written; texts without
// "%s" ignore it.
void Usage(const char* text, const krStringList& w) { krREPORT(krERR_WARNING, text, w[0].GetText()); }

// Stores the code of the word in the field, or gives the usage message.
void SetCode(std::int32_t& field, const Word* words, const krString& word, const char* usage, const krStringList& w)
{
    // An unknown word leaves the field at its earlier value, so a misspelt line keeps the default
    // or whatever an earlier line set.
    const std::int32_t code = Lookup(words, word);
    if (code < 0)
        Usage(usage, w);
    else
        field = code;
}

// Decimal reading: leading blanks, optional sign, digits; 0 without digits.
std::int32_t ReadIntWord(const krString& word) { return krTextToInt(word.GetText()); }
// Text that does not start with a number gives 0, without a message. Characters after the number
// are ignored, so "0.5x" reads as 0.5.
float ReadFloatWord(const krString& word) { return float(std::strtod(word.GetText(), nullptr)); }

// Base-2 reading of a dash pattern: digits 0 and 1 up to the first other one.
std::int32_t ReadBinaryWord(const krString& word)
{
    // Each digit shifts the earlier ones up by one: "1100" gives 12. "102" stops at the 2 and
    // gives binary 10, which is 2. A word with no leading 0 or 1 gives 0.
    std::uint32_t value = 0;
    for (const char* p = word.GetText(); *p == '0' || *p == '1'; ++p)
        value = (value << 1) | std::uint32_t(*p - '0');
    return std::int32_t(value);
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// Hexadecimal mask with an optional 0x prefix; false when the word does not
// start with a hexadecimal digit.
bool ReadHexWord(const krString& word, std::uint32_t& out)
{
    // The prefix is skipped only when a hexadecimal digit follows it: "0x1F" and "1F" both give
    // 31. The digit test comes before strtoul because strtoul answers 0 for text that is no
    // number, which could not be told from a real 0. On false the output is left untouched.
    const char* p = word.GetText();
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && IsHexDigit(p[2]))
        p += 2;
    if (!IsHexDigit(*p))
        return false;
    out = std::uint32_t(std::strtoul(p, nullptr, 16));
    return true;
}

// "r,g,b" or "r,g,b,a": one character is skipped after red and after green;
// alpha only when a comma follows blue (255 otherwise). A component without
// digits keeps its previous value.
std::uint32_t ReadColorWord(const krString& word, std::uint32_t previous)
{
    // The components start from the earlier colour so that one without digits can keep its value.
    // Alpha is the exception: it starts at 255, and the earlier alpha comes back only once a comma
    // after blue announces a fourth component.
    std::uint8_t r = std::uint8_t(previous >> 16), g = std::uint8_t(previous >> 8), b = std::uint8_t(previous);
    std::uint8_t a = 255;
    int pos = 0;
    const int length = word.GetLength();
    krString::ReadInt8(r, word, pos);
    // The separator is skipped without looking at which character it is. The length test keeps the
    // position inside a word that ends early.
    if (pos < length)
        ++pos;
    krString::ReadInt8(g, word, pos);
    if (pos < length)
        ++pos;
    krString::ReadInt8(b, word, pos);
    if (pos < length && word[pos] == ',') {
        ++pos;
        a = std::uint8_t(previous >> 24);
        krString::ReadInt8(a, word, pos);
    }
    // Packed as alpha, red, green, blue from the top byte down: "255,128,0" gives 0xFFFF8000, and
    // "255,128,0,64" gives 0x40FF8000.
    return (std::uint32_t(a) << 24) | (std::uint32_t(r) << 16) | (std::uint32_t(g) << 8) | b;
}

// Keywords whose value is Free or a marked value, with exactly 2 words. The
// reader turns the word into the value (starting from the field's value) or
// answers false, which gives the usage message and leaves both the value and
// its mark as they were.
template <class Field, class ReadWord>
void SetMarkedValue(Field& field, const krStringList& w, const char* usage, ReadWord read)
{
    // The reader works on a copy, which is stored only after it succeeded, so a refused word
    // cannot leave a half-read value in the field.
    auto value = field.m_Value;
    if (w.size() != 2) {
        Usage(usage, w);
    } else if (Is(w[1], "Free")) {
        // Free clears only the mark. The number stays: after "kgStateZBufferBias 4" and then
        // "kgStateZBufferBias Free" the field holds the value 4 with the mark 0. For a colour,
        // this kept number is also the start of the next reading.
        field.m_Given = 0;
    } else if (read(w[1], value)) {
        field.m_Given = 1;
        field.m_Value = value;
    } else {
        Usage(usage, w);
    }
}

// This reader accepts whatever word it is given: one without digits is stored as 0 and marked as
// given. The usage message therefore appears only for a wrong number of words.
void SetMarkedInt(kgStateMarkedInt& field, const krStringList& w, const char* usage)
{
    SetMarkedValue(field, w, usage, [](const krString& word, std::int32_t& value) {
        value = ReadIntWord(word);
        return true;
    });
}

void SetMarkedFloat(kgStateMarkedFloat& field, const krStringList& w, const char* usage)
{
    SetMarkedValue(field, w, usage, [](const krString& word, float& value) {
        value = ReadFloatWord(word);
        return true;
    });
}

// The current value is handed to the colour reader, which makes partial colours possible:
// components left without digits are taken from it.
void SetMarkedColor(kgStateMarkedUInt& field, const krStringList& w, const char* usage)
{
    SetMarkedValue(field, w, usage, [](const krString& word, std::uint32_t& value) {
        value = ReadColorWord(word, value);
        return true;
    });
}

// Unlike the number and colour readers, the mask reader can refuse its word. A mask that does not
// start with a hexadecimal digit gives the usage message and leaves the value and mark alone.
void SetMarkedHex(kgStateMarkedUInt& field, const krStringList& w, const char* usage)
{
    SetMarkedValue(field, w, usage, ReadHexWord);
}

// Keywords that take 2 or more words and one value class (the bools, the
// stencil operations, the material sources).
void SetAtLeast2(std::int32_t& field, const Word* words, const krStringList& w, const char* usage)
{
    // Words after the second are ignored here, whereas SetExact answers them with the usage
    // message.
    if (w.size() < 2)
        Usage(usage, w);
    else
        SetCode(field, words, w[1], usage, w);
}

void SetBool(std::int32_t& field, const krStringList& w) { SetAtLeast2(field, kBool, w, kUsageBool); }

// Keywords that take exactly 2 words and one value class.
void SetExact(std::int32_t& field, const Word* words, const krStringList& w, const char* usage)
{
    if (w.size() != 2)
        Usage(usage, w);
    else
        SetCode(field, words, w[1], usage, w);
}

// A marked per-stage value: two words take only Free (the one mark of both
// stages is cleared); three or more store the third word for the stage.
template <class Store>
void SetStageMarked(std::int32_t& given, const krStringList& w, const char* usage, Store store)
{
    // The mark is common to both stages while the values are separate. After
    // "kgStateTextureCoordIndex 0 3" stage 0 holds 3, and stage 1 is marked as given too, with the
    // value it already had. The defaults of both stages must therefore be usable values.
    const int n = w.size();
    if (n >= 3) {
        // The caller's function writes the value, because its type and its field differ by
        // keyword. It runs only on this path, so the two-word form never changes a stage's value.
        store();
        given = 1;
    } else if (n == 2 && Is(w[1], "Free")) {
        given = 0;
    } else {
        Usage(usage, w);
    }
}

// Files being read, innermost last: an include of a file already on the chain
// is refused, and so is a chain deeper than the limit.
std::string s_Reading[kgEngineState::kMaxIncludeDepth];
// The entries below this depth are the open files. The chain belongs to the process and not to one
// set, so ReadFile has to take off each entry it put on.
int s_ReadingDepth = 0;

} // namespace

// ---------------------------------------------------------------- the set

kgEngineState::kgEngineState() { Reset(); }

// The list is allocated by the first AddDrawCall, so a set that recorded no draw has nothing to
// free.
kgEngineState::~kgEngineState()
{
    if (m_pDrawList)
        krFREE(m_pDrawList, krMEM_RAW);
}

// Puts every setting back to its default, in the codes of the value classes above. It does not
// touch the draw list, the name, the id or the reference count, so it can run on a set that
// already holds recorded draws.
void kgEngineState::Reset()
{
    // Solid fill. The shade mode 2 below is Gouraud.
    m_FillMode = 3;
    m_CullMode = kgSTATE_CULL_CCW;
    m_ShadeMode = 2;
    m_Clipping = kgSTATE_NO;
    m_Dither = kgSTATE_NO;
    m_LinePatternGiven = 0;
    m_LineRepeat = 0;
    m_LinePattern = 0;

    m_ZBuffer = kgSTATE_YES;
    m_ZWrite = kgSTATE_YES;
    m_ZFunc = kgSTATE_CMP_LESSEQUAL;
    // In the marked values the first number is the mark and the second the value: the default is
    // stored but not marked as given until a line sets it.
    m_ZBias = {0, 0};

    m_Stencil = kgSTATE_NO;
    // Keep for all three outcomes.
    m_StencilFail = m_StencilZFail = m_StencilPass = 1;
    m_StencilFunc = kgSTATE_FREE;
    m_StencilRef = {0, 0};
    m_StencilMask = {0, 0};
    m_StencilWriteMask = {0, 0};

    m_Texture = kgSTATE_NO;
    // Opaque black, not marked. A partly written colour in the state text fills its gaps from this
    // value.
    m_TextureFactor = {0, 0xFF000000u};
    for (int s = 0; s < 2; ++s) {
        kgEngineStateStage& st = m_Stage[s];
        // Both stages start with colour and alpha operations on Disable, so a state text has to
        // name the operation of each stage it wants to use.
        st.m_ColorOp = 1;
        st.m_ColorArg[0] = kgSTATE_ARG_DIFFUSE;
        st.m_ColorArg[1] = st.m_ColorArg[2] = kgSTATE_FREE;
        st.m_AlphaOp = 1;
        st.m_AlphaArg[0] = st.m_AlphaArg[1] = st.m_AlphaArg[2] = kgSTATE_ARG_DIFFUSE;
        st.m_ResultArg = 1;
        // Each stage starts with the coordinate set of its own number. Because the mark is shared,
        // giving an index for stage 0 alone leaves stage 1 on set 1.
        st.m_CoordIndex = s;
        st.m_AddressU = st.m_AddressV = st.m_AddressW = 1;
        st.m_BorderColor = 0xFF000000u;
        st.m_Transform = 1;
        // Linear for shrinking and enlarging. The filter between mip levels below is Point.
        st.m_MinFilter = st.m_MagFilter = 2;
        st.m_MipMap = kgSTATE_NO;
        st.m_MipFilter = 1;
        st.m_LODBias = 0.0f;
        st.m_MaxMipLevel = 0;
        st.m_MaxAnisotropy = 1;
        for (float& f : st.m_BumpEnv)
            f = 0.0f;
    }
    // These marks stand outside the stage records because one mark covers both stages. They are
    // cleared together with the values set in the loop above.
    m_CoordIndexGiven = m_BorderColorGiven = m_LODBiasGiven = m_MaxMipLevelGiven = m_MaxAnisotropyGiven = 0;
    for (std::int32_t& g : m_BumpEnvGiven)
        g = 0;

    m_AlphaBlend = kgSTATE_NO;
    // SrcAlpha and InvSrcAlpha joined by Add, the usual transparency. A state text that only
    // switches blending on gets this mix.
    m_BlendSrc = 5;
    m_BlendDest = 6;
    m_BlendOp = 1;

    m_AlphaTest = kgSTATE_NO;
    m_AlphaFunc = kgSTATE_CMP_GREATER;
    // The reference value 16 goes with the Greater comparison above, but is not marked as given.
    m_AlphaRef = {0, 16};

    m_Fog = kgSTATE_YES;
    m_FogColor = {0, 0xFF80FF80u};
    m_FogStart = {0, 0.95f};
    m_FogEnd = {0, 0.99f};

    m_Lighting = kgSTATE_YES;
    m_ColorVertex = kgSTATE_NO;
    m_NormalizeNormals = kgSTATE_YES;
    m_Specular = kgSTATE_NO;
    m_LocalViewer = kgSTATE_YES;
    // Diffuse from Color1, specular and ambient from Color2, emissive from the material.
    m_DiffuseSource = 2;
    m_SpecularSource = 3;
    m_AmbientSource = 3;
    m_EmissiveSource = 1;

    m_PointSize = {0, 1.0f};
    m_PointSizeMin = {0, 1.0f};
    m_PointSizeMax = {0, 1.0f};
    m_PointSprite = kgSTATE_NO;
    m_PointScale = kgSTATE_NO;
    m_PointScaleA = {0, 0.0f};
    m_PointScaleB = {0, 0.0f};
    m_PointScaleC = {0, 0.0f};
}

void kgEngineState::AddDrawCall(std::int32_t index)
{
    // Room is added 128 entries at a time: the first call makes 128, the 129th raises it to 256.
    // The index is stored after the growth, so a slot is there for it.
    if (m_DrawCount == m_DrawCapacity) {
        const std::int32_t capacity = m_DrawCapacity + 128;
        // The result is held in a separate variable, so when growing fails the old list is still
        // owned and valid. The new index is then dropped, and since the capacity is unchanged the
        // next call tries again.
        void* block = krREALLOC(m_pDrawList, std::size_t(capacity) * sizeof(std::int32_t), krMEM_SLOT_GRAPH);
        if (!m_pDrawList && !block)
            return;
        if (!block) {
            krREPORT(krERR_FAILED, "EngineState %s: draw list full", m_Name.GetText());
            return;
        }
        m_pDrawList = static_cast<std::int32_t*>(block);
        m_DrawCapacity = capacity;
    }
    m_pDrawList[m_DrawCount++] = index;
}

// ---------------------------------------------------------------- reading

bool kgEngineState::ReadTextLine(const krString& line)
{
    // ReadWord moves the position forward and answers false at the end of the line. A line without
    // words gives an empty list, which ReadLine refuses.
    krStringList words;
    int pos = 0;
    krString word;
    while (word.ReadWord(line, pos))
        words.push_back(word);
    return ReadLine(words);
}

bool kgEngineState::ReadTextLine(const char* line)
{
    krString text(line);
    return ReadTextLine(text);
}

// Offers the line to the keyword groups one after the other and stops at the first that takes it.
// A group's true means that the keyword was its own, even if the value was bad and only a usage
// message came out. False passes the line on, and a line nobody takes is reported here.
bool kgEngineState::ReadLine(const krStringList& w)
{
    if (w.empty())
        return false;
    if (ReadRaster(w) || ReadDepth(w) || ReadStencil(w) || ReadTexture(w) || ReadAlphaBlend(w) || ReadAlphaTest(w) ||
        ReadFog(w) || ReadLighting(w) || ReadPoints(w))
        return true;
    if (w.size() == 2 && Is(w[0], "kgStateInclude")) {
        // The path starts at the common state directory, not at the directory of the including
        // file. The included lines go into this same set, so lines after the include override what
        // it set.
        std::string path = "Data/States/";
        path += w[1].GetText();
        // The result is not passed on: the line itself was understood. A missing include is not
        // reported, while a circular or too deep one is.
        ReadFile(path.c_str(), false);
        return true;
    }
    krREPORT(krERR_WARNING, "code inconnu: %s", w[0].GetText());
    return false;
}

// Reads a file line by line into this set. It calls itself indirectly: a line can be an include,
// which comes back here through ReadTextLine and ReadLine. The two checks before loading end such
// a chain. False means that no line of the file was applied; bad lines inside a readable file do
// not change the true result.
bool kgEngineState::ReadFile(const char* path, bool reportMissing)
{
    // Resolved first so that two spellings of one path are compared in the same form.
    const std::string resolved = port::fs::Resolve(path);
    // Only files still open count. If A includes B and B includes A, the inner A is refused and B
    // goes on with its next line. Including the same file twice in a row is allowed, since the
    // first reading has left the chain by then.
    for (int i = 0; i < s_ReadingDepth; ++i) {
        if (port::fs::NamesEqualNoCase(s_Reading[i], resolved)) {
            krREPORT(kStateOpenFile, "kgStateInclude: %s is already being read, include refused", path);
            return false;
        }
    }
    // This check also protects the array: the entry written further down is at index
    // s_ReadingDepth, which must be below the limit.
    if (s_ReadingDepth >= kMaxIncludeDepth) {
        krREPORT(kStateOpenFile, "kgStateInclude: %s nests deeper than %d files, include refused", path,
                 kMaxIncludeDepth);
        return false;
    }
    krString text;
    if (!LoadTxtFile(text, path)) {
        if (reportMissing)
            krREPORT(kStateOpenFile, "file not found : %s", path);
        return false;
    }
    // Comments go before blank lines, so that a line left empty by its comment is removed as well.
    text.StripComments("//");
    text.RemoveBlankLines();
    krStringList lines;
    lines.SplitLines(text);
    // Entered only after the load succeeded, so the early returns above have nothing to take back.
    // It must be in place before the first line is read, because that line may already be an
    // include.
    s_Reading[s_ReadingDepth++] = resolved;
    for (const krString& line : lines)
        ReadTextLine(line);
    // The only exit after the entry was made, which keeps the depth balanced for the file that
    // included this one.
    s_Reading[--s_ReadingDepth].clear();
    return true;
}

void kgEngineState::LoadFile(const char* path)
{
    // The lines are laid over what the set already holds, with no Reset here: settings the file
    // does not mention keep their values. The result is not used, so a missing file is reported
    // and the set still receives its name, id and reference count.
    ReadFile(path ? path : "", true);
    m_ID = -1;
    m_RefCount = 1;
    // the base name: after the last separator, before the last dot
    const char* text = path ? path : "";
    // "Data/States/Sky.txt" gives "Sky". Both slash directions count as separators.
    const char* start = text;
    for (const char* p = text; *p; ++p)
        if (*p == '/' || *p == '\\')
            start = p + 1;
    // Searched from the start of the base name, so a dot in a directory name does not cut it. Only
    // the last dot counts: "a.b.txt" gives "a.b", and a name without a dot is taken whole.
    const char* dot = std::strrchr(start, '.');
    std::string name(start, dot ? std::size_t(dot - start) : std::strlen(start));
    m_Name.Assign(name.c_str());
}

// ---------------------------------------------------------------- groups

bool kgEngineState::ReadRaster(const krStringList& w)
{
    const krString& k = w[0];
    if (Is(k, "kgStateFillMode"))
        SetExact(m_FillMode, kFill, w, "Usage : kgStateFillMode <Free,Point,Line,Solid>");
    else if (Is(k, "kgStateCullMode"))
        SetExact(m_CullMode, kCull, w, "Usage : kgStateCullMode <Free,CW,CCW,Both>");
    else if (Is(k, "kgStateShadeMode"))
        SetExact(m_ShadeMode, kShade, w, "Usage : kgStateShadeMode <Free,Flat,Gouraud,Phong>");
    else if (Is(k, "kgStateClip"))
        SetBool(m_Clipping, w);
    else if (Is(k, "kgStateDither"))
        SetBool(m_Dither, w);
    else if (Is(k, "kgStateLinePattern")) {
        // Free takes no further word, a pattern takes two: "kgStateLinePattern 2 1111000011110000"
        // stores repeat 2 and pattern 61680. Any other form gives the usage message and changes
        // nothing.
        if (w.size() == 2 && Is(w[1], "Free")) {
            m_LinePatternGiven = 0;
        } else if (w.size() == 3) {
            m_LinePatternGiven = 1;
            m_LineRepeat = ReadIntWord(w[1]);
            m_LinePattern = ReadBinaryWord(w[2]);
        } else {
            Usage("Usage : kgStateLinePattern <integer value> <16 bits>", w);
        }
    } else
        return false;
    return true;
}

bool kgEngineState::ReadDepth(const krStringList& w)
{
    const krString& k = w[0];
    if (Is(k, "kgStateZBuffer"))
        SetExact(m_ZBuffer, kZBuffer, w, "Usage : kgStateZBuffer <Free,Y,1,Yes,N,0,No,UseW>");
    else if (Is(k, "kgStateZBufferWrite"))
        SetBool(m_ZWrite, w);
    else if (Is(k, "kgStateZBufferFunc"))
        SetExact(m_ZFunc, kCompare, w, kUsageCompare);
    else if (Is(k, "kgStateZBufferBias"))
        SetMarkedInt(m_ZBias, w, "Usage : kgStateZBufferBias <Free or [0-16]>");
    else
        return false;
    return true;
}

bool kgEngineState::ReadStencil(const krStringList& w)
{
    const krString& k = w[0];
    // The assignments inside the conditions below run only when their keyword matches, and the
    // address is non-null, so each serves as true. The pointer is set whenever the shared branch
    // is entered.
    std::int32_t* op = nullptr;
    if (Is(k, "kgStateStencil"))
        SetBool(m_Stencil, w);
    else if ((Is(k, "kgStateStencilFail") && (op = &m_StencilFail)) ||
             (Is(k, "kgStateStencilZFail") && (op = &m_StencilZFail)) ||
             (Is(k, "kgStateStencilPass") && (op = &m_StencilPass))) {
        SetAtLeast2(*op, kStencilOp, w, kUsageStencilOp);
    } else if (Is(k, "kgStateStencilFunc"))
        SetExact(m_StencilFunc, kCompare, w, kUsageCompare);
    else if (Is(k, "kgStateStencilRef"))
        SetMarkedInt(m_StencilRef, w, "Usage : kgStateStencilRef <Free or integer value>");
    else if (Is(k, "kgStateStencilMask"))
        SetMarkedHex(m_StencilMask, w, "Usage : kgStateStencilMask <Free or [0x00000000 - 0xFFFFFFFF]>");
    else if (Is(k, "kgStateStencilWriteMask"))
        SetMarkedHex(m_StencilWriteMask, w, "Usage : kgStateStencilWriteMask <Free or [0x00000000 - 0xFFFFFFFF]>");
    else
        return false;
    return true;
}

// Reads the keywords of the two texture stages. The switch and the factor concern the whole set
// and are handled first; the others may carry a stage number before their value. Returns false for
// a foreign keyword or a bad stage, and the line then goes on to the groups after this one.
bool kgEngineState::ReadTexture(const krStringList& w)
{
    const krString& k = w[0];
    if (Is(k, "kgStateTexture")) {
        SetBool(m_Texture, w);
        return true;
    }
    if (Is(k, "kgStateTextureFactor")) {
        SetMarkedColor(m_TextureFactor, w, "Usage : kgStateTextureFactor <Free or color>");
        return true;
    }
    // Every other line is given a stage and a value word first.
    const int n = w.size();
    int stage = 0;
    // With two words the value is the second and the stage is 0: "kgStateTextureOp Modulate" sets
    // stage 0, "kgStateTextureOp 1 Modulate" sets stage 1. A lone keyword stands in as its own
    // value. It matches no value word, so the line ends in a usage message and no read goes past
    // the list.
    int v = n == 1 ? 0 : 1;
    if (n >= 3) {
        stage = ReadIntWord(w[1]);
        v = 2;
        // Only two stages exist, and the number indexes m_Stage just below, so everything else
        // must be turned away here.
        if (stage != 0 && stage != 1) {
            krREPORT(krERR_WARNING,
                     "Cette ligne est erron\xC3\xA9"
                     "e: %s %s %s",
                     w[0].GetText(), w[1].GetText(), w[2].GetText());
            return false;
        }
    }
    // Chosen before the keyword is known. Nothing is written through it unless one of the
    // comparisons below matches.
    kgEngineStateStage& st = m_Stage[stage];
    const krString& value = w[v];

    if (Is(k, "kgStateTextureMipMap"))
        SetCode(st.m_MipMap, kBool, value, kUsageBool, w);
    else if (Is(k, "kgStateTextureOp"))
        SetCode(st.m_ColorOp, kTextureOp, value, "Usage : %s (<Stage>) <Free, Disable, SelectArg1... ...Lerp>", w);
    else if (Is(k, "kgStateTextureArg1"))
        SetCode(st.m_ColorArg[0], kTextureArg, value, kUsageTextureArg, w);
    else if (Is(k, "kgStateTextureArg2"))
        SetCode(st.m_ColorArg[1], kTextureArg, value, kUsageTextureArg, w);
    else if (Is(k, "kgStateTextureArg3"))
        SetCode(st.m_ColorArg[2], kTextureArg, value, kUsageTextureArg, w);
    else if (Is(k, "kgStateTextureAlphaOp")) {
        // The alpha operation shares the colour operation's words, except codes 18 to 23, from
        // ModulateAlpha_AddColor to BumpEnvMapLumminance. DotProduct3, code 24, is accepted again.
        // This extra test is why SetCode is not used here.
        const std::int32_t code = Lookup(kTextureOp, value);
        if (code < 0 || (code >= 18 && code <= 23))
            Usage("Usage : %s (<Stage>) <Free, Disable, SelectArg1... ...premodulate, DotProduct3, MultiplyAdd, Lerp>",
                  w);
        else
            st.m_AlphaOp = code;
    } else if (Is(k, "kgStateTextureAlphaArg1"))
        SetCode(st.m_AlphaArg[0], kTextureArg, value, kUsageTextureArg, w);
    else if (Is(k, "kgStateTextureAlphaArg2"))
        SetCode(st.m_AlphaArg[1], kTextureArg, value, kUsageTextureArg, w);
    else if (Is(k, "kgStateTextureAlphaArg3"))
        SetCode(st.m_AlphaArg[2], kTextureArg, value, kUsageTextureArg, w);
    else if (Is(k, "kgStateTextureResultArg"))
        SetCode(st.m_ResultArg, kResult, value, "Usage : %s (<Stage>) <Free, Current, Temp>", w);
    else if (Is(k, "kgStateTextureCoordIndex"))
        SetStageMarked(m_CoordIndexGiven, w, "Usage : kgStateTextureCoordIndex  [0-7]",
                       [&] { st.m_CoordIndex = ReadIntWord(value); });
    else if (Is(k, "kgStateTextureWrapU") || Is(k, "kgStateTextureWrapV") || Is(k, "kgStateTextureWrapW")) {
        // The last letter of the keyword picks the axis. Both cases are tested because the keyword
        // was matched without regard to case.
        const char axis = k[k.GetLength() - 1];
        std::int32_t& field = (axis == 'U' || axis == 'u')   ? st.m_AddressU
                              : (axis == 'V' || axis == 'v') ? st.m_AddressV
                                                             : st.m_AddressW;
        SetCode(field, kAddress, value, "Usage : %s (<Stage>) <Free, Wrap, Mirror, Clamp, Border, MirrorOnce>", w);
    } else if (Is(k, "kgStateTextureBorderColor"))
        SetStageMarked(m_BorderColorGiven, w, "Usage : kgStateBorderColor  <Free or color>",
                       [&] { st.m_BorderColor = ReadColorWord(value, st.m_BorderColor); });
    else if (Is(k, "kgStateTextureMinFilter") || Is(k, "kgStateTextureMagFilter") || Is(k, "kgStateTextureMipFilter")) {
        // The three filters share one value class and one message, so only the target field is
        // chosen here.
        std::int32_t& field = Is(k, "kgStateTextureMinFilter")   ? st.m_MinFilter
                              : Is(k, "kgStateTextureMagFilter") ? st.m_MagFilter
                                                                 : st.m_MipFilter;
        SetCode(field, kFilter, value,
                "Usage : %s (<Stage>) <Free, Point, Linear, Anisotropic, FlatCubic, GaussianCubic>", w);
    } else if (Is(k, "kgStateTextureMipMapLODBias"))
        SetStageMarked(m_LODBiasGiven, w, "Usage : kgStateTextureMipMapLODBias <Free or float value>",
                       [&] { st.m_LODBias = ReadFloatWord(value); });
    else if (Is(k, "kgStateTextureMaxMipLevel"))
        SetStageMarked(m_MaxMipLevelGiven, w, "Usage : kgStateTextureMaxMipLevel <Free or integer value>",
                       [&] { st.m_MaxMipLevel = ReadIntWord(value); });
    else if (Is(k, "kgStateTextureMaxAnisotropy"))
        SetStageMarked(m_MaxAnisotropyGiven, w, "Usage : kgStateTextureMaxAnisotropy <Free or integer value>",
                       [&] { st.m_MaxAnisotropy = ReadIntWord(value); });
    else if (Is(k, "kgStateTextureTransform"))
        ReadStageTransform(st, w, value);
    else
        return ReadStageBumpEnv(st, w, value);
    return true;
}

// Packs the coordinate count and the projection into one code: 0 Free, 1 Disable, 2 to 5 for
// Count1 to Count4, 6 to 9 for the same counts with Projected. "kgStateTextureTransform 1 Count2
// Projected" finds count 1 and stores 6 + 1 = 7 in stage 1. Free is taken only in the two-word
// form, which concerns stage 0.
void kgEngineState::ReadStageTransform(kgEngineStateStage& st, const krStringList& w, const krString& value)
{
    const int n = w.size();
    static const char* const kCounts[] = {"Count1", "Count2", "Count3", "Count4"};
    // Stays -1 unless the value is one of the four words, so the branches below can tell a count
    // from any other text.
    int count = -1;
    if (n >= 3)
        for (int c = 0; c < 4; ++c)
            if (Is(value, kCounts[c]))
                count = c;
    if (n == 2 && Is(w[1], "Free"))
        m_Stage[0].m_Transform = 0;
    else if (n >= 3 && Is(value, "Disable"))
        st.m_Transform = 1;
    else if (n == 3 && count >= 0)
        st.m_Transform = 2 + count;
    else if (n >= 4 && count >= 0 && Is(w[3], "Projected"))
        st.m_Transform = 6 + count;
    else
        Usage("Usage : kgStateTextureTransform <stage> <Free, Disable, Count1, Count2, Count3, Count4, Count1 "
              "Projected, Count2 Projected, Count3 Projected, Count4 Projected>",
              w);
}

// The bump-environment values of a stage; false for a keyword that is none.
bool kgEngineState::ReadStageBumpEnv(kgEngineStateStage& st, const krStringList& w, const krString& value)
{
    // One index picks the keyword, its message, its mark and its place in m_BumpEnv. The two
    // arrays must therefore keep the same order, and a new entry needs a place in the marks and in
    // the stage as well.
    static const char* const kBump[] = {"kgStateTextureBumpEnvMat00",  "kgStateTextureBumpEnvMat01",
                                        "kgStateTextureBumpEnvMat10",  "kgStateTextureBumpEnvMat11",
                                        "kgStateTextureBumpEnvLScale", "kgStateTextureBumpEnvLOffset"};
    static const char* const kBumpUsage[] = {"Usage : kgStateTextureBumpEnvMat00 <Free or float value>",
                                             "Usage : kgStateTextureBumpEnvMat01 <Free or float value>",
                                             "Usage : kgStateTextureBumpEnvMat10 <Free or float value>",
                                             "Usage : kgStateTextureBumpEnvMat11 <Free or float value>",
                                             "Usage : kgStateTextureBumpEnvLScale <Free or float value>",
                                             "Usage : kgStateTextureBumpEnvLOffset <Free or float value>"};
    for (int i = 0; i < 6; ++i) {
        if (Is(w[0], kBump[i])) {
            SetStageMarked(m_BumpEnvGiven[i], w, kBumpUsage[i], [&] { st.m_BumpEnv[i] = ReadFloatWord(value); });
            return true;
        }
    }
    // ReadTexture hands this answer on, so a keyword unknown to all texture branches is offered to
    // the next groups.
    return false;
}

bool kgEngineState::ReadAlphaBlend(const krStringList& w)
{
    const krString& k = w[0];
    // Handled before the word count is tested, because the switch accepts extra words while the
    // other keywords of this group do not.
    if (Is(k, "kgStateAlphaBlend")) {
        SetBool(m_AlphaBlend, w);
        return true;
    }
    // the factors and the operation take exactly two words; other counts are
    // not taken by the group
    if (w.size() != 2)
        return false;
    if (Is(k, "kgStateAlphaBlendSrc"))
        SetCode(m_BlendSrc, kBlend, w[1], kUsageBlend, w);
    else if (Is(k, "kgStateAlphaBlendDest"))
        SetCode(m_BlendDest, kBlend, w[1], kUsageBlend, w);
    else if (Is(k, "kgStateAlphaBlendOp"))
        SetCode(m_BlendOp, kBlendOp, w[1], "Usage : %s <Free, Add, Subtract, RevSubtract, Min, Max>", w);
    else
        return false;
    return true;
}

bool kgEngineState::ReadAlphaTest(const krStringList& w)
{
    const krString& k = w[0];
    // The switch accepts extra words; the function and the reference need exactly two. A wrong
    // count is answered with a usage message, and the line still counts as taken.
    if (Is(k, "kgStateAlphaTest"))
        SetBool(m_AlphaTest, w);
    else if (Is(k, "kgStateAlphaTestFunc"))
        SetExact(m_AlphaFunc, kCompare, w, kUsageCompare);
    else if (Is(k, "kgStateAlphaTestRef"))
        SetMarkedInt(m_AlphaRef, w, "Usage : kgStateAlphaTestRef [0-255]");
    else
        return false;
    return true;
}

bool kgEngineState::ReadFog(const krStringList& w)
{
    const krString& k = w[0];
    // The start, end and colour are marked values: Free removes the mark and keeps the number.
    // Switching fog on or off leaves all three untouched.
    if (Is(k, "kgStateFog"))
        SetBool(m_Fog, w);
    else if (Is(k, "kgStateFogDistStart"))
        SetMarkedFloat(m_FogStart, w, "Usage : kgStateFogDistStart <Free or [0.0-1.0]>");
    else if (Is(k, "kgStateFogDistEnd"))
        SetMarkedFloat(m_FogEnd, w, "Usage : kgStateFogDistEnd <Free or [0.0-1.0]>");
    else if (Is(k, "kgStateFogDistColor"))
        SetMarkedColor(m_FogColor, w, "Usage : kgStateFogDistColor <Free or color>");
    else
        return false;
    return true;
}

bool kgEngineState::ReadLighting(const krStringList& w)
{
    const krString& k = w[0];
    const char* const kUsageSource = "Usage : %s <Free, Material, Color1, Color2>";
    std::int32_t* field = nullptr;
    // Each keyword only selects its field; the shared call below does the reading. A new yes/no
    // keyword needs just one more pair here.
    if ((Is(k, "kgStateLight") && (field = &m_Lighting)) || (Is(k, "kgStateColorVertex") && (field = &m_ColorVertex)) ||
        (Is(k, "kgStateNormalizeNormals") && (field = &m_NormalizeNormals)) ||
        (Is(k, "kgStateSpecular") && (field = &m_Specular)) ||
        (Is(k, "kgStateLocalViewer") && (field = &m_LocalViewer))) {
        SetBool(*field, w);
        return true;
    }
    // The second family differs only in its value class. Both calls ignore words after the second.
    if ((Is(k, "kgStateDiffuseMatSource") && (field = &m_DiffuseSource)) ||
        (Is(k, "kgStateSpecularMatSource") && (field = &m_SpecularSource)) ||
        (Is(k, "kgStateAmbientMatSource") && (field = &m_AmbientSource)) ||
        (Is(k, "kgStateEmissiveMatSource") && (field = &m_EmissiveSource))) {
        SetAtLeast2(*field, kMatSource, w, kUsageSource);
        return true;
    }
    return false;
}

// The last group to be asked. When it answers false as well, ReadLine has only the include left to
// try before it reports the keyword as unknown.
bool kgEngineState::ReadPoints(const krStringList& w)
{
    const krString& k = w[0];
    if (Is(k, "kgStatePointSize"))
        SetMarkedFloat(m_PointSize, w, "Usage : kgStatePointSize <Free or positive float value>");
    else if (Is(k, "kgStatePointSizeMin"))
        SetMarkedFloat(m_PointSizeMin, w, "Usage : kgStatePointSizeMin <Free or positive float value>");
    else if (Is(k, "kgStatePointSizeMax"))
        SetMarkedFloat(m_PointSizeMax, w, "Usage : kgStatePointSizeMax <Free or positive float value>");
    else if (Is(k, "kgStatePointSprite"))
        SetBool(m_PointSprite, w);
    else if (Is(k, "kgStatePointScale"))
        SetBool(m_PointScale, w);
    else if (Is(k, "kgStatePointScaleA"))
        SetMarkedFloat(m_PointScaleA, w, "Usage : kgStatePointScaleA <Free or positive float value>");
    else if (Is(k, "kgStatePointScaleB"))
        SetMarkedFloat(m_PointScaleB, w, "Usage : kgStatePointScaleB <Free or positive float value>");
    else if (Is(k, "kgStatePointScaleC"))
        SetMarkedFloat(m_PointScaleC, w, "Usage : kgStatePointScaleC <Free or positive float value>");
    else
        return false;
    return true;
}
