// Particle settings files: every key and the values derived from it, the
// defaults of a missing file, numbers read as the INI documents read them,
// bad values reported and replaced, the child
// tree (order, absent names, files that name themselves, size limits), and
// the particle textures rebuilt byte for byte by their generator.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "graph/kgParticleSettings.h"
#include "support/EngineTest.h"

namespace fs = std::filesystem;

namespace {

// Runs each test in a scratch folder holding data/particle/, the folder the
// settings are read from.
class kgParticleSettingsTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Kept for two uses: TearDown() returns here, and the texture test finds the committed
        // files from here while the current folder is the scratch one.
        m_Home = fs::current_path();
        fs::create_directories(Scratch() / "data/particle");
        fs::current_path(Scratch());
    }
    void TearDown() override
    {
        // Goes back first, so that the base class tears down in the same current folder it was set
        // up in.
        fs::current_path(m_Home);
        EngineTest::TearDown();
    }
    void Write(const std::string& name, const std::string& text)
    {
        const fs::path path = Scratch() / "data/particle" / name;
        // Lets a name carry a folder of its own, such as "sub/Ash.ini".
        fs::create_directories(path.parent_path());
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // before a test loads it.
        std::ofstream(path) << text;
    }
    static std::vector<std::string> Texts(const krTestReportCapture& capture)
    {
        std::vector<std::string> out;
        for (const auto& r : capture.Reports())
            out.push_back(r.text);
        return out;
    }

    fs::path m_Home;
};

} // namespace

TEST_F(kgParticleSettingsTest, ReadsEveryKeyAsRangesGradientsFlagsAndNames)
{
    Write("Fire.ini", "[SETTINGS]\n"
                      "NBPARTICLE = 12\nDURATION = 30\nDELAY = 2.5\n"
                      "LIFE_START = 10\nLIFE_END = 30\n"
                      "SIZE_START_MIN = 1\nSIZE_START_MAX = 1.5\nSIZE_END_MIN = 4\nSIZE_END_MAX = 2\n"
                      "ROTATION_START_MIN = -1\nROTATION_START_MAX = 1\nROTATION_END_MIN = 3\nROTATION_END_MAX = 3\n"
                      "GRAVITY_START_Z = -0.5\nGRAVITY_END_Z = -1.5\nGRAVITY_END_X = 2\n"
                      "DIRECTION_MIN_X = -1\nDIRECTION_MAX_X = 1\nDIRECTION_MIN_Z = 0.25\nDIRECTION_MAX_Z = 0.75\n"
                      "VOLUME_X = 2\nVOLUME_Y = 3\n"
                      "GRADIANT0_COLOR5 = 16711935\n"     // 0x00FF00FF: opaque green
                      "GRADIANT1_COLOR127 = 0xFF000080\n" // hexadecimal, red above 127
                      "GRADIANT1_COLOR0 = -16776961\n"    // 0xFF0000FF as a signed decimal
                      "GRADIANT0_COLOR0 = -1\n"           // every byte 255
                      "BURST = 2\nSCRAMBLE = 1\nROTATION = 1 ; a comment\nCHAOTIC_MIX = 0\n"
                      "TEXTURE = sparks\\spark.tga\nRSID = data/particle/Fire.rs\n"
                      "HIERARCHY02 = Ember.ini\nHIERARCHY03 = no_hierarchy\nHIERARCHY07 = sub/Ash.ini\n");
    // Both children have a life of 1 because particles without life would add a warning, and the
    // last check of this test accepts only "Unable to read" messages. Their counts, 3 and 4, tell
    // them apart.
    Write("Ember.ini", "[SETTINGS]\nNBPARTICLE = 3\nLIFE_START = 1\nLIFE_END = 1\n");
    Write("sub/Ash.ini", "[SETTINGS]\nNBPARTICLE = 4\nLIFE_START = 1\nLIFE_END = 1\n");

    krTestReportCapture capture({krERR_WARNING});
    kgParticleSettings s;
    s.Load("Fire.ini");

    EXPECT_EQ(s.m_Count, 12);
    EXPECT_FLOAT_EQ(s.m_Duration, 30.0f);
    EXPECT_FLOAT_EQ(s.m_Delay, 2.5f);
    EXPECT_FLOAT_EQ(s.m_LifeStart, 10.0f);
    // A pair of keys is kept as its first value and the difference: LIFE_START 10 and LIFE_END 30
    // give 10 and 20. The size, rotation, gravity and direction pairs below follow the same rule.
    EXPECT_FLOAT_EQ(s.m_LifeRange, 20.0f);
    EXPECT_FLOAT_EQ(s.m_SizeStartMin, 1.0f);
    EXPECT_FLOAT_EQ(s.m_SizeStartRange, 0.5f);
    EXPECT_FLOAT_EQ(s.m_SizeEndMin, 4.0f);
    EXPECT_FLOAT_EQ(s.m_SizeEndRange, -2.0f); // a maximum below the minimum stays a negative range
    EXPECT_FLOAT_EQ(s.m_RotationStartMin, -1.0f);
    EXPECT_FLOAT_EQ(s.m_RotationStartRange, 2.0f);
    EXPECT_FLOAT_EQ(s.m_RotationEndRange, 0.0f);
    EXPECT_FLOAT_EQ(s.m_GravityStart[2], -0.5f);
    // The end minus the start: -1.5 - (-0.5) = -1.
    EXPECT_FLOAT_EQ(s.m_GravityChange[2], -1.0f);
    // GRAVITY_START_X is not in the file and reads 0, so the change is the whole end value.
    EXPECT_FLOAT_EQ(s.m_GravityChange[0], 2.0f);
    EXPECT_FLOAT_EQ(s.m_DirectionMin[0], -1.0f);
    EXPECT_FLOAT_EQ(s.m_DirectionRange[0], 2.0f);
    EXPECT_FLOAT_EQ(s.m_DirectionRange[2], 0.5f);
    EXPECT_FLOAT_EQ(s.m_Volume[0], 2.0f);
    EXPECT_FLOAT_EQ(s.m_Volume[1], 3.0f);
    EXPECT_FLOAT_EQ(s.m_Volume[2], 0.0f); // missing: 0, not the constructor's 1

    // The file's number holds red in its top byte, then green, blue and alpha: 0x00FF00FF is red
    // 0, green 255, blue 0, alpha 255.
    EXPECT_EQ(s.m_Gradient[0][5], kgColor(0, 255, 0, 255));
    // The low byte is the alpha, here 0x80. Values above 0x7FFFFFFF must be accepted both in
    // hexadecimal and, as the next check shows, as negative decimals.
    EXPECT_EQ(s.m_Gradient[1][127], kgColor(255, 0, 0, 0x80));
    EXPECT_EQ(s.m_Gradient[1][0], kgColor(255, 0, 0, 255));
    EXPECT_EQ(s.m_Gradient[0][0].GetARGB(), 0xFFFFFFFFu);
    // A gradient step with no key is 0 in all four bytes; it is not filled in from its neighbours.
    EXPECT_EQ(s.m_Gradient[0][6].GetARGB(), 0u);

    EXPECT_FALSE(s.GetFlag(kgPF_BURST)); // only exactly 1 switches a flag on
    EXPECT_TRUE(s.GetFlag(kgPF_SCRAMBLE));
    // The comment after the value in the file does not keep it from reading as 1.
    EXPECT_TRUE(s.GetFlag(kgPF_ROTATION));
    EXPECT_FALSE(s.GetFlag(kgPF_CHAOTIC_MIX));

    // The texture name loses its folder, even one written with a backslash, while the render state
    // name below keeps its path.
    EXPECT_STREQ(s.m_TextureName.GetText(), "spark.tga");
    EXPECT_STREQ(s.m_RenderStateName.GetText(), "data/particle/Fire.rs");
    // HIERARCHY02 and HIERARCHY07 are the two children. Absent numbers and the word no_hierarchy
    // take no place, so the children are packed in key order, with each name at the index of its
    // child.
    ASSERT_EQ(s.GetChildCount(), 2);
    ASSERT_EQ(s.m_ChildNames.size(), 2);
    EXPECT_STREQ(s.m_ChildNames[0].GetText(), "Ember.ini");
    EXPECT_STREQ(s.m_ChildNames[1].GetText(), "sub/Ash.ini");
    EXPECT_EQ(s.GetChild(0)->m_Count, 3);
    EXPECT_EQ(s.GetChild(1)->m_Count, 4);
    // Only the textures, absent from the scratch folder, are reported.
    for (const std::string& t : Texts(capture))
        EXPECT_NE(t.find("Unable to read"), std::string::npos) << t;
}

TEST_F(kgParticleSettingsTest, AMissingFileGivesEveryDefault)
{
    kgParticleSettings s;
    // Read before Load() to show that loading replaces the constructor's 1 with 0 even when there
    // is no file.
    EXPECT_FLOAT_EQ(s.m_Volume[0], 1.0f);
    s.Load("Nowhere.ini");
    EXPECT_EQ(s.m_Count, 0);
    EXPECT_FLOAT_EQ(s.m_LifeStart, 0.0f);
    EXPECT_FLOAT_EQ(s.m_Volume[0], 0.0f);
    EXPECT_FLOAT_EQ(s.m_Volume[2], 0.0f);
    EXPECT_STREQ(s.m_TextureName.GetText(), "NoTexture");
    EXPECT_STREQ(s.m_RenderStateName.GetText(), "NoRSID");
    EXPECT_EQ(s.GetChildCount(), 0);
    for (int f = 0; f < kgPF_COUNT; ++f)
        EXPECT_FALSE(s.GetFlag(kgParticleFlag(f))) << f;
}

TEST_F(kgParticleSettingsTest, NumbersAreReadFromTheStartOfTheValueAndBadOnesReportedAndReplaced)
{
    struct Case {
        const char* lines;
        // Returns double so that counts, floats, flags and colours can share one table and one
        // comparison.
        std::function<double(const kgParticleSettings&)> field;
        double want;
        const char* report; // a piece of the expected message; null: none
    };
    // Each case must cause at most one report, so those with particles also give a life unless
    // life is what they test. Raising a life keeps the end where it can: LIFE_START 0 with
    // LIFE_END 4 gives a start of kgPARTICLE_MIN_LIFE and a range of 4 less that, and the field
    // folds both into one number as start * 100 + range. With 3 and -1 the start stays 3 and the
    // range brings the end up to kgPARTICLE_MIN_LIFE. 1e39 is beyond the range of a float and
    // 0x1FFFFFFFF needs 33 bits, so both read 0.
    const std::vector<Case> cases = {
        // The number at the start of the value counts; no number reads 0.
        {"NBPARTICLE = 12.5\nLIFE_START = 1\nLIFE_END = 1", [](const kgParticleSettings& s) { return s.m_Count; }, 12,
         nullptr},
        {"NBPARTICLE = 12 5\nLIFE_START = 1\nLIFE_END = 1", [](const kgParticleSettings& s) { return s.m_Count; }, 12,
         nullptr},
        {"NBPARTICLE = lots", [](const kgParticleSettings& s) { return s.m_Count; }, 0, nullptr},
        {"DURATION = 5s", [](const kgParticleSettings& s) { return s.m_Duration; }, 5, nullptr},
        {"DELAY = 2,5", [](const kgParticleSettings& s) { return s.m_Delay; }, 2, nullptr},
        {"NBPARTICLE = -5", [](const kgParticleSettings& s) { return s.m_Count; }, 0, "is negative"},
        {"NBPARTICLE = 99999999999\nLIFE_START = 1\nLIFE_END = 1",
         [](const kgParticleSettings& s) { return s.m_Count; }, kgPARTICLE_MAX_COUNT, "NBPARTICLE"},
        {"NBPARTICLE = 1000000\nLIFE_START = 1\nLIFE_END = 1", [](const kgParticleSettings& s) { return s.m_Count; },
         kgPARTICLE_MAX_COUNT, "1000000"},
        {"DURATION = nan", [](const kgParticleSettings& s) { return s.m_Duration; }, 0, "DURATION"},
        {"SIZE_START_MIN = 1e39", [](const kgParticleSettings& s) { return s.m_SizeStartMin; }, 0, "SIZE_START_MIN"},
        {"GRADIANT0_COLOR3 = 0x1FFFFFFFF", [](const kgParticleSettings& s) { return s.m_Gradient[0][3].m_Color; }, 0,
         "GRADIANT0_COLOR3"},
        {"GRADIANT0_COLOR3 = 0xFFZZ", [](const kgParticleSettings& s) { return s.m_Gradient[0][3].m_Color; }, 0,
         "GRADIANT0_COLOR3"},
        // Particles that would live no time get the least life instead;
        // without particles no life is needed.
        {"NBPARTICLE = 5\nLIFE_START = 0\nLIFE_END = 4",
         [](const kgParticleSettings& s) { return s.m_LifeStart * 100 + s.m_LifeRange; },
         kgPARTICLE_MIN_LIFE * 100 + (4 - kgPARTICLE_MIN_LIFE), "no life"},
        {"NBPARTICLE = 5\nLIFE_START = 3\nLIFE_END = -1", [](const kgParticleSettings& s) { return s.m_LifeRange; },
         kgPARTICLE_MIN_LIFE - 3, "no life"},
        {"NBPARTICLE = 0\nLIFE_START = 0", [](const kgParticleSettings& s) { return s.m_LifeStart; }, 0, nullptr},
        {"BURST = yes", [](const kgParticleSettings& s) { return s.m_Flags[kgPF_BURST]; }, 0, nullptr},
        {"BURST = 1.0", [](const kgParticleSettings& s) { return s.m_Flags[kgPF_BURST]; }, 1, nullptr},
        {"DURATION = -3 ", [](const kgParticleSettings& s) { return s.m_Duration; }, -3, nullptr},
        {"LIFE_START = +2.5e1", [](const kgParticleSettings& s) { return s.m_LifeStart; }, 25, nullptr},
    };
    for (const Case& c : cases) {
        // The same file is written over for each case, so nothing carries from one case to the
        // next.
        Write("Bad.ini", std::string("[SETTINGS]\n") + c.lines + "\n");
        krTestReportCapture capture({krERR_WARNING});
        kgParticleSettings s;
        s.Load("Bad.ini");
        // The settings are floats and the wanted values doubles, so they are compared with a
        // tolerance.
        EXPECT_NEAR(c.field(s), c.want, 1e-4) << c.lines;
        std::vector<std::string> texts = Texts(capture);
        // the texture "NoTexture" is missing in the scratch folder
        std::erase_if(texts, [](const std::string& t) { return t.find("NoTexture") != std::string::npos; });
        if (c.report) {
            // Stops the test here when the number is wrong, because the next lines index texts[0].
            ASSERT_EQ(texts.size(), 1u) << c.lines << ::testing::PrintToString(texts);
            EXPECT_NE(texts[0].find(c.report), std::string::npos) << texts[0];
            // The report must also name the settings file, so that a bad value can be found among
            // many files.
            EXPECT_NE(texts[0].find("Bad.ini"), std::string::npos) << texts[0];
        } else {
            EXPECT_TRUE(texts.empty()) << c.lines << ::testing::PrintToString(texts);
        }
    }
}

TEST_F(kgParticleSettingsTest, ChildrenThatLeadBackAreRefusedAndATreeIsBounded)
{
    // A names itself and B; B names A again (a loop) and C; C is fine.
    Write("A.ini", "[SETTINGS]\nHIERARCHY01 = A.ini\nHIERARCHY02 = B.ini\n");
    // A is named in another letter case, so the loop is found only if names are compared without
    // regard to case.
    Write("B.ini", "[SETTINGS]\nHIERARCHY01 = a.INI\nHIERARCHY02 = C.ini\n");
    Write("C.ini", "[SETTINGS]\nNBPARTICLE = 1\nLIFE_START = 1\nLIFE_END = 1\n");
    {
        krTestReportCapture capture({krERR_WARNING});
        kgParticleSettings a;
        a.Load("A.ini");
        // A's reference to itself is dropped and leaves no empty place, so B is child 0; in B, C
        // moves up to 0 in the same way.
        ASSERT_EQ(a.GetChildCount(), 1);
        const kgParticleSettings* b = a.GetChild(0);
        ASSERT_EQ(b->GetChildCount(), 1);
        EXPECT_EQ(b->GetChild(0)->m_Count, 1);
        EXPECT_STREQ(b->m_ChildNames[0].GetText(), "C.ini");
        std::size_t refused = 0;
        for (const std::string& t : Texts(capture))
            refused += t.find("names itself as a child") != std::string::npos;
        // One refusal for A.ini inside A, and one for a.INI inside B.
        EXPECT_EQ(refused, 2u);
    }

    // Ten children each naming ten more of the same width (a wide tree whose
    // files are all different) stops at the tree limit.
    for (int level = 0; level < 4; ++level) {
        // The same text serves all ten files of a level, and each of them names the ten files of
        // the next level. Followed to the end from one root, the files written here would make 1 +
        // 10 + 100 + 1000 = 1111 nodes of 1000 particles each; the names in the last level lead to
        // files that do not exist.
        std::string text = "[SETTINGS]\nNBPARTICLE = 1000\nLIFE_START = 1\nLIFE_END = 1\n";
        // The key number has two digits, so numbers below 10 get a leading 0: HIERARCHY01 to
        // HIERARCHY10.
        for (int i = 1; i <= 10; ++i)
            text += "HIERARCHY" + std::string(i < 10 ? "0" : "") + std::to_string(i) + " = L" +
                    std::to_string(level + 1) + "_" + std::to_string(i) + ".ini\n";
        for (int i = 1; i <= 10; ++i)
            Write("L" + std::to_string(level) + "_" + std::to_string(i) + ".ini", text);
    }
    krTestReportCapture capture({krERR_WARNING});
    kgParticleSettings root;
    root.Load("L0_1.ini");
    // A std::function with a name, captured by reference, so that the lambda can call itself for
    // the children.
    std::function<void(const kgParticleSettings&, int&, long&)> count = [&](const kgParticleSettings& s, int& nodes,
                                                                            long& particles) {
        ++nodes;
        particles += s.m_Count;
        for (int i = 0; i < s.GetChildCount(); ++i)
            count(*s.GetChild(i), nodes, particles);
    };
    int nodes = 0;
    long particles = 0;
    count(root, nodes, particles);
    // The root counts as a node. Equality shows that the tree is filled right up to the limit, not
    // cut off early.
    EXPECT_EQ(nodes, kgPARTICLE_MAX_TREE);
    // The limit for the NBPARTICLE of one file also holds for the sum over the whole tree.
    EXPECT_LE(particles, kgPARTICLE_MAX_COUNT);
    // Cutting the tree short must not pass in silence.
    EXPECT_FALSE(capture.Reports().empty());
}

TEST_F(kgParticleSettingsTest, TheGeneratorRebuildsTheParticleTextures)
{
    const char* tools = std::getenv("TAVO_TOOLS_DIR");
    ASSERT_NE(tools, nullptr) << "TAVO_TOOLS_DIR is not set";
    // The folder is not made here: the generator has to create it, or the directory iterator below
    // throws.
    const fs::path out = Scratch() / "textures";
    // Quotes keep each path whole in the shell if it contains spaces.
    const std::string command = std::string("\"") + tools + "/texgen\" --particles \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    auto bytes = [](const fs::path& p) {
        std::ifstream f(p, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(f), {});
    };
    // The loop goes over the generated files only, so a missing one would not be noticed there;
    // the count at the end catches that, and an empty folder too.
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(out)) {
        // Taken from m_Home because the current folder is the scratch one, whose data/particle
        // holds no textures.
        const fs::path committed = m_Home / "data/particle" / entry.path().filename();
        ASSERT_TRUE(fs::exists(committed)) << committed;
        EXPECT_EQ(bytes(entry.path()), bytes(committed)) << committed;
        ++compared;
    }
    EXPECT_EQ(compared, 6);
}
