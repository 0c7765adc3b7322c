// The typed command line: editing from the keys pressed in a frame, and F11
// running the line as a text command.
#include "input/kiCommandLine.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "Platform/Libs/krLib/input/kiInputTestWindow.h"
#include "core/krInstruction.h"
#include "core/krMem.h"
#include "input/kiInputDx8.h"
#include "input/kiKeyTranslator.h"

namespace {

std::vector<std::string>& Runs()
{
    static std::vector<std::string> s_Runs;
    return s_Runs;
}

// A command that records its words.
void RecordCommand(const krStringList& words)
{
    std::string line;
    for (const krString& word : words)
        line += std::string(line.empty() ? "" : " ") + word.GetText();
    Runs().push_back(line);
}

const krInstructionEntry s_Commands[] = {
    {"tcmd", &RecordCommand, 0, -1, "records its words"},
    {"krEndOfList", nullptr, 0, -1, ""},
};

// Installs an interpreter with the recording command and a translator loaded
// from the game's keyboard file, restoring the globals afterwards.
class CommandLineGlobals {
public:
    CommandLineGlobals()
    {
        Runs().clear();
        m_pSavedInstruction = g_pInstruction;
        m_pSavedTranslator = g_pKeyTranslator;
        m_Interpreter.RegisterTable(s_Commands);
        g_pInstruction = &m_Interpreter;
        m_Translator.Load("data/config/Keyboard.key");
        g_pKeyTranslator = &m_Translator;
    }
    kiKeyTranslator& Translator() { return m_Translator; }

    ~CommandLineGlobals()
    {
        g_pInstruction = m_pSavedInstruction;
        g_pKeyTranslator = m_pSavedTranslator;
    }

private:
    krInstruction m_Interpreter;
    kiKeyTranslator m_Translator;
    krInstruction* m_pSavedInstruction = nullptr;
    kiKeyTranslator* m_pSavedTranslator = nullptr;
};

constexpr int kA = 0x1E, kB = 0x30, kQ = 0x10, kT = 0x14, kC = 0x2E, kM = 0x32, kD = 0x20;
constexpr int kOne = 0x02, kSpace = 0x39, kLShift = 0x2A, kRShift = 0x36, kRAlt = 0xB8;
constexpr int kEsc = 0x01, kBack = 0x0E, kEnter = 0x1C, kF11 = 0x57, kPadEnter = 0x9C, kDelete = 0xD3;

// Key states set by hand: each Frame publishes the keys held in it, with the
// previous frame's as the previous state. No input reader is polled.
class kiCommandLineTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_pSavedInput = g_pInput;
        g_pInput = nullptr;
        std::memset(m_Keys, 0, sizeof(m_Keys));
        m_SavedCur = g_pCurKeys;
        m_SavedPrev = g_pPrevKeys;
    }
    void TearDown() override
    {
        g_pInput = m_pSavedInput;
        g_pCurKeys = m_SavedCur;
        g_pPrevKeys = m_SavedPrev;
    }

    void Frame(std::initializer_list<int> held)
    {
        m_Current = 1 - m_Current;
        std::memset(m_Keys[m_Current], 0, 256);
        for (int s : held)
            m_Keys[m_Current][s] = 1;
        g_pCurKeys = m_Keys[m_Current];
        g_pPrevKeys = m_Keys[1 - m_Current];
        m_Line.Update();
    }
    // Presses and releases each key in turn, holding the modifiers.
    void Type(std::initializer_list<int> keys, std::initializer_list<int> modifiers = {})
    {
        for (int s : keys) {
            std::vector<int> held(modifiers);
            held.push_back(s);
            FrameWith(held);
            FrameWith(std::vector<int>(modifiers));
        }
    }
    void FrameWith(const std::vector<int>& held)
    {
        m_Current = 1 - m_Current;
        std::memset(m_Keys[m_Current], 0, 256);
        for (int s : held)
            m_Keys[m_Current][s] = 1;
        g_pCurKeys = m_Keys[m_Current];
        g_pPrevKeys = m_Keys[1 - m_Current];
        m_Line.Update();
    }
    std::string Text() const { return m_Line.GetText().GetText(); }

    CommandLineGlobals m_Globals;
    kiCommandLine m_Line;
    std::uint8_t m_Keys[2][256];
    int m_Current = 0;
    kiInputDx8* m_pSavedInput = nullptr;
    const std::uint8_t* m_SavedCur = nullptr;
    const std::uint8_t* m_SavedPrev = nullptr;
};

} // namespace

TEST_F(kiCommandLineTest, TypesPressedKeysThroughTheTranslator)
{
    EXPECT_FALSE(m_Line.IsCapturing());
    Type({kA, kB, kSpace, kOne});
    EXPECT_EQ(Text(), "ab 1");

    // A held key types once.
    Frame({kQ});
    Frame({kQ});
    Frame({kQ});
    EXPECT_EQ(Text(), "ab 1q");

    // Keys pressed in the same frame type in scancode order.
    Frame({kB, kQ});
    EXPECT_EQ(Text(), "ab 1qb"); // q was already held, b is new
    Frame({});
    Frame({kB, kA});
    EXPECT_EQ(Text(), "ab 1qbab");
}

TEST_F(kiCommandLineTest, ShiftBeatsAltGr)
{
    // The test key file gives "1" the characters 1, ! and @.
    krTestReportCapture reports{krERR_WARNING};
    ASSERT_TRUE(m_Globals.Translator().Load("tests/Platform/Libs/krLib/input/fixtures/test.key"));
    Type({kOne});
    Type({kOne}, {kRAlt});
    Type({kOne}, {kLShift});
    Type({kOne}, {kRShift, kRAlt});
    EXPECT_EQ(Text(), "1@!!");
    // A modifier pressed in the same frame already counts.
    Frame({kLShift, kOne});
    EXPECT_EQ(Text(), "1@!!!");
}

TEST_F(kiCommandLineTest, BackspaceAndDeleteRemoveTheLastCharacter)
{
    Type({kA, kB, kQ});
    Type({kBack});
    EXPECT_EQ(Text(), "ab");
    Type({kDelete});
    EXPECT_EQ(Text(), "a");
    Type({kBack, kBack, kDelete});
    EXPECT_EQ(Text(), "");
}

TEST_F(kiCommandLineTest, TwentyFirstCharacterEmptiesTheLine)
{
    for (int i = 0; i < 20; ++i)
        Type({kA});
    EXPECT_EQ(Text(), std::string(20, 'a'));
    Type({kB});
    EXPECT_EQ(Text(), "");
    Type({kQ});
    EXPECT_EQ(Text(), "q");
}

TEST_F(kiCommandLineTest, EnterEscapeAndKeypadEnterEmptyWithoutRunning)
{
    for (int key : {kEnter, kEsc, kPadEnter}) {
        SCOPED_TRACE(key);
        Type({kT, kC, kM, kD});
        ASSERT_EQ(Text(), "tcmd");
        Type({key});
        EXPECT_EQ(Text(), "");
    }
    EXPECT_TRUE(Runs().empty());
}

TEST_F(kiCommandLineTest, F11RunsTheLineOnlyWhenItHoldsText)
{
    Type({kF11});
    EXPECT_TRUE(Runs().empty());

    Type({kT, kC, kM, kD, kSpace, kA, kSpace, kOne});
    Type({kF11});
    EXPECT_EQ(Runs(), (std::vector<std::string>{"tcmd a 1"}));
    EXPECT_EQ(Text(), "");

    // F11 with a key typed in the same frame: the line runs first, and the
    // new key starts the next line.
    Type({kT, kC, kM, kD});
    Frame({kF11, kQ});
    EXPECT_EQ(Runs(), (std::vector<std::string>{"tcmd a 1", "tcmd"}));
    EXPECT_EQ(Text(), "q");
}

TEST_F(kiCommandLineTest, NothingHappensWithoutStatesOrTranslator)
{
    g_pCurKeys = nullptr;
    g_pPrevKeys = nullptr;
    m_Line.Update();
    EXPECT_EQ(Text(), "");
    g_pKeyTranslator = nullptr;
    Type({kA, kB});
    EXPECT_EQ(Text(), "");
}

// The whole chain on the port: keys typed on the focused main window reach the
// reader through the command line's own poll, and F11 runs the line.
class kiCommandLineOnWindowTest : public kitest::FocusedWindow {};

TEST_F(kiCommandLineOnWindowTest, TypedCommandRunsOnF11)
{
    CommandLineGlobals globals;
    kiInputDx8* input = krNEW(krMEM_SLOT_INPUT, kiInputDx8, true, true, false);
    ASSERT_NE(input, nullptr);
    kiInputDx8* savedInput = g_pInput;
    g_pInput = input;
    kiCommandLine line;

    auto type = [&](int dik, bool shift = false) {
        if (shift) {
            ASSERT_TRUE(port::win32::InjectKey(m_Window, kLShift, true));
        }
        ASSERT_TRUE(port::win32::InjectKey(m_Window, dik, true));
        line.Update();
        ASSERT_TRUE(port::win32::InjectKey(m_Window, dik, false));
        if (shift) {
            ASSERT_TRUE(port::win32::InjectKey(m_Window, kLShift, false));
        }
        line.Update();
    };
    for (int dik : {kT, kC, kM, kD, kSpace, kQ})
        type(dik);
    type(kOne, true);
    EXPECT_STREQ(line.GetText().GetText(), "tcmd q!");
    EXPECT_TRUE(Runs().empty());
    type(kF11);
    EXPECT_EQ(Runs(), (std::vector<std::string>{"tcmd q!"}));
    EXPECT_STREQ(line.GetText().GetText(), "");

    g_pInput = savedInput;
    krDELETE(input);
}
