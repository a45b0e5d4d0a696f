#include "engine/platform/display_probe.h"

#include <cstdlib>
#include <cstring>

#if defined(TRE_HAVE_X11)
#include <X11/Xlib.h>
#endif

namespace engine {

std::optional<bool> DisplayHasHardwareOpenGl() {
    // Mesa's own switch for forcing its software rasteriser.
    if (const char* forced = std::getenv("LIBGL_ALWAYS_SOFTWARE"); forced && *forced && std::strcmp(forced, "0") != 0)
        return false;
#if defined(TRE_HAVE_X11)
    // A short connection of our own, before the window exists: its kind depends on the answer.
    Display* display = XOpenDisplay(nullptr);
    if (!display) return std::nullopt;
    auto has = [display](const char* name) {
        int opcode = 0, event = 0, error = 0;
        return XQueryExtension(display, name, &opcode, &event, &error) == True;
    };
    // OpenGL in hardware on X11 means direct rendering: the kernel drivers' DRI3 or DRI2, or the
    // proprietary NVIDIA driver's own extension. A server with none of these (Xvfb, a bare VNC
    // or remote server) only ever gets software OpenGL.
    const bool hardware = has("GLX") && (has("DRI3") || has("DRI2") || has("NV-GLX"));
    XCloseDisplay(display);
    return hardware;
#else
    return std::nullopt;
#endif
}

}  // namespace engine
