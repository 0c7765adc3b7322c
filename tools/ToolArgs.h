// Command lines of the developer tools: "--help" (or "-h") prints the tool's
// usage and ends it; an argument that starts with '-' and is none of the
// tool's options, or more arguments than the tool takes, prints the usage as
// an error. Neither is ever taken for a file or a folder to write into.
#pragma once
#include <cstdio>
#include <cstring>
#include <initializer_list>

// -1 when the tool can go on with its arguments; otherwise the exit code to
// end with: 0 after "--help", 2 after a refused argument. An option is taken
// as the first argument only; maxOthers counts the arguments after it (or
// all of them when there is none).
inline int ToolCheckArguments(int argc, char** argv, const char* usage, int maxOthers,
                              std::initializer_list<const char*> options = {})
{
    const char* name = argc > 0 && argv[0] ? argv[0] : "";
    if (const char* slash = std::strrchr(name, '/'))
        name = slash + 1;
    int others = 0;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        if (std::strcmp(arg, "--help") == 0 || std::strcmp(arg, "-h") == 0) {
            std::fputs(usage, stdout);
            return 0;
        }
        bool known = false;
        if (i == 1)
            for (const char* option : options)
                known = known || std::strcmp(arg, option) == 0;
        if (known)
            continue;
        if (arg[0] == '-' && arg[1] != '\0') {
            std::fprintf(stderr, "%s: unknown option %s\n", name, arg);
            std::fputs(usage, stderr);
            return 2;
        }
        ++others;
    }
    if (others > maxOthers) {
        std::fprintf(stderr, "%s: too many arguments\n", name);
        std::fputs(usage, stderr);
        return 2;
    }
    return -1;
}
