#include "Port/dshow/FFmpegLibrary.h"

#include <dlfcn.h>

#include <mutex>
#include <string>

#include "Port/win32/Win32Debug.h"

namespace port::dshow {

namespace {

#define PORT_FFMPEG_TEXT(x) #x
#define PORT_FFMPEG_SONAME(name, major) "lib" name ".so." PORT_FFMPEG_TEXT(major)

// The major versions of the headers the port was compiled with, so that the
// libraries opened are those whose interface it expects. Each library is
// opened after those it depends on.
const char* const kFFmpegLibraries[] = {
    PORT_FFMPEG_SONAME("avutil", LIBAVUTIL_VERSION_MAJOR),
    PORT_FFMPEG_SONAME("swresample", LIBSWRESAMPLE_VERSION_MAJOR),
    PORT_FFMPEG_SONAME("swscale", LIBSWSCALE_VERSION_MAJOR),
    PORT_FFMPEG_SONAME("avcodec", LIBAVCODEC_VERSION_MAJOR),
    PORT_FFMPEG_SONAME("avformat", LIBAVFORMAT_VERSION_MAJOR),
};

#undef PORT_FFMPEG_SONAME
#undef PORT_FFMPEG_TEXT

FFmpegFunctions s_FFmpeg;
const FFmpegFunctions* s_pFFmpeg = nullptr;
std::once_flag s_FFmpegOnce;

// One lookup in every library opened (they are opened for global symbols).
void* FFmpegSymbol(const char* name) { return dlsym(RTLD_DEFAULT, name); }

void LoadFFmpeg()
{
    for (const char* library : kFFmpegLibraries) {
        if (!dlopen(library, RTLD_NOW | RTLD_GLOBAL)) {
            const char* why = dlerror();
            win32::OutputFailure(
                ("Video: cannot open " + std::string(library) + " (" + (why ? why : "?") + "); videos are not played\n")
                    .c_str());
            return;
        }
    }
    FFmpegFunctions functions;
    bool complete = true;
#define PORT_FFMPEG_LOOKUP(name)                                                                                       \
    functions.name = reinterpret_cast<decltype(functions.name)>(FFmpegSymbol(#name));                                  \
    if (!functions.name) {                                                                                             \
        win32::OutputFailure("Video: FFmpeg has no " #name "; videos are not played\n");                               \
        complete = false;                                                                                              \
    }
    PORT_FFMPEG_FUNCTIONS(PORT_FFMPEG_LOOKUP)
#undef PORT_FFMPEG_LOOKUP
    if (!complete)
        return;
    s_FFmpeg = functions;
    s_pFFmpeg = &s_FFmpeg;
}

} // namespace

const FFmpegFunctions* FFmpeg()
{
    std::call_once(s_FFmpegOnce, LoadFFmpeg);
    return s_pFFmpeg;
}

} // namespace port::dshow
