// The fatal-error list: messages composed from the error file's words, one
// box per entry.
#include <string>
#include <vector>

#include "APPLI/GameData/pwdDesignTestSupport.h"
#include "APPLI/Src/GameData/ErrorList.h"
#include "Port/win32/Win32MessageBox.h"

namespace {

// Checks how the fatal-error list turns its entries into text and shows them as message boxes. The
// report tests build an ErrorList on an ini file, add entries and call Report while a BoxCapture
// receives each box through the message-box hook, so text, caption and style can be compared
// afterwards. The composition test needs no file: it hands ready word lists straight to
// ErrorList::ComposeMessage. The entries' third argument decides whether the key is looked up in
// the file or is itself the message.
struct Box {
    std::string m_Text;
    std::string m_Caption;
    port::UINT m_Type;
};

// Records the message boxes for the test's lifetime.
class BoxCapture {
public:
    // The hook keeps a pointer to this object, so it must not move while it lives. The destructor
    // clears the hook instead of restoring an earlier one, so captures must not be nested.
    BoxCapture() { port::win32::SetMessageBoxHook(&BoxCapture::Hook, this); }
    ~BoxCapture() { port::win32::SetMessageBoxHook(nullptr, nullptr); }
    std::vector<Box> m_Boxes;

private:
    // Static, since the hook is a plain function; the object comes back through user. The strings
    // are copied into the Box, so they stay valid after the caller's buffers are gone.
    static int Hook(port::LPCSTR text, port::LPCSTR caption, port::UINT type, void* user)
    {
        static_cast<BoxCapture*>(user)->m_Boxes.push_back({text, caption, type});
        return port::IDOK;
    }
};

krStringList Words(std::initializer_list<const char*> words)
{
    krStringList list;
    for (const char* word : words)
        list.Add(word);
    return list;
}

ErrorListEntry VideoModeEntry(const char* argument)
{
    ErrorListEntry entry("DISPLAY", "UnsupportedVideoMode", true);
    entry.m_Argument.Assign(argument);
    return entry;
}

using ErrorListTest = pwdDesignTest;

} // namespace

TEST_F(ErrorListTest, MessageComposition)
{
    const ErrorListEntry entry = VideoModeEntry("<800x600x16>");
    const ErrorListEntry noArgument("DISPLAY", "UnsupportedVideoMode", true);
    // Each word is followed by one blank, except NL, which becomes a bare line feed: Mode, DESC,
    // NL, not gives "Mode <800x600x16> \nnot ". DESC stands for the entry's argument, and both are
    // matched without case. An empty argument or word still adds its blank.
    const struct {
        const ErrorListEntry* entry;
        krStringList words;
        const char* message;
    } cases[] = {
        {&entry, Words({"Mode", "DESC", "NL", "not", "supported"}), "Mode <800x600x16> \nnot supported "},
        {&entry, Words({"desc", "Nl", "x"}), "<800x600x16> \nx "},
        {&noArgument, Words({"Mode", "DESC", "!"}), "Mode  ! "},
        {&entry, Words({"a", "", "b"}), "a  b "},
        {&entry, Words({}), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.message);
        krString message;
        ErrorList::ComposeMessage(message, *c.entry, c.words);
        EXPECT_STREQ(message.GetText(), c.message);
    }
}

TEST_F(ErrorListTest, ReportShowsOneBoxPerEntryInOrder)
{
    WriteFile(Scratch() / "errors.ini", "[DISPLAY]\nUnsupportedVideoMode=Mode DESC NL not supported\n");
    ErrorList list((Scratch() / "errors.ini").string().c_str());
    BoxCapture boxes;
    list.Report(); // no errors: no box
    EXPECT_TRUE(boxes.m_Boxes.empty());
    EXPECT_FALSE(list.HasErrors());

    list.Add(VideoModeEntry("<1024x768x32>"));
    list.Add(ErrorListEntry("Plain text", "Plain text", false));
    // The section exists but the key does not; the entry must still count and get its box.
    list.Add(ErrorListEntry("DISPLAY", "NoSuchKey", true));
    EXPECT_TRUE(list.HasErrors());
    list.Report();
    // An assertion, because the lines below index the vector and would run past its end if a box
    // were missing.
    ASSERT_EQ(boxes.m_Boxes.size(), 3u);
    EXPECT_EQ(boxes.m_Boxes[0].m_Text, "Mode <1024x768x32> \nnot supported ");
    EXPECT_EQ(boxes.m_Boxes[1].m_Text, "Plain text "); // the key itself, then a blank
    EXPECT_EQ(boxes.m_Boxes[2].m_Text, "");            // a missing key: an empty box
    for (const Box& box : boxes.m_Boxes) {
        EXPECT_EQ(box.m_Caption, "Fatal Error");
        EXPECT_EQ(box.m_Type, port::MB_OK | port::MB_ICONWARNING | port::MB_SYSTEMMODAL | port::MB_SETFOREGROUND);
    }

    // Reporting keeps the list: the boxes come again.
    list.Report();
    EXPECT_EQ(boxes.m_Boxes.size(), 6u);
    EXPECT_EQ(list.GetEntryCount(), 3);
}

TEST_F(ErrorListTest, MissingErrorFileGivesEmptyBoxes)
{
    ErrorList list((Scratch() / "absent.ini").string().c_str());
    list.Add(VideoModeEntry("<800x600x16>"));
    BoxCapture boxes;
    list.Report();
    // A file that cannot be found does not drop the entry: the error still raises a box, only
    // without text.
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    EXPECT_EQ(boxes.m_Boxes[0].m_Text, "");
}

TEST_F(ErrorListTest, TheShippedErrorFileNamesTheMode)
{
    // The name as the application gives it: separators and case as on Windows.
    ErrorList list("data\\config\\errorliste.ini");
    list.Add(VideoModeEntry("<1600x1200x32>"));
    BoxCapture boxes;
    list.Report();
    ASSERT_EQ(boxes.m_Boxes.size(), 1u);
    const std::string& text = boxes.m_Boxes[0].m_Text;
    EXPECT_NE(text.find("The video mode <1600x1200x32> is not supported"), std::string::npos) << text;
    EXPECT_NE(text.find("Le mode vidéo <1600x1200x32> n'est pas"), std::string::npos) << text;
    // One message holds the sentence in several languages, so no placeholder may be left in any of
    // them.
    EXPECT_EQ(text.find("DESC"), std::string::npos);
}
