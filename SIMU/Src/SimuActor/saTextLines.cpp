#include "SIMU/Src/SimuActor/saTextLines.h"

#include "core/krFileFunc.h"

bool saLoadTextLines(const char* path, krStringList& lines, int& count)
{
    count = 0;
    krString text;
    if (!LoadTxtFile(text, path) || !text.IsAllocated())
        return false;
    // A CR left by a file written elsewhere must not survive as a line of its
    // own: drop every CR, whatever the file layer did.
    char* data = text.GetBuffer();
    int write = 0;
    for (int read = 0; read < text.GetLength(); ++read)
        if (data[read] != '\r')
            data[write++] = data[read];
    text.SetLength(write);
    text.StripComments("//");
    text.RemoveBlankLines();
    lines.SplitLines(text);
    count = lines.size();
    if (count > 0 && lines[count - 1].IsEmpty())
        --count;
    return true;
}
