// The render-state language: one table of lines with the field each sets and
// the messages each gives, the marked values, state files with includes
// (and an include loop refused), and the defaults of a set.
#include <gtest/gtest.h>

#include <cstdio>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgEngineState.h"

namespace fs = std::filesystem;

namespace {

// The literal does not fit a signed 32-bit integer, so it is converted explicitly; the bits stay
// the same and the number is negative. The file tests give it to the capture so that refused or
// missing files are gathered along with the warnings.
constexpr std::int32_t kStateOpen = std::int32_t(0x8000010Bu);

// One row of the table. The line is read into a new set, field picks out what it should have
// changed, and want is that value as a number. When a line is refused, want is the value the set
// had before it.
struct LineCase {
    const char* line;
    // Returning 64 bits lets one signature serve small enumerations, floats scaled to whole
    // numbers and full 32-bit colours. A colour such as 0xFFFF8000 stays positive this way and
    // compares equal to its literal.
    std::function<std::int64_t(const kgEngineState&)> field;
    std::int64_t want;
    // The whole list is compared, so an empty one demands that the line gives no warning at all.
    std::vector<std::string> messages; // warnings, in order
    // A usage warning still counts as a line that was understood, so those rows keep true. The
    // rows with false are the blank line and the ones that end in "code inconnu".
    bool result = true;
};

// Puts the keyword into a usage text. The text is itself the printf format and must hold exactly
// one %s; a result longer than 511 characters would be cut and the comparison with the real
// message would fail.
std::string Usage(const char* text, const char* word)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, text, word);
    return buffer;
}

// Runs every row on its own set, so rows can be added, removed or moved without touching the
// others.
TEST(kgEngineStateLanguage, EveryKeywordAndValueClassAsATableOfLines)
{
    using S = kgEngineState;
    // Shared by the yes/no keywords; the %s is filled by Usage with the keyword of the row.
    const std::string boolUsage = "Usage : %s <Free,Y,1,Yes,N,0,No>";
    // The two escapes are the UTF-8 bytes of an accented e. The literal is split after them
    // because the next letter, e, is also a hexadecimal digit and would otherwise be taken into
    // the escape.
    const std::string erronee = "Cette ligne est erron\xC3\xA9"
                                "e: kgStateTextureOp 2 Modulate";
    // Where a value comes with a mark, the field often packs both into one number, so that one
    // comparison checks them together. For example kgStateZBufferBias 3 gives mark 1 times 100
    // plus value 3, which is 103.
    const std::vector<LineCase> cases = {
        // raster
        {"kgStateFillMode Line", [](const S& s) { return s.m_FillMode; }, 2, {}},
        {"kgStateCullMode both", [](const S& s) { return s.m_CullMode; }, 3, {}},
        {"kgStateCullMode Both extra",
         [](const S& s) { return s.m_CullMode; },
         2,
         {"Usage : kgStateCullMode <Free,CW,CCW,Both>"}},
        {"kgStateShadeMode Flat", [](const S& s) { return s.m_ShadeMode; }, 1, {}},
        {"kgStateShadeMode Smooth",
         [](const S& s) { return s.m_ShadeMode; },
         2,
         {"Usage : kgStateShadeMode <Free,Flat,Gouraud,Phong>"}},
        {"kgStateClip Y", [](const S& s) { return s.m_Clipping; }, 1, {}},
        {"kgStateDither 1 ignored", [](const S& s) { return s.m_Dither; }, 1, {}},
        {"kgStateDither", [](const S& s) { return s.m_Dither; }, 2, {Usage(boolUsage.c_str(), "kgStateDither")}},
        {"kgStateLinePattern 2 1111000011110000",
         [](const S& s) {
             // The mark goes to bit 32, the repeat count to bit 16 and up, the pattern to the low
             // 16 bits. The word 1111000011110000 is read with its first character as the highest
             // bit, giving 0xF0F0, so the whole is 0x10002F0F0.
             return (std::int64_t(s.m_LinePatternGiven) << 32) | (s.m_LineRepeat << 16) | s.m_LinePattern;
         },
         (std::int64_t(1) << 32) | (2 << 16) | 0xF0F0,
         {}},
        {"kgStateLinePattern 2",
         [](const S& s) { return s.m_LinePatternGiven; },
         0,
         {"Usage : kgStateLinePattern <integer value> <16 bits>"}},
        // depth
        {"kgStateZBuffer UseW", [](const S& s) { return s.m_ZBuffer; }, 3, {}},
        {"kgStateZBuffer No", [](const S& s) { return s.m_ZBuffer; }, 2, {}},
        {"kgStateZBufferWrite N", [](const S& s) { return s.m_ZWrite; }, 2, {}},
        {"kgStateZBufferFunc GreaterEqual", [](const S& s) { return s.m_ZFunc; }, 6, {}},
        {"kgStateZBufferFunc Sometimes",
         [](const S& s) { return s.m_ZFunc; },
         4,
         {"Usage : kgStateZBufferFunc <Free,Never,Always,Less,LessEqual,Greater,GreaterEqual,Equal,NotEqual>"}},
        {"kgStateZBufferBias 3", [](const S& s) { return s.m_ZBias.m_Given * 100 + s.m_ZBias.m_Value; }, 103, {}},
        // stencil
        {"kgStateStencil Yes", [](const S& s) { return s.m_Stencil; }, 1, {}},
        {"kgStateStencilPass Replace", [](const S& s) { return s.m_StencilPass; }, 3, {}},
        {"kgStateStencilFail Zero",
         [](const S& s) { return s.m_StencilFail; },
         1,
         {"Usage : kgStateStencilFail <Free, Keep, Replace, IncrSat, DecrSat, Invert, Incr, Decr>"}},
        {"kgStateStencilFunc Equal", [](const S& s) { return s.m_StencilFunc; }, 7, {}},
        {"kgStateStencilRef 5", [](const S& s) { return s.m_StencilRef.m_Value; }, 5, {}},
        {"kgStateStencilMask FF00",
         [](const S& s) { return s.m_StencilMask.m_Given * 0x100000000LL + s.m_StencilMask.m_Value; },
         0x100000000LL + 0xFF00,
         {}},
        {"kgStateStencilWriteMask 0xFF00", [](const S& s) { return s.m_StencilWriteMask.m_Value; }, 0xFF00, {}},
        // a mask that is no hexadecimal number is refused, mark untouched
        {"kgStateStencilMask zz",
         [](const S& s) { return s.m_StencilMask.m_Given; },
         0,
         {"Usage : kgStateStencilMask <Free or [0x00000000 - 0xFFFFFFFF]>"}},
        // texture, global
        {"kgStateTexture", [](const S& s) { return s.m_Texture; }, 2, {Usage(boolUsage.c_str(), "kgStateTexture")}},
        {"kgStateTextureFactor 255,128,0", [](const S& s) { return s.m_TextureFactor.m_Value; }, 0xFFFF8000, {}},
        // texture stages
        {"kgStateTextureOp Modulate", [](const S& s) { return s.m_Stage[0].m_ColorOp; }, 4, {}},
        {"kgStateTextureOp 1 Modulate", [](const S& s) { return s.m_Stage[1].m_ColorOp; }, 4, {}},
        {"kgStateTextureOp 2 Modulate",
         [](const S& s) { return s.m_Stage[0].m_ColorOp; },
         1,
         {erronee, "code inconnu: kgStateTextureOp"},
         false},
        {"kgStateTextureOp ModulateInvColor_AddAlpha", [](const S& s) { return s.m_Stage[0].m_ColorOp; }, 21, {}},
        {"kgStateTextureOp BumpEnvMapLumminance", [](const S& s) { return s.m_Stage[0].m_ColorOp; }, 23, {}},
        {"kgStateTextureAlphaOp ModulateAlpha_AddColor",
         [](const S& s) { return s.m_Stage[0].m_AlphaOp; },
         1,
         {"Usage : kgStateTextureAlphaOp (<Stage>) <Free, Disable, SelectArg1... ...premodulate, DotProduct3, "
          "MultiplyAdd, Lerp>"}},
        {"kgStateTextureAlphaOp 1 Lerp", [](const S& s) { return s.m_Stage[1].m_AlphaOp; }, 26, {}},
        {"kgStateTextureArg2 1 TFactor", [](const S& s) { return s.m_Stage[1].m_ColorArg[1]; }, 4, {}},
        {"kgStateTextureArg3 Temp", [](const S& s) { return s.m_Stage[0].m_ColorArg[2]; }, 6, {}},
        {"kgStateTextureAlphaArg1 Specular", [](const S& s) { return s.m_Stage[0].m_AlphaArg[0]; }, 5, {}},
        {"kgStateTextureResultArg Temp", [](const S& s) { return s.m_Stage[0].m_ResultArg; }, 2, {}},
        {"kgStateTextureWrapV 1 MirrorOnce", [](const S& s) { return s.m_Stage[1].m_AddressV; }, 5, {}},
        {"kgStateTextureMagFilter Anisotropic", [](const S& s) { return s.m_Stage[0].m_MagFilter; }, 3, {}},
        {"kgStateTextureMipFilter 1 GaussianCubic", [](const S& s) { return s.m_Stage[1].m_MipFilter; }, 5, {}},
        {"kgStateTextureMipMap Y", [](const S& s) { return s.m_Stage[0].m_MipMap; }, 1, {}},
        {"kgStateTextureCoordIndex 1",
         [](const S& s) { return s.m_CoordIndexGiven; },
         0,
         {"Usage : kgStateTextureCoordIndex  [0-7]"}},
        {"kgStateTextureCoordIndex 1 0",
         [](const S& s) { return s.m_CoordIndexGiven * 10 + s.m_Stage[1].m_CoordIndex; },
         10,
         {}},
        {"kgStateTextureBorderColor 1 10,20,30,40",
         [](const S& s) { return s.m_Stage[1].m_BorderColor; },
         0x280A141E,
         {}},
        {"kgStateTextureBorderColor Red",
         [](const S& s) { return s.m_BorderColorGiven; },
         0,
         {"Usage : kgStateBorderColor  <Free or color>"}},
        {"kgStateTextureMipMapLODBias 0 -0.5",
         [](const S& s) { return std::int64_t(s.m_Stage[0].m_LODBias * 10); },
         -5,
         {}},
        {"kgStateTextureMaxMipLevel 1 3", [](const S& s) { return s.m_Stage[1].m_MaxMipLevel; }, 3, {}},
        {"kgStateTextureMaxAnisotropy 0 Free", [](const S& s) { return s.m_MaxAnisotropyGiven; }, 1, {}},
        {"kgStateTextureTransform 0 Count2 Projected", [](const S& s) { return s.m_Stage[0].m_Transform; }, 7, {}},
        {"kgStateTextureTransform 1 Count3", [](const S& s) { return s.m_Stage[1].m_Transform; }, 4, {}},
        {"kgStateTextureTransform Free", [](const S& s) { return s.m_Stage[0].m_Transform; }, 0, {}},
        {"kgStateTextureTransform 0 Count5",
         [](const S& s) { return s.m_Stage[0].m_Transform; },
         1,
         {"Usage : kgStateTextureTransform <stage> <Free, Disable, Count1, Count2, Count3, Count4, Count1 Projected, "
          "Count2 Projected, Count3 Projected, Count4 Projected>"}},
        {"kgStateTextureBumpEnvLOffset 1 0.25",
         [](const S& s) { return s.m_BumpEnvGiven[5] * 1000 + std::int64_t(s.m_Stage[1].m_BumpEnv[5] * 100); },
         1025,
         {}},
        {"kgStateTextureBumpEnvMat01 x",
         [](const S& s) { return s.m_BumpEnvGiven[1]; },
         0,
         {"Usage : kgStateTextureBumpEnvMat01 <Free or float value>"}},
        // alpha blend
        {"kgStateAlphaBlend Yes", [](const S& s) { return s.m_AlphaBlend; }, 1, {}},
        {"kgStateAlphaBlendSrc ScrAlphaSat", [](const S& s) { return s.m_BlendSrc; }, 11, {}},
        {"kgStateAlphaBlendDest DestAlpha", [](const S& s) { return s.m_BlendDest; }, 9, {}},
        {"kgStateAlphaBlendSrc SrcAlphaSat",
         [](const S& s) { return s.m_BlendSrc; },
         5,
         {Usage("Usage : %s <Free, Zero, One, SrcColor, InvSrcColor, SrcAlpha, InvSrcAlpha, DestAlpha, InveDestAlpha, "
                "DestColor, InveDestColor, SrcAlphaSat, BothSrcAlpha, BothInvSrcAlpha>",
                "kgStateAlphaBlendSrc")}},
        {"kgStateAlphaBlendSrc One Two",
         [](const S& s) { return s.m_BlendSrc; },
         5,
         {"code inconnu: kgStateAlphaBlendSrc"},
         false},
        {"kgStateAlphaBlendOp RevSubtract", [](const S& s) { return s.m_BlendOp; }, 3, {}},
        // alpha test
        {"kgStateAlphaTest 1", [](const S& s) { return s.m_AlphaTest; }, 1, {}},
        {"kgStateAlphaTestFunc Never", [](const S& s) { return s.m_AlphaFunc; }, 1, {}},
        {"kgStateAlphaTestRef 128",
         [](const S& s) { return s.m_AlphaRef.m_Given * 1000 + s.m_AlphaRef.m_Value; },
         1128,
         {}},
        // fog
        {"kgStateFog 1 2", [](const S& s) { return s.m_Fog; }, 1, {}},
        {"kgStateFogDistStart 0.5", [](const S& s) { return std::int64_t(s.m_FogStart.m_Value * 100); }, 50, {}},
        {"kgStateFogDistEnd Free", [](const S& s) { return s.m_FogEnd.m_Given; }, 0, {}},
        {"kgStateFogDistColor 255,128,0,64", [](const S& s) { return s.m_FogColor.m_Value; }, 0x40FF8000, {}},
        {"kgStateFogDistColor 300,-1,0", [](const S& s) { return s.m_FogColor.m_Value; }, 0xFF2CFF00, {}},
        // four words: the texture group first reads "255," as a stage
        {"kgStateFogDistColor 255, 128, 0",
         [](const S& s) { return s.m_FogColor.m_Given; },
         0,
         {"Cette ligne est erron\xC3\xA9"
          "e: kgStateFogDistColor 255, 128,",
          "Usage : kgStateFogDistColor <Free or color>"}},
        // lighting
        {"kgStateLight No", [](const S& s) { return s.m_Lighting; }, 2, {}},
        {"kgStateColorVertex Yes", [](const S& s) { return s.m_ColorVertex; }, 1, {}},
        {"kgStateNormalizeNormals 0", [](const S& s) { return s.m_NormalizeNormals; }, 2, {}},
        {"kgStateSpecular Y", [](const S& s) { return s.m_Specular; }, 1, {}},
        {"kgStateLocalViewer Free", [](const S& s) { return s.m_LocalViewer; }, 0, {}},
        {"kgStateEmissiveMatSource Color2", [](const S& s) { return s.m_EmissiveSource; }, 3, {}},
        {"kgStateDiffuseMatSource Vertex",
         [](const S& s) { return s.m_DiffuseSource; },
         2,
         {"Usage : kgStateDiffuseMatSource <Free, Material, Color1, Color2>"}},
        // points
        {"kgStatePointSize 4.5", [](const S& s) { return std::int64_t(s.m_PointSize.m_Value * 10); }, 45, {}},
        {"kgStatePointSizeMax",
         [](const S& s) { return s.m_PointSizeMax.m_Given; },
         0,
         {"Usage : kgStatePointSizeMax <Free or positive float value>"}},
        {"kgStatePointSprite Yes", [](const S& s) { return s.m_PointSprite; }, 1, {}},
        {"kgStatePointScale Yes", [](const S& s) { return s.m_PointScale; }, 1, {}},
        {"kgStatePointScaleC 2", [](const S& s) { return std::int64_t(s.m_PointScaleC.m_Value); }, 2, {}},
        // unknown and empty
        {"kgStateNothing 1", [](const S& s) { return s.m_FillMode; }, 3, {"code inconnu: kgStateNothing"}, false},
        {"   ", [](const S& s) { return s.m_FillMode; }, 3, {}, false},
    };
    // The order inside the loop matters: the set and the capture are new for the row, then the
    // line is read, and only then are the field and the reports looked at.
    for (const LineCase& c : cases) {
        // The checks below are shared by all rows, so a failure would not say which row it belongs
        // to without this trace.
        SCOPED_TRACE(c.line);
        kgEngineState set;
        // Lives for one row only, so that warnings of one line cannot be counted for the next.
        krTestReportCapture capture({krERR_WARNING});
        // This call does the work of the row; the field is read from the set afterwards.
        EXPECT_EQ(set.ReadTextLine(c.line), c.result);
        EXPECT_EQ(c.field(set), c.want);
        std::vector<std::string> got;
        for (const auto& r : capture.Reports())
            got.push_back(r.text);
        // Comparing the two vectors checks the number of warnings, their order and their exact
        // text at once.
        EXPECT_EQ(got, c.messages);
    }
}

// Here one set takes all the lines, so each line meets what the earlier ones left behind and their
// order must be kept.
TEST(kgEngineStateLanguage, MarkedValuesAndLaterLinesWin)
{
    kgEngineState set;
    krTestReportCapture capture({krERR_WARNING});
    // Stage 1 starts with coordinate index 1, so writing 0 makes a difference that the check after
    // the Free line can see.
    EXPECT_TRUE(set.ReadTextLine("kgStateTextureCoordIndex 1 0"));
    // Given without a stage number, Free is recognised as the word and clears the mark.
    EXPECT_TRUE(set.ReadTextLine("kgStateTextureCoordIndex Free"));
    EXPECT_EQ(set.m_CoordIndexGiven, 0); // one mark for both stages
    // The index is still 0 and not the 1 of a new set: clearing the mark does not bring the
    // default back.
    EXPECT_EQ(set.m_Stage[1].m_CoordIndex, 0);
    // with a stage the word Free is read as a number
    EXPECT_TRUE(set.ReadTextLine("kgStateTextureMaxMipLevel 1 Free"));
    // The mark is set, as for any number, although the word was Free.
    EXPECT_EQ(set.m_MaxMipLevelGiven, 1);
    // Free holds no digits, so the number read from it is 0.
    EXPECT_EQ(set.m_Stage[1].m_MaxMipLevel, 0);
    // Free clears the mark and keeps the value
    EXPECT_TRUE(set.ReadTextLine("kgStateZBufferBias 7"));
    // Code that uses the value has to look at the mark first, since after this line the old 7 is
    // still stored while the mark says that nothing is given.
    EXPECT_TRUE(set.ReadTextLine("kgStateZBufferBias Free"));
    EXPECT_EQ(set.m_ZBias.m_Given, 0);
    EXPECT_EQ(set.m_ZBias.m_Value, 7);
    // a colour component without digits keeps its value; one character is
    // skipped after red and after green whatever it is, so here the "x" goes
    // and blue, finding ",", keeps 30 while the comma brings in alpha 50
    EXPECT_TRUE(set.ReadTextLine("kgStateFogDistColor 10,20,30"));
    // The line before it gives all three colours known values, so that a component that is kept
    // can be told from one that is read.
    EXPECT_TRUE(set.ReadTextLine("kgStateFogDistColor 40,x,50"));
    // From the top byte down: alpha 0x32 is the 50 that came in through blue, red 0x28 is the new
    // 40, green 0x14 is the old 20 and blue 0x1E is the old 30.
    EXPECT_EQ(set.m_FogColor.m_Value, 0x3228141Eu);
    // The capture covers the whole test, so even Free in place of a number and a letter in place
    // of a colour pass without a warning.
    EXPECT_TRUE(capture.Reports().empty());
}

// The rows for refused lines in the table lean on these numbers: a refused kgStateCullMode must
// leave 2 and a refused kgStateZBufferFunc must leave 4. A changed default has to be changed there
// too.
TEST(kgEngineStateLanguage, DefaultsOfANewSet)
{
    kgEngineState set;
    EXPECT_EQ(set.m_FillMode, 3);
    EXPECT_EQ(set.m_CullMode, 2);
    EXPECT_EQ(set.m_ZBuffer, 1);
    EXPECT_EQ(set.m_ZFunc, 4);
    // Zero is also what the word Free stores in fields of this kind, as the row for
    // kgStateLocalViewer Free shows.
    EXPECT_EQ(set.m_StencilFunc, 0);
    EXPECT_EQ(set.m_Texture, 2);
    // Black with full alpha, since alpha is in the top byte.
    EXPECT_EQ(set.m_TextureFactor.m_Value, 0xFF000000u);
    EXPECT_EQ(set.m_Stage[0].m_ColorArg[0], kgSTATE_ARG_DIFFUSE);
    EXPECT_EQ(set.m_Stage[0].m_ColorArg[1], 0);
    // Stage 1 starts on its own coordinate set and not on set 0.
    EXPECT_EQ(set.m_Stage[1].m_CoordIndex, 1);
    EXPECT_EQ(set.m_Stage[1].m_MaxAnisotropy, 1);
    EXPECT_EQ(set.m_AlphaRef.m_Value, 16);
    EXPECT_EQ(set.m_Fog, 1);
    // Red 128, green 255 and blue 128 with full alpha, in the same byte order as the colour rows
    // of the table.
    EXPECT_EQ(set.m_FogColor.m_Value, 0xFF80FF80u);
    // 0.99 has no exact binary form; this macro allows a difference of a few units in the last
    // place.
    EXPECT_FLOAT_EQ(set.m_FogEnd.m_Value, 0.99f);
    EXPECT_EQ(set.m_DiffuseSource, 2);
    EXPECT_EQ(set.m_EmissiveSource, 1);
    EXPECT_FLOAT_EQ(set.m_PointSizeMax.m_Value, 1.0f);
}

// Gives each test a folder of its own for the state files it writes, made before the test body and
// removed after it.
class kgEngineStateFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process number keeps test processes that run at the same time out of each other's
        // folders.
        m_Dir = fs::temp_directory_path() / ("kgEngineStateTest_" + std::to_string(::getpid()));
        fs::create_directories(m_Dir);
    }
    // Also runs when an ASSERT has ended the test body early, so the folder does not stay behind.
    void TearDown() override { fs::remove_all(m_Dir); }
    // The stream is a temporary and closes at the end of the statement, so the text is on disk
    // before the set opens the file.
    void Write(const std::string& name, const std::string& text) { std::ofstream(m_Dir / name) << text; }
    // The include word that reaches a file of the fixture from Data/States.
    std::string IncludeWord(const std::string& name)
    {
        // Climbs out of the states folder with ".." steps. With the program run in /w and the file
        // at /tmp/t/A.ini the word is ../../../tmp/t/A.ini. The file need not exist yet, which
        // lets a file's text contain the word that leads to itself.
        return fs::relative(m_Dir / name, fs::absolute("data/states")).generic_string();
    }
    fs::path m_Dir;
};

// Loads three sets: one from a file with comments only, one that mixes settings, includes and a
// bad line, and one from a path that does not exist.
TEST_F(kgEngineStateFileTest, CommentsIncludesAndTheSetsName)
{
    Write("Only.ini", "// nothing but comments\n   \t\n// more\n");
    // The include stands between two settings on purpose: what it holds overrides the line above
    // it and is overridden by the line below it.
    Write("My.Set.ini", "kgStateFillMode Line // wireframe\n\nkgStateInclude Common2D.ini\nkgStateFog Yes\n"
                        "bad line here\nkgStateInclude Missing.ini\n");
    kgEngineState only;
    only.LoadFile((m_Dir / "Only.ini").c_str());
    EXPECT_EQ(only.m_FillMode, 3);
    EXPECT_EQ(only.m_Fog, 1);
    EXPECT_STREQ(only.m_Name.GetText(), "Only");
    // Loading takes no further reference on the set.
    EXPECT_EQ(only.m_RefCount, 1);

    // Both codes are gathered, so the count further down would also show a report for the missing
    // include.
    krTestReportCapture capture({krERR_WARNING, kStateOpen});
    kgEngineState set;
    set.LoadFile((m_Dir / "My.Set.ini").c_str());
    // Only the last extension is taken off, so a dot inside the name survives.
    EXPECT_STREQ(set.m_Name.GetText(), "My.Set");
    EXPECT_EQ(set.m_FillMode, 3);            // Line, then Solid from Data/States/Common2D.ini
    EXPECT_EQ(set.m_ZBuffer, 1);             // from the included file (the 2-D sets test depth)
    EXPECT_EQ(set.m_Fog, 1);                 // the line after the include wins
    ASSERT_EQ(capture.Reports().size(), 1u); // the bad line; a missing include is silent
    EXPECT_EQ(capture.Reports()[0].text, "code inconnu: bad");

    // Drops the bad-line warning, so that entry 0 below belongs to the missing file.
    capture.Clear();
    kgEngineState missing;
    missing.LoadFile("no/such/Place.ini");
    // The name comes from the path, even when the file cannot be opened.
    EXPECT_STREQ(missing.m_Name.GetText(), "Place");
    EXPECT_EQ(missing.m_FillMode, 3);
    // Stops the test when there is no report, as the next line reads the first one.
    ASSERT_EQ(capture.Count(kStateOpen), 1u);
    EXPECT_EQ(capture.Reports()[0].text, "file not found : no/such/Place.ini");
}

// Covers a file that includes itself and two files that include each other. In both cases the load
// must come to an end, with one report.
TEST_F(kgEngineStateFileTest, AFileThatIncludesItselfIsRefused)
{
    // The dither line after the include matters: a refused dither line leaves 2, so finding 1
    // shows that the rest of the file was read.
    Write("Loop.ini", "kgStateShadeMode Flat\nkgStateInclude " + IncludeWord("Loop.ini") + "\nkgStateDither Yes\n");
    // A leads to B and B leads back to A, so the loop shows only to a reader that remembers more
    // than the file it is in.
    Write("A.ini", "kgStateInclude " + IncludeWord("B.ini") + "\n");
    Write("B.ini", "kgStateClip Yes\nkgStateInclude " + IncludeWord("A.ini") + "\n");
    krTestReportCapture capture({krERR_WARNING, kStateOpen});
    kgEngineState loop;
    loop.LoadFile((m_Dir / "Loop.ini").c_str());
    EXPECT_EQ(loop.m_ShadeMode, 1);
    EXPECT_EQ(loop.m_Dither, 1); // reading goes on after the refused line
    // One report for the one include that closes the circle.
    EXPECT_EQ(capture.Count(kStateOpen), 1u);

    capture.Clear();
    kgEngineState chain;
    chain.LoadFile((m_Dir / "A.ini").c_str());
    EXPECT_EQ(chain.m_Clipping, 1);
    // The refusal inside B is not reported a second time when reading returns to A.
    EXPECT_EQ(capture.Count(kStateOpen), 1u);
}

} // namespace
