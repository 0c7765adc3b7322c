/*
 * Sends reports through a fresh error registry and checks where they end up. krReport and
 * krReportAssert look up the handler of a kind, which writes to the debug output, shows a message
 * box or does nothing. DebugCapture collects the debug text, while a message box hook stores the
 * box calls in g_Boxes instead of showing them. The last two tests use krErrorInfo alone, without
 * a registry.
 */
#include "core/krErrorRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Port/win32/Win32MessageBox.h"
#include "support/DebugCapture.h"

namespace {

struct BoxCall {
    std::string text;
    std::string caption;
    unsigned type;
};

// Shared by the hook and the tests. It is emptied in SetUp and before each case of the table test,
// so index 0 is the box of the current report.
std::vector<BoxCall> g_Boxes;

// Answers as if the user had pressed Ignore, so no test waits for input.
int RecordBox(const char* text, const char* caption, unsigned type, void*)
{
    g_Boxes.push_back({text, caption, type});
    return port::IDIGNORE;
}

// A registry of its own per test, with the core kinds as the globals register
// them; the global one is restored afterwards.
class ErrorRegistryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The global pointer is saved before the new registry exists and put back after that
        // registry is deleted, so whatever construction and deletion do to it doesn't outlast the
        // test.
        m_pSaved = g_pErrorRegistry;
        m_pRegistry = new krErrorRegistry;
        krRegisterCoreErrorKinds(m_pRegistry);
        g_Boxes.clear();
        port::win32::SetMessageBoxHook(&RecordBox, nullptr);
    }
    void TearDown() override
    {
        port::win32::SetMessageBoxHook(nullptr, nullptr);
        delete m_pRegistry;
        g_pErrorRegistry = m_pSaved;
    }
    krErrorRegistry* m_pSaved = nullptr;
    krErrorRegistry* m_pRegistry = nullptr;
};

int g_Calls = 0;
void CountingHandler(krErrorInfo*) { ++g_Calls; }
void OtherHandler(krErrorInfo*) {}

TEST_F(ErrorRegistryTest, FindAnswersRegisteredAndUnregisteredKinds)
{
    krErrorKind kind{};
    EXPECT_TRUE(m_pRegistry->Find(krERR_TRACE, &kind));
    EXPECT_STREQ(kind.m_pName, "Trace");
    EXPECT_EQ(kind.m_pHandler, &krErrorHandlerDebugOutput);

    // Find fills the record even when it returns false: a placeholder name, the kind asked for and
    // the default handler.
    EXPECT_FALSE(m_pRegistry->Find(krERR_STRING, &kind));
    EXPECT_STREQ(kind.m_pName, "Unregistered error");
    EXPECT_EQ(kind.m_Kind, krERR_STRING);
    EXPECT_EQ(kind.m_pHandler, &krErrorHandlerMessageBox); // the default handler
}

TEST_F(ErrorRegistryTest, RegisteringTwiceReturnsTheFirstHandlerAndReplacesIt)
{
    // Register returns the handler it replaces, null for a new kind. The handlers are only
    // compared by address here; no report of kind 1234 is sent.
    EXPECT_EQ(m_pRegistry->Register(1234, "Mine", &CountingHandler), nullptr);
    EXPECT_EQ(m_pRegistry->Register(1234, "Mine again", &OtherHandler), &CountingHandler);
    krErrorKind kind{};
    ASSERT_TRUE(m_pRegistry->Find(1234, &kind));
    EXPECT_STREQ(kind.m_pName, "Mine again");
    EXPECT_EQ(kind.m_pHandler, &OtherHandler);
    EXPECT_EQ(m_pRegistry->SetDefaultHandler(&OtherHandler), &krErrorHandlerMessageBox);
}

// Each core kind reaches the handler the conventions give; module kinds that
// nobody registered are dropped, and the default handler is never used.
TEST_F(ErrorRegistryTest, CoreKindsReachTheirHandlers)
{
    struct Case {
        std::int32_t kind;
        const char* name; // null: nothing visible
        bool box;
    };
    const Case cases[] = {
        {krERR_WARNING, "Warning", false},
        {krERR_TRACE, "Trace", false},
        {krERR_MEMORY_LEAK, "Memory leak", false},
        {krERR_FAILED, "Failed", true},
        {krERR_ASSERT, "Assert", true},
        {krERR_ASSERT_SILENT, nullptr, false},
        {krERR_MEMORY, nullptr, false},
        {krERR_MEMORY_SLOT, nullptr, false},
        {krERR_CLOCK, nullptr, false},
        {krERR_FILE, nullptr, false},
        {krERR_STRING, nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        DebugCapture capture;
        g_Boxes.clear();
        // The format and its argument become "value 7". The debug line keeps the full path, while
        // the box shows just the file name.
        krReport(c.kind, "C:\\src\\core\\krThing.cpp", 42, "value %d", 7);
        if (c.name) {
            EXPECT_EQ(capture.Text(), std::string("C:\\src\\core\\krThing.cpp(42) : ") + c.name + " ->\n value 7\n");
        } else {
            EXPECT_EQ(capture.Text(), "");
        }
        // Must stop the test on a mismatch, because g_Boxes[0] is read next.
        ASSERT_EQ(g_Boxes.size(), c.box ? 1u : 0u);
        if (c.box) {
            EXPECT_EQ(g_Boxes[0].caption, std::string("Error ") + c.name);
            EXPECT_EQ(g_Boxes[0].text, "krThing.cpp(42):\nvalue 7\nPress Retry for Debug");
            // In a message box type the lowest four bits select the buttons and the next four the
            // icon, so each part is masked out and compared by itself.
            EXPECT_EQ(g_Boxes[0].type & 0xF, port::MB_ABORTRETRYIGNORE);
            EXPECT_EQ(g_Boxes[0].type & 0xF0, port::MB_ICONERROR);
        }
    }
}

TEST_F(ErrorRegistryTest, NullHandlerIsAsGoodAsUnregistered)
{
    // The kind is registered, yet its report leaves neither debug text nor a box, just like a kind
    // nobody registered.
    m_pRegistry->Register(77, "Nothing", nullptr);
    DebugCapture capture;
    krReport(77, __FILE__, __LINE__, "lost");
    EXPECT_EQ(capture.Text(), "");
    EXPECT_TRUE(g_Boxes.empty());
}

TEST_F(ErrorRegistryTest, AssertionRecordsGetTheRetryCancelBox)
{
    DebugCapture capture;
    // The failed expression goes into the caption and the message into the text. The kind is the
    // same krERR_ASSERT that gets Abort, Retry and Ignore when sent through krReport.
    krReportAssert(krERR_ASSERT, "dir/file.cpp", 9, "p != 0", "bad pointer");
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].caption, "Assertion failed : p != 0");
    EXPECT_EQ(g_Boxes[0].type & 0xF, port::MB_RETRYCANCEL);
    EXPECT_EQ(g_Boxes[0].type & 0xF0, port::MB_ICONINFORMATION);
    EXPECT_EQ(g_Boxes[0].text, "file.cpp(9):\nbad pointer\nPress Retry for Debug");
}

TEST_F(ErrorRegistryTest, NamelessMessageBoxKindShowsHexadecimalKind)
{
    // Without a name, the kind itself is shown as eight lower-case hexadecimal digits, in the
    // debug line as well as in the caption.
    m_pRegistry->Register(krErrKind(0x8000ABCDu), nullptr, &krErrorHandlerMessageBox);
    DebugCapture capture;
    krReport(krErrKind(0x8000ABCDu), "f.cpp", 1, "x");
    EXPECT_EQ(capture.Text(), "f.cpp(1) : 8000abcd ->\n x\n");
    ASSERT_EQ(g_Boxes.size(), 1u);
    EXPECT_EQ(g_Boxes[0].caption, "Error 8000abcd");
}

TEST(ErrorInfo, TextIsCutTo255Characters)
{
    krErrorInfo info(0, "Warning", "f", 1, nullptr);
    // Longer than the text can hold: of 400 characters 255 remain.
    std::string longText(400, 'x');
    info.Format("%s", longText.c_str());
    EXPECT_EQ(std::string(info.m_Text).size(), 255u);
    info.Format(nullptr);
    EXPECT_EQ(std::string(info.m_Text).size(), 255u); // a null format leaves the text
}

TEST(ErrorInfo, ShortFileName)
{
    // Both slash kinds separate folders, even mixed in one path, and the last one of either kind
    // counts.
    EXPECT_STREQ(krErrorInfo::GetShortFileName("a\\b/c\\d.cpp"), "d.cpp");
    EXPECT_STREQ(krErrorInfo::GetShortFileName("a/b/c.cpp"), "c.cpp");
    EXPECT_STREQ(krErrorInfo::GetShortFileName("plain.cpp"), "plain.cpp");
    EXPECT_EQ(krErrorInfo::GetShortFileName(nullptr), nullptr);
}

} // namespace
