// COM start-up and the names of COM result codes.
#include "overlay/koCOM.h"

#include <gtest/gtest.h>

#include <string>

#include "Platform/Libs/krLib/core/krStringTestReports.h"

namespace {

// The fake initialiser answers with this value. It is a global because the entry point is a plain
// function pointer and cannot carry state, and it keeps its value from one test to the next, so a
// test sets it before calling koCOM::Initialize.
port::HRESULT g_Answer = port::S_OK;
port::HRESULT AnswerInitialize(port::LPVOID) { return g_Answer; }

// Puts back the initialiser entry point a test replaced.
class koCOMTest : public ::testing::Test {
protected:
    void TearDown() override { koCOM::SetInitializeEntry(m_Saved); }
    // The member initialiser swaps the fake in and keeps the entry it replaced, so the swap is
    // done before the test body runs. TearDown hands that entry back.
    koCOM::InitializeProc m_Saved = koCOM::SetInitializeEntry(&AnswerInitialize);
    krTestReportCapture m_Reports{krERR_TRACE};
};

} // namespace

TEST_F(koCOMTest, ErrorNamesEveryListedCode)
{
    struct Case {
        std::uint32_t code;
        const char* name;
    };
    const Case cases[] = {
        {0x8000000A, "E_PENDING"},
        {0x80004001, "E_NOTIMPL"},
        {0x80004002, "E_NOINTERFACE"},
        {0x80004003, "E_POINTER"},
        {0x80004004, "E_ABORT"},
        {0x80004005, "E_FAIL"},
        {0x8000FFFF, "E_UNEXPECTED"},
        {0x80010106, "RPC_E_CHANGED_MODE"},
        {0x80040110, "CLASS_E_NOAGGREGATION"},
        {0x80040154, "REGDB_E_CLASSNOTREG"},
        {0x80070005, "E_ACCESSDENIED"},
        {0x80070006, "E_HANDLE"},
        {0x8007000E, "E_OUTOFMEMORY"},
        {0x80070057, "E_INVALIDARG"},
    };
    for (const Case& c : cases) {
        // Without clearing, reports from earlier rounds would pile up and index 0 would show the
        // first code's text.
        m_Reports.Clear();
        EXPECT_TRUE(koCOM::Error(static_cast<port::HRESULT>(c.code)));
        ASSERT_EQ(m_Reports.Reports().size(), 1u);
        EXPECT_EQ(m_Reports.Reports()[0].text, std::string("koCOM::Error (") + c.name + ") : ERROR");
    }

    m_Reports.Clear();
    EXPECT_FALSE(koCOM::Error(port::S_OK));
    EXPECT_FALSE(koCOM::Error(port::S_FALSE));
    // This code is not in the table above, so it takes the default text, which carries the number
    // in hex, and still counts as an error.
    EXPECT_TRUE(koCOM::Error(static_cast<port::HRESULT>(0x80004006u)));
    ASSERT_EQ(m_Reports.Reports().size(), 3u);
    EXPECT_EQ(m_Reports.Reports()[0].text, "koCOM::Error (S_OK) : Not an error");
    EXPECT_EQ(m_Reports.Reports()[1].text, "koCOM::Error (S_FALSE) : Not an error");
    EXPECT_EQ(m_Reports.Reports()[2].text, "koCOM::Error (default) : UNKNOWN ERROR (80004006)) : ERROR");
}

TEST_F(koCOMTest, InitializeAcceptsOkAndFalseOnly)
{
    g_Answer = port::S_OK;
    EXPECT_TRUE(koCOM::Initialize());
    g_Answer = port::S_FALSE;
    EXPECT_TRUE(koCOM::Initialize());
    // Error reports even S_OK, as the test above shows, so an empty list means Initialize does not
    // trace its successes.
    EXPECT_EQ(m_Reports.Reports().size(), 0u);

    g_Answer = port::RPC_E_CHANGED_MODE;
    EXPECT_FALSE(koCOM::Initialize());
    ASSERT_EQ(m_Reports.Reports().size(), 1u);
    EXPECT_EQ(m_Reports.Reports()[0].text, "koCOM::Error (RPC_E_CHANGED_MODE) : ERROR");

    // Without an initialiser nothing is called and the start fails.
    m_Reports.Clear();
    koCOM::SetInitializeEntry(nullptr);
    EXPECT_FALSE(koCOM::Initialize());
    EXPECT_EQ(m_Reports.Reports().size(), 1u);
}

// With the port's initialiser: the second call on a thread answers S_FALSE,
// which is still a success and traces nothing.
TEST_F(koCOMTest, InitializeTwiceThroughThePort)
{
    koCOM::SetInitializeEntry(&port::CoInitialize);
    EXPECT_TRUE(koCOM::Initialize());
    EXPECT_TRUE(koCOM::Initialize());
    EXPECT_EQ(m_Reports.Reports().size(), 0u);
    // COM counts S_FALSE as a successful start too, so two starts need two matching ends on this
    // thread.
    port::CoUninitialize();
    port::CoUninitialize();
}
