#pragma once
// Whether the display can draw OpenGL in hardware. Where it cannot, OpenGL falls back to a
// general-purpose software rasteriser that costs far more CPU per pixel than our own, so the
// window is better drawn by ours (see Renderer).
#include <optional>

namespace engine {

// True or false where the display can tell (X11), nothing where it cannot.
std::optional<bool> DisplayHasHardwareOpenGl();

}  // namespace engine
