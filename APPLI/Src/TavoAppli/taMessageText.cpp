#include "APPLI/Src/TavoAppli/taMessageText.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "overlay_widget/lcFile.h"

krStringW taMessageText(const krString& language, const char* key, const krStringW& first, const krStringW& second)
{
    // A missing text still shows the key and the arguments.
    const std::u16string fallback = std::u16string(NarrowToWide(krString(key ? key : "")).GetText()) + u" %1 %2";
    return taMessageTextOr(language, key, fallback.c_str(), first, second);
}

krStringW taMessageTextOr(const krString& language, const char* key, const char16_t* fallback, const krStringW& first,
                          const krStringW& second)
{
    krString name("Menu");
    name.Append(language);
    lcFileL file(krString("data/overlay"), name, krString("loc"));
    const int index = file.Load() ? file.FindEntry(NarrowToWide(krString(key ? key : ""))) : -1;
    const krStringW text =
        index >= 0 ? lcReplaceLineBreaks(file.GetEntry(index).m_Text) : krStringW(fallback ? fallback : u"");
    return lcReplaceArguments(text, first, second);
}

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

std::string taUtf8(const krStringW& text)
{
    std::string out;
    for (const char16_t* p = text.GetText(); p && *p; ++p) {
        char32_t c = *p;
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
