// The video memory a GL context reports. Kept apart from the device's code:
// the GLX header brings X11's macros (None, Success, Always ...), which would
// clash with the Direct3D names.
#include <SDL2/SDL.h>
#include <epoxy/glx.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>

namespace port::d3d8 {

std::uint64_t QueryGLVideoMemory();

namespace {

// The renderer's video memory through GLX_MESA_query_renderer, bytes (0: not
// a GLX context, or no such query). Asked only under SDL's X11 driver, whose
// contexts are GLX unless it was told to use EGL (then no GLX context is
// current and the answer is 0); EGL has no such query.
std::uint64_t GlxRendererMemory()
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return 0;
    Display* display = glXGetCurrentDisplay();
    GLXContext context = glXGetCurrentContext();
    if (!display || !context)
        return 0;
    int screen = 0;
    if (glXQueryContext(display, context, GLX_SCREEN, &screen) != Success ||
        !epoxy_has_glx_extension(display, screen, "GLX_MESA_query_renderer"))
        return 0;
    unsigned int megabytes = 0;
    if (!glXQueryCurrentRendererIntegerMESA(GLX_RENDERER_VIDEO_MEMORY_MESA, &megabytes))
        return 0;
    return std::uint64_t(megabytes) << 20;
}

bool IsSoftwareRenderer()
{
    const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return renderer && (std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe"));
}

} // namespace

std::uint64_t QueryGLVideoMemory()
{
    // Free video memory where the driver tells it, in KiB.
    GLint kib[4] = {};
    if (epoxy_has_gl_extension("GL_NVX_gpu_memory_info")) {
        glGetIntegerv(GL_GPU_MEMORY_INFO_CURRENT_AVAILABLE_VIDMEM_NVX, kib);
        return kib[0] > 0 ? std::uint64_t(kib[0]) << 10 : 0;
    }
    if (epoxy_has_gl_extension("GL_ATI_meminfo")) {
        glGetIntegerv(GL_TEXTURE_FREE_MEMORY_ATI, kib);
        return kib[0] > 0 ? std::uint64_t(kib[0]) << 10 : 0;
    }
    if (const std::uint64_t glx = GlxRendererMemory())
        return glx;
    // A software renderer keeps its textures in the machine's memory, and
    // that is what Mesa's renderer query answers for it on GLX: the same
    // figure on EGL, where the query does not exist.
    if (IsSoftwareRenderer()) {
        const long pages = sysconf(_SC_PHYS_PAGES), size = sysconf(_SC_PAGE_SIZE);
        return pages > 0 && size > 0 ? std::uint64_t(pages) * std::uint64_t(size) : 0;
    }
    return 0;
}

} // namespace port::d3d8
