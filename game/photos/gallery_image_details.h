#pragma once
// GalleryImageDetails: one photo of the gallery: its picture, its love count, and its share and
// delete buttons. The gallery (UiGallery) fills it and gives it its small picture when it
// scrolls near; sharing loads the photo itself at full size for the share screen.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
class Label;
}  // namespace engine

namespace tresselle {

class GalleryImageDetails : public engine::Component {
public:
    engine::Ref<engine::Image> image;
    engine::Ref<engine::Label> reactText;
    std::string imagePath;
    std::string screenShotId;

    void InitializeData(engine::SpritePtr _image, std::string screenShotId, std::string filePath);
    // Bound to the share button: opens the share screen ("ShareCanvas") with this photo.
    void SharePicture();
    // Bound to the delete button: removes the file (a failure is ignored) and hides the entry.
    // The time stamp stays, and the photo's number is never given again.
    void DeleteImage();
    // Sets the love count from the time stamp.
    void RefreshLoveCount();

protected:
    void OnEnable() override;
};

}  // namespace tresselle
