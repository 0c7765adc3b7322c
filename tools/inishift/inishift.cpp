// inishift: writes the shifted form of an INI text (every byte moved forward
// by the INI reader's fixed offset), or with -u the plain form of a shifted
// one. The input is read in text mode (CR LF arrives as LF) so a shifted file
// never carries CRs; the output is written byte for byte.
//
//   inishift <plain.ini> <shifted.ini>
//   inishift -u <shifted.ini> <plain.ini>
#include <cstdio>
#include <cstring>

#include "../ToolArgs.h"
#include "core/krFile.h"
#include "core/krFileFunc.h"
#include "core/krINI.h"
#include "core/krString.h"

namespace {

const char* UsageText()
{
    static char text[160];
    std::snprintf(text, sizeof text,
                  "usage: inishift [-u] <input> <output>\n"
                  "  shifts every byte of the input forward by 0x%02X (-u: back)\n",
                  static_cast<unsigned>(krINI_SHIFT_OFFSET));
    return text;
}

int Usage()
{
    std::fputs(UsageText(), stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    if (const int end = ToolCheckArguments(argc, argv, UsageText(), 2, {"-u"}); end >= 0)
        return end;
    bool unshift = false;
    int first = 1;
    if (argc > 1 && std::strcmp(argv[1], "-u") == 0) {
        unshift = true;
        first = 2;
    }
    if (argc - first != 2)
        return Usage();
    const char* input = argv[first];
    const char* output = argv[first + 1];

    krString text;
    if (!LoadTxtFile(text, input)) {
        std::fprintf(stderr, "inishift: cannot read %s\n", input);
        return 1;
    }
    if (unshift) {
        if (!krINI::Unshift(text)) {
            std::fprintf(stderr, "inishift: %s is not shifted (first byte below 0x80)\n", input);
            return 1;
        }
    } else {
        if (text.GetLength() > 0 && (static_cast<unsigned char>(text[0]) & 0x80) != 0) {
            std::fprintf(stderr,
                         "inishift: %s starts with a byte above 0x7F; its shifted form would not be "
                         "recognised\n",
                         input);
            return 1;
        }
        krINI::Shift(text);
    }

    krFile file;
    if (!file.Open(output, "wb")) {
        std::fprintf(stderr, "inishift: cannot write %s\n", output);
        return 1;
    }
    const std::size_t length = static_cast<std::size_t>(text.GetLength());
    const bool written = length == 0 || file.Write(text.GetText(), 1, length) == length;
    file.Close();
    if (!written) {
        std::fprintf(stderr, "inishift: short write to %s\n", output);
        return 1;
    }
    return 0;
}
