#pragma once
// Builds the gallery screen as a scene builder would: a full-screen panel (inactive until the
// menu's gallery button shows it) with its home button, title, the scrolling grid of photos
// and the message shown while there is none, and the entry template with its share and delete
// buttons.
#include <functional>

#include "engine/core/world.h"

namespace tresselle {

// One photo of the gallery: the card, the picture, the love count, share and delete.
engine::Template MakeGalleryImageTemplate();

// Under `parent` (a canvas or a stretched element of one). Returns the panel, inactive.
// `askGrownUp` opens the grown-ups' gate before anything is shared.
engine::SceneObject* BuildGalleryPanel(engine::Transform& parent, engine::SceneObject* characterSelectionCanvas,
                                       std::function<void(std::function<void()>)> askGrownUp = {});

}  // namespace tresselle
