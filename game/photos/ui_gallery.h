#pragma once
// UiGallery: the menu's photo gallery. When it is first shown it lists every photo of
// D/ScreenShot oldest first (by the time the file was written; a photo is written once) as a
// copy of the entry template in parentContent. Files are checked by their header only: a name
// that is not "<n>.png" is ignored, a file that is empty, not a PNG, zero-sized or too large is
// skipped and logged. Small pictures are decoded on a worker thread for the entries that are on
// screen or close to it, and dropped again for entries scrolled far away, so a gallery of
// hundreds of photos opens at once and holds a screenful of small pictures, never the photos.
// A file that turns out not to decode is logged and its entry hidden. Entries far from the view
// keep only their place in the grid, so a frame costs what a screenful of photos costs.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/core/world.h"
#include "engine/render/texture.h"
#include "game/photos/thumbnail_loader.h"

namespace engine {
class RectTransform;
}

namespace tresselle {

class GalleryImageDetails;

class UiGallery : public engine::Component {
public:
    // Copied once per photo; its root carries a GalleryImageDetails.
    engine::Template galleryImageTemplate;
    engine::Ref<engine::SceneObject> characterSelectionCanvas;
    engine::Ref<engine::RectTransform> parentContent;
    // Shown while there is no photo to show.
    engine::Ref<engine::SceneObject> emptyMessage;
    // What an entry shows until its small picture is there.
    engine::SpritePtr placeholder;
    // The grown-ups' gate the share screens of this gallery stand behind.
    std::function<void(std::function<void()>)> askGrownUp;
    // The small pictures' box in screen pixels.
    int thumbnailWidth = 480, thumbnailHeight = 640;

    // The love count of the photo whose time-stamp key is a_Path: three times the minutes
    // component of the time since it was taken ("0" when the stamp cannot be read; a missing
    // stamp is set to now).
    static std::string getLoveReactValue(std::string a_Path);
    // Bound to the gallery's home button.
    void OnHomeButtonClick();

    int entryCount() const { return static_cast<int>(entries_.size()); }
    GalleryImageDetails* entry(int i) const;
    // Small pictures held now.
    int loadedThumbnails() const;
    // Every requested small picture has arrived.
    bool thumbnailsSettled() const;

protected:
    void Awake() override;
    void Update() override;
    // However the gallery goes (its home button, the back key), the characters come back.
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Entry {
        engine::Ref<GalleryImageDetails> details;
        ThumbnailLoader::Ticket ticket = 0;  // 0: not requested
        bool loaded = false;
        bool parked = false;  // far from the view: only its place in the grid is kept
    };
    void BuildList();
    void TakeThumbnails();
    void RequestNearby();
    void Release(Entry& e);
    // An entry well away from the view keeps its place in the grid but nothing of it is
    // drawn or laid out, so the canvas's work per frame follows what is on screen.
    void SetParked(Entry& e, bool parked);

    std::vector<Entry> entries_;
    std::unique_ptr<ThumbnailLoader> loader_;
    float sinceRefresh_ = 0;
    std::uint64_t builtFrame_ = 0;
};

}  // namespace tresselle
