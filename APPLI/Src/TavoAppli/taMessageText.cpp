/*
 * Turns message keys, error codes and the campaign progress's state into text for the player, and
 * UTF-16 text into UTF-8. Every message ends in taMessageTextOr, which looks the key up in the
 * language's menu table and puts the arguments in place of %1 to %3. The functions above it only
 * choose the key and the arguments: error codes through a switch, the progress texts by asking the
 * campaign database what became of its file. Nothing is kept between calls, so each message loads
 * its table anew.
 */
#include "APPLI/Src/TavoAppli/taMessageText.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "APPLI/Src/GameData/snoCampaignDataBase.h"
#include "overlay_widget/lcFile.h"

// The third marker joins the fallback only when there is a third argument, so a shorter message
// does not end in a spare blank. With key "&X" and arguments "a" and "b", a missing entry gives
// "&X a b".
krStringW taMessageText(const krString& language, const char* key, const krStringW& first, const krStringW& second,
                        const krStringW& third)
{
    // A missing text still shows the key and the arguments.
    std::u16string fallback = std::u16string(NarrowToWide(krString(key ? key : "")).GetText()) + u" %1 %2";
    if (!third.IsEmpty())
        fallback += u" %3";
    return taMessageTextOr(language, key, fallback.c_str(), first, second, third);
}

// The fallback serves both a table that does not load and a key that is not in it. It is filled in
// like a table text, so its markers work too; a null fallback gives an empty result.
krStringW taMessageTextOr(const krString& language, const char* key, const char16_t* fallback, const krStringW& first,
                          const krStringW& second, const krStringW& third)
{
    krString name("Menu");
    name.Append(language);
    lcFileL file(krString("data/overlay"), name, krString("loc"));
    // A failed load gives -1 as well, so the one test below covers both cases and GetEntry is not
    // reached without a found entry.
    const int index = file.Load() ? file.FindEntry(NarrowToWide(krString(key ? key : ""))) : -1;
    const krStringW text =
        index >= 0 ? lcReplaceLineBreaks(file.GetEntry(index).m_Text) : krStringW(fallback ? fallback : u"");
    // One pass over the text, so that an argument holding "%1" stays as it
    // is.
    const std::u16string pattern(text.GetText() ? text.GetText() : u"");
    const krStringW* arguments[3] = {&first, &second, &third};
    std::u16string result;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The digit picks the argument: "%2" gives index 1, the second one. A "%" at the end of
        // the text, or before any other character such as in "%4", is copied unchanged.
        if (pattern[i] == u'%' && i + 1 < pattern.size() && pattern[i + 1] >= u'1' && pattern[i + 1] <= u'3') {
            const krStringW& argument = *arguments[pattern[i + 1] - u'1'];
            result += argument.GetText() ? argument.GetText() : u"";
            // Steps over the digit, which would otherwise be copied after the argument.
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return krStringW(result.c_str());
}

// Takes an errno value. The caller has to pick it up right after the failed call, since later
// library calls, including the table's loading here, may change errno.
krStringW taFileErrorText(const krString& language, int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT: return taMessageText(language, "&MESSAGE_DISK_FULL");
    case EROFS:
    case EACCES:
    case EPERM: return taMessageText(language, "&MESSAGE_READ_ONLY");
    case ENOENT:
    case ENOTDIR: return taMessageText(language, "&MESSAGE_NO_FOLDER");
    case EISDIR: return taMessageText(language, "&MESSAGE_FOLDER_IN_THE_WAY");
    case EIO: return taMessageText(language, "&MESSAGE_DISK_ERROR");
    default:
        // The system's own words (English) inside a sentence of the game's.
        return taMessageText(language, "&MESSAGE_SYSTEM_ERROR", NarrowToWide(krString(std::strerror(error))));
    }
}

// Null text gives an empty string. Characters are sorted by size into one to four bytes: U+00E9
// becomes C3 A9, U+20AC becomes E2 82 AC.
std::string taUtf8(const krStringW& text)
{
    std::string out;
    for (const char16_t* p = text.GetText(); p && *p; ++p) {
        char32_t c = *p;
        // Joins a surrogate pair into one character: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
        // 0x1F600. Reading p[1] stays inside the text, because at worst it is the closing zero,
        // which fails the test.
        if (c >= 0xD800 && c < 0xDC00 && p[1] >= 0xDC00 && p[1] < 0xE000) {
            c = 0x10000 + ((c - 0xD800) << 10) + (p[1] - 0xDC00);
            ++p;
        }
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

namespace {

// The player's words for a cause of the progress's messages: those the game
// names, or else the error's number in a sentence of the game's (the
// system's own words are English).
krStringW ProgressCauseText(const krString& language, int error)
{
    // These cases must match those of taFileErrorText: one listed only here would fall to that
    // function's default and show the system's words after all.
    switch (error) {
    case ENOSPC:
    case EDQUOT:
    case EROFS:
    case EACCES:
    case EPERM:
    case ENOENT:
    case ENOTDIR:
    case EISDIR:
    case EIO: return taFileErrorText(language, error);
    default:
        return taMessageText(language, "&MESSAGE_SYSTEM_ERROR_NUMBER",
                             NarrowToWide(krString(std::to_string(error).c_str())));
    }
}

// Works on a copy of the folder and puts no separator between the two parts itself.
krStringW ProgressFolderFile(const krString& progressFolder, const std::string& name)
{
    krString path(progressFolder);
    path.AppendText(name.c_str());
    return NarrowToWide(path);
}

} // namespace

// An empty result means there is nothing to tell. The order of the tests matters: a first write
// error is also possible after a damaged file was moved aside, and that case must name the place
// of the old bytes, so it is tested before the plain write error at the end.
krStringW taProgressStartText(const krString& language, const snoCampaignDataBase& campaigns,
                              const krString& progressFolder)
{
    const krStringW path = ProgressFolderFile(progressFolder, snoCampaignDataBase::kProgressFileName);
    // A damaged file moved aside: where its bytes are, and whether the
    // progress begun anew could be written.
    if (!campaigns.GetKeptAside().IsEmpty()) {
        const krStringW kept = NarrowToWide(campaigns.GetKeptAside());
        if (const int error = campaigns.GetFirstWriteError())
            return taMessageText(language, "&MESSAGE_PROGRESS_KEPT_ASIDE_NOT_MADE", path, kept,
                                 ProgressCauseText(language, error));
        return taMessageText(language, "&MESSAGE_PROGRESS_KEPT_ASIDE", path, kept);
    }
    // A damaged file kept where it is. That the kept files take every name
    // is told once: the campaign's end tells it again when a win cannot be
    // written.
    if (campaigns.IsProgressDamaged()) {
        // EEXIST stands for all names being taken; the message then gives the first and the last
        // of them as a range.
        if (campaigns.GetKeepAsideError() == EEXIST)
            return campaigns.IsNamesTakenTold()
                       ? krStringW()
                       : taMessageText(language, "&MESSAGE_PROGRESS_NAMES_TAKEN", path,
                                       ProgressFolderFile(progressFolder, snoCampaignDataBase::KeptAsideName(1)),
                                       ProgressFolderFile(progressFolder, snoCampaignDataBase::KeptAsideName(
                                                                              snoCampaignDataBase::kMaxKeptAside)));
        return taMessageText(language, "&MESSAGE_PROGRESS_NOT_KEPT_ASIDE", path,
                             ProgressCauseText(language, campaigns.GetKeepAsideError()));
    }
    if (campaigns.IsProgressUnreadable())
        return taMessageText(language, "&MESSAGE_PROGRESS_NOT_READ", path);
    // A first start in a save folder nobody can write (or on a full disk).
    if (const int error = campaigns.GetFirstWriteError())
        return taMessageText(language, "&MESSAGE_PROGRESS_NOT_MADE", path, ProgressCauseText(language, error));
    return krStringW();
}

// The state of the progress file goes before the error passed in: that code is used only when the
// file was neither damaged nor unreadable.
krStringW taProgressNotWrittenCause(const krString& language, const snoCampaignDataBase& campaigns,
                                    const krString& progressFolder, int error)
{
    if (campaigns.IsProgressDamaged())
        return campaigns.GetKeepAsideError() == EEXIST
                   ? taMessageText(language, "&MESSAGE_KEPT_DAMAGED_NAMES_TAKEN",
                                   ProgressFolderFile(progressFolder, snoCampaignDataBase::KeptAsideName(
                                                                          snoCampaignDataBase::kMaxKeptAside)))
                   : taMessageText(language, "&MESSAGE_KEPT_DAMAGED");
    if (campaigns.IsProgressUnreadable())
        return taMessageText(language, "&MESSAGE_KEPT_UNREAD");
    return ProgressCauseText(language, error);
}
