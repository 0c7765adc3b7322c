// The key mapper: bindings loaded from key-map text, events and modifiers
// tested against hand-made key states frame by frame, resolution of action
// names and its messages, the typed command line's capture, and the game's
// own key-map file.
#include "krResident/src/wdKeyMapper.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Platform/Libs/krLib/core/krStringTestReports.h"
#include "input/kiCommandLine.h"
#include "input/kiInputDx8.h"
#include "input/kiKeyTranslator.h"
#include "support/EngineTest.h"

namespace {

// These codes index the key state arrays. Left and right modifier keys have separate codes, and
// the modifier cases press both sides to show that either one counts.
constexpr int kP = 0x19, kQ = 0x10, kLCtrl = 29, kRCtrl = 157, kLAlt = 56, kRAlt = 184, kLShift = 42, kRShift = 54;

// The mapper takes a plain function and an integer, so callbacks cannot reach the fixture and log
// here instead. The log outlives each test, which is why SetUp clears it.
std::vector<std::string>& Fired()
{
    static std::vector<std::string> s_Fired;
    return s_Fired;
}
// Records "<user value>".
void Record(std::uintptr_t value) { Fired().push_back(std::to_string(value)); }
// A second function with its own prefix lets a test see which function was called, not just which
// user value.
void RecordOther(std::uintptr_t value) { Fired().push_back("other " + std::to_string(value)); }

class wdKeyMapperTest : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        Fired().clear();
        // The globals are saved before the ASSERT below. A failed ASSERT leaves SetUp early, yet
        // TearDown still runs and would otherwise write null pointers back.
        m_pSavedTranslator = g_pKeyTranslator;
        m_pSavedCommandLine = g_pCommandLine;
        m_pSavedCur = g_pCurKeys;
        m_pSavedPrev = g_pPrevKeys;
        ASSERT_TRUE(m_Translator.Load("data/config/Keyboard.key"));
        g_pKeyTranslator = &m_Translator;
        g_pCommandLine = &m_CommandLine;
        // Both buffers start empty, so a key held in the first Frame counts as newly pressed.
        std::memset(m_Keys, 0, sizeof m_Keys);
        g_pCurKeys = m_Keys[0];
        g_pPrevKeys = m_Keys[1];
    }
    void TearDown() override
    {
        // The globals point into this fixture, so they must be put back before it is destroyed.
        g_pKeyTranslator = m_pSavedTranslator;
        g_pCommandLine = m_pSavedCommandLine;
        g_pCurKeys = m_pSavedCur;
        g_pPrevKeys = m_pSavedPrev;
        EngineTest::TearDown();
    }

    // Publishes the keys held in a new frame, the last frame's as previous,
    // and runs the mapper's step.
    void Frame(std::initializer_list<int> held)
    {
        // The index flips between 0 and 1, so the buffer filled last time becomes the previous
        // state without a copy. Frame({kP}) fills buffer 1; a following Frame({}) empties buffer 0
        // and still sees P in buffer 1 as previous.
        m_Current ^= 1;
        // This buffer still holds the keys of two frames ago.
        std::memset(m_Keys[m_Current], 0, kiKEY_COUNT);
        for (int key : held)
            m_Keys[m_Current][key] = 1;
        g_pCurKeys = m_Keys[m_Current];
        g_pPrevKeys = m_Keys[m_Current ^ 1];
        // The step comes last because it compares the two states just published.
        m_Mapper.Update(0);
    }
    void Load(const char* text) { m_Mapper.LoadText(krString(text)); }

    kiKeyTranslator m_Translator;
    kiCommandLine m_CommandLine;
    wdKeyMapper m_Mapper;
    std::uint8_t m_Keys[2][kiKEY_COUNT];
    int m_Current = 0;
    kiKeyTranslator* m_pSavedTranslator = nullptr;
    kiCommandLine* m_pSavedCommandLine = nullptr;
    const std::uint8_t* m_pSavedCur = nullptr;
    const std::uint8_t* m_pSavedPrev = nullptr;
};

TEST_F(wdKeyMapperTest, EventsFireInTheFramesOfThePress)
{
    struct Case {
        const char* line;
        // Indices into the frames list below, counted from 0.
        std::vector<int> framesFired;
    };
    // P is held in frames 1 to 3 and released in frame 4.
    const Case cases[] = {
        {"Act KeyUp P", {1}},
        {"Act KeyDown P", {4}},
        {"Act KeyRepeat P", {2, 3}},
        {"Act keyup p", {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // A new mapper for each case keeps the bindings of earlier cases from firing too.
        wdKeyMapper mapper;
        mapper.LoadText(krString(c.line));
        mapper.AddAction(krString("Act"), &Record, 0);
        std::vector<int> fired;
        // KeyUp fires when P is in the current state but not the previous one (frame 1), KeyRepeat
        // when it is in both (2 and 3), KeyDown when it is only in the previous one (4). Frame 6
        // presses another key, which must fire nothing. The empty frame 0 makes sure P is up
        // before each case.
        const std::vector<std::vector<int>> frames = {{}, {kP}, {kP}, {kP}, {}, {}, {kQ}};
        for (std::size_t f = 0; f < frames.size(); ++f) {
            // The steps of Frame are repeated here because Frame updates m_Mapper, not this case's
            // local mapper.
            m_Current ^= 1;
            std::memset(m_Keys[m_Current], 0, kiKEY_COUNT);
            for (int key : frames[f])
                m_Keys[m_Current][key] = 1;
            g_pCurKeys = m_Keys[m_Current];
            g_pPrevKeys = m_Keys[m_Current ^ 1];
            // Clearing before each update ties whatever is logged to this frame alone.
            Fired().clear();
            mapper.Update(0);
            if (!Fired().empty())
                fired.push_back(static_cast<int>(f));
            // The list of frames records a frame once however often the action fired in it, so a
            // double call would only show here.
            EXPECT_LE(Fired().size(), 1u);
        }
        EXPECT_EQ(fired, c.framesFired);
    }
}

TEST_F(wdKeyMapperTest, ModifiersAreHonouredByTheFirstModifierWord)
{
    struct Case {
        const char* modifiers;
        std::initializer_list<int> held;
        bool fires;
    };
    // With no modifier word, a held Control or Alt does not stop the binding but either Shift
    // does. With "+Control", an extra Shift does no harm.
    const Case cases[] = {
        {"", {}, true},
        {"", {kLCtrl}, true},
        {"", {kRAlt}, true},
        {"", {kLShift}, false},
        {"", {kRShift}, false},
        {"+Control", {}, false},
        {"+Control", {kRCtrl}, true},
        {"+Control", {kLCtrl, kLShift}, true},
        {"+alt", {kLAlt}, true},
        {"+Alt", {kLCtrl}, false},
        {"+SHIFT", {kRShift}, true},
        {"+Shift", {kLAlt}, false},
        // The second modifier takes no part.
        {"+Control +Shift", {kLCtrl}, true},
        {"+Control +Shift", {kLShift}, false},
    };
    for (const Case& c : cases) {
        const std::string line = std::string("Act KeyUp Q ") + c.modifiers;
        SCOPED_TRACE(line + " held " + std::to_string(c.held.size()));
        wdKeyMapper mapper;
        mapper.LoadText(krString(line.c_str()));
        mapper.AddAction(krString("Act"), &Record, 7);
        std::memset(m_Keys, 0, sizeof m_Keys);
        // Modifiers go into both states, so they are already down when Q, set only in the current
        // state, is newly pressed. One update is then enough.
        for (int key : c.held)
            m_Keys[0][key] = m_Keys[1][key] = 1;
        m_Keys[0][kQ] = 1;
        g_pCurKeys = m_Keys[0];
        g_pPrevKeys = m_Keys[1];
        Fired().clear();
        mapper.Update(0);
        EXPECT_EQ(Fired().size(), c.fires ? 1u : 0u);
    }
}

TEST_F(wdKeyMapperTest, MalformedLinesAreReportedAndOnlyShortLinesAreDropped)
{
    krTestReportCapture reports({krERR_WARNING});
    // Comment and blank lines pass silently. "OneWord" and "Two Words" are reported and dropped,
    // having fewer than three words; the other five lines become bindings 0 to 4, in file order.
    Load("// header comment\n"
         "\n"
         "   \t\n"
         "OneWord\n"
         "Two Words\n"
         "Typo KeyPressed P\n"
         "Fifth KeyUp P +Control +Meta\n"
         "Fourth KeyUp P Ctrl\n"
         "Unknown KeyUp NOSUCHKEY\n"
         "Long KeyDown Q +Alt +Shift extra words // trailing comment\n");
    std::vector<std::string> texts;
    for (const auto& r : reports.Reports())
        texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{
                         "Erreur de syntaxe dans wdKeyMapper::LoadFile",
                         "Erreur de syntaxe dans wdKeyMapper::LoadFile",
                         "KeyPressed Is An Unknown EventName In wdKeyMapper::DecodeEventName",
                         "+Meta Is An Unknown Modifier Name In wdKeyMapper::DecodeModifName",
                         "Ctrl Is An Unknown Modifier Name In wdKeyMapper::DecodeModifName",
                     }));
    ASSERT_EQ(m_Mapper.GetBindingCount(), 5);
    const wdKeyBinding& typo = m_Mapper.GetBinding(0);
    // An unknown event name is reported, but the binding is kept as a repeat.
    EXPECT_EQ(typo.m_Event, wdKeyMapper::kEventRepeat);
    EXPECT_EQ(typo.m_Key, kP);
    const wdKeyBinding& fifth = m_Mapper.GetBinding(1);
    EXPECT_EQ(fifth.m_Modifier, wdKeyMapper::kModifierControl);
    EXPECT_EQ(fifth.m_SecondModifier, wdKeyMapper::kModifierNone);
    // A modifier word needs its plus sign: "Ctrl" is reported and leaves no modifier.
    EXPECT_EQ(m_Mapper.GetBinding(2).m_Modifier, wdKeyMapper::kModifierNone);
    EXPECT_EQ(m_Mapper.GetBinding(3).m_Key, 0); // unknown key names load silently as 0
    // Words after the second modifier are ignored without a report.
    const wdKeyBinding& last = m_Mapper.GetBinding(4);
    EXPECT_STREQ(last.m_Action.GetText(), "Long");
    EXPECT_EQ(last.m_Event, wdKeyMapper::kEventDown);
    EXPECT_EQ(last.m_Key, kQ);
    EXPECT_EQ(last.m_Modifier, wdKeyMapper::kModifierAlt);
    EXPECT_EQ(last.m_SecondModifier, wdKeyMapper::kModifierShift);
}

TEST_F(wdKeyMapperTest, BindingsCallTheFirstActionOfTheirNameAndMismatchesAreReported)
{
    Load("Dup KeyUp P\nDup KeyUp Q\nLonely KeyUp P\n");
    m_Mapper.AddAction(krString("dup"), &Record, 1);
    m_Mapper.AddAction(krString("DUP"), &RecordOther, 2); // another function: never called
    m_Mapper.AddAction(krString("Dup"), &Record, 3);      // same function as the first: has a test
    m_Mapper.AddAction(krString("Unbound"), &Record, 4);  // shares the function too
    m_Mapper.AddAction(krString("NoFunction"), nullptr, 5);
    krTestReportCapture reports({krERR_WARNING});
    // The first update after a change resolves the bindings and then fires them, so this one frame
    // yields both the messages and the calls.
    Frame({kP, kQ});
    std::vector<std::string> texts;
    for (const auto& r : reports.Reports())
        texts.push_back(r.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"L'action Lonely n'a pas de CallBack associée",
                                               "L'action DUP n'a pas de Test associée",
                                               "L'action NoFunction n'a pas de Test associée"}));
    // One call for P and one for Q, both with the first action's value.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"1", "1"}));

    // Resolution runs only after a change.
    reports.Clear();
    Frame({});
    Frame({kP});
    EXPECT_TRUE(reports.Reports().empty());
}

TEST_F(wdKeyMapperTest, ClearedActionsFireNoMoreNotEvenLaterInTheSamePass)
{
    // A lambda converts to a plain function pointer only without captures, so it reaches the
    // mapper through this static. It is assigned separately because a static's initializer runs
    // only once.
    static wdKeyMapper* s_pMapper = nullptr;
    s_pMapper = &m_Mapper;
    Load("Quit KeyUp P\nAct KeyUp P\n");
    m_Mapper.AddAction(
        krString("Quit"), [](std::uintptr_t) { s_pMapper->ClearActions(); }, 0);
    m_Mapper.AddAction(krString("Act"), &Record, 9);
    // Quit comes first in the text, so its callback empties the actions while the pass still has
    // Act's binding ahead.
    Frame({kP});
    EXPECT_TRUE(Fired().empty());

    // The next update reports every binding once and nothing fires.
    krTestReportCapture reports({krERR_WARNING});
    // This frame releases P and resolves again, so the next one is a new press that could fire if
    // any action were left.
    Frame({});
    Frame({kP});
    ASSERT_EQ(reports.Reports().size(), 2u);
    EXPECT_EQ(reports.Reports()[0].text, "L'action Quit n'a pas de CallBack associée");
    EXPECT_EQ(reports.Reports()[1].text, "L'action Act n'a pas de CallBack associée");
    EXPECT_TRUE(Fired().empty());

    // A new registration binds the same file lines again.
    m_Mapper.AddAction(krString("Act"), &Record, 10);
    Frame({});
    Frame({kP});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"10"}));
}

TEST_F(wdKeyMapperTest, NothingFiresWhileTheCommandLineHoldsTheKeyboard)
{
    Load("Act KeyUp P\nAct KeyRepeat P\n");
    m_Mapper.AddAction(krString("Act"), &Record, 1);
    m_CommandLine.SetCapturing(true);
    Frame({kP});
    Frame({kP});
    EXPECT_TRUE(Fired().empty());
    m_CommandLine.SetCapturing(false);
    // P has been down since before the capture ended, so this frame is a repeat and not a press.
    // Only the KeyRepeat binding fires, giving a single "1".
    Frame({kP});
    EXPECT_EQ(Fired(), (std::vector<std::string>{"1"}));
}

TEST_F(wdKeyMapperTest, GameKeyMapBindsEveryActionOfTheGameToARealKey)
{
    krTestReportCapture reports({krERR_WARNING, krERR_FAILED});
    m_Mapper.LoadFile(krString("data/config/KeyMapper.ini"));
    ASSERT_GT(m_Mapper.GetBindingCount(), 0);
    for (int i = 0; i < m_Mapper.GetBindingCount(); ++i) {
        SCOPED_TRACE(m_Mapper.GetBinding(i).m_Action.GetText());
        // Key 0 is what an unknown key name loads as, so this catches key names the translator
        // does not know.
        EXPECT_NE(m_Mapper.GetBinding(i).m_Key, 0);
    }
    // A binding whose action is not registered gives a warning, and warnings fail this test. An
    // action newly bound in the file must therefore be added here.
    const char* actions[] = {"CameraKeyUp",      "CameraKeyDown",     "CameraKeyLeft",      "CameraKeyRight",
                             "CameraRotateLeft", "CameraRotateRight", "CameraRotateUp",     "CameraRotateDown",
                             "PauseGame",        "RotateFeatureLeft", "RotateFeatureRight", "Escape"};
    std::uintptr_t n = 0;
    for (const char* name : actions)
        m_Mapper.AddAction(krString(name), &Record, n++);
    // Called directly, so the messages come without any frame or key press.
    m_Mapper.ResolveBindings();
    for (const auto& r : reports.Reports())
        ADD_FAILURE() << r.text;
}

TEST_F(wdKeyMapperTest, HeldCameraKeyMovesEveryFrameAndShiftTurnsItIntoARotation)
{
    krTestReportCapture quiet({krERR_WARNING}); // the actions not registered here
    m_Mapper.LoadFile(krString("data/config/KeyMapper.ini"));
    m_Mapper.AddAction(krString("CameraKeyLeft"), &Record, 2);
    // The other function makes a rotation distinguishable from a move in the log.
    m_Mapper.AddAction(krString("CameraRotateLeft"), &RecordOther, 4);
    m_Mapper.AddAction(krString("PauseGame"), &Record, 100);
    const int left = m_Translator.FindByName("LEFT");
    Frame({left});
    Frame({left});
    Frame({left, kLShift});
    Frame({});
    Frame({kP});
    Frame({kP});
    // The held key logs "2" in both of its first frames, then "other 4" instead once Shift joins.
    // PauseGame logs only in the first of the two frames with P held.
    EXPECT_EQ(Fired(), (std::vector<std::string>{"2", "2", "other 4", "100"}));
}

} // namespace
