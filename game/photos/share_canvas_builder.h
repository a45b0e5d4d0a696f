#pragma once
// The share screen's template, "ShareCanvas": its canvas over everything, the photo in the
// rectangle that is shared, the frame over the photo, the stickers over both, the sticker and
// frame lists with their tabs, and the undo, share and close buttons. Registered as a resource
// so that a gallery entry can load it by path and make a copy for each use.
#include <string>

#include "engine/core/world.h"

namespace tresselle {

inline constexpr int kShareFrameCount = 8;
inline constexpr int kShareStickerCount = 10;

// The game's own store page, sent with every share.
inline const std::string kRateUsLink = "https://play.google.com/store/apps/details?id=com.tresselle.salon";

engine::Template MakeShareCanvasTemplate();
// Registers "ShareCanvas" with the resources; safe to call more than once.
void RegisterPhotoContent();

}  // namespace tresselle
