/*
 * Fills one gallery entry and answers its share and delete buttons. InitializeData comes first:
 * the id it stores keys the love count, and the path it stores names the file that sharing loads
 * and deleting removes. Sharing makes a copy of the share screen and hands it the gallery's
 * grown-ups' gate and a picture.
 */
#include "game/photos/gallery_image_details.h"

#include <filesystem>
#include <system_error>

#include "engine/core/log.h"
#include "engine/core/world.h"
#include "engine/platform/files.h"
#include "engine/scene/resources.h"
#include "engine/ui/graphic.h"
#include "engine/ui/label.h"
#include "game/audio/audio_manager.h"
#include "game/photos/png_probe.h"
#include "game/photos/ui_gallery.h"
#include "game/photos/ui_share.h"

namespace tresselle {

void GalleryImageDetails::InitializeData(engine::SpritePtr _image, std::string id, std::string filePath) {
    if (image) image->sprite = std::move(_image);
    screenShotId = std::move(id);
    imagePath = std::move(filePath);
    RefreshLoveCount();
}

void GalleryImageDetails::OnEnable() {
    // The id is empty until InitializeData has run, so an entry enabled before it is filled skips
    // the lookup.
    if (!screenShotId.empty()) RefreshLoveCount();
}

void GalleryImageDetails::RefreshLoveCount() {
    if (reactText) reactText->text = UiGallery::getLoveReactValue(screenShotId);
}

void GalleryImageDetails::SharePicture() {
    if (AudioManager::Instance)
        AudioManager::Instance->PlayOneShot(SoundData::EAudio::ClickEntryExit, 1.0f, AudioManager::AudioType::Sound);
    auto shareCanvas = engine::Resources::Load<engine::Template>("ShareCanvas");
    if (!shareCanvas) {
        engine::Log::Warning("GALLERY: no share screen");
        return;
    }
    engine::SceneObject* copy = engine::Instantiate(*shareCanvas);
    auto* share = copy->GetComponentInChildren<UiShare>(true);
    if (!share) return;
    // The copy is not built under the gallery, so it gets the gate from here; with no UiGallery
    // above this entry, it keeps the value it was built with.
    if (auto* gallery = gameObject().GetComponentInParent<UiGallery>()) share->askGrownUp = gallery->askGrownUp;
    if (!share->characterImage) return;
    // The share screen shows the photo itself, not the gallery's small picture; the file was
    // checked when it was listed, but it may have changed since.
    std::shared_ptr<engine::Texture> full;
    // A failed probe leaves `full` null, as does a load that returns nothing, and the small
    // picture is shown instead.
    if (ProbePng(imagePath)) full = engine::Texture::LoadPng(imagePath);
    if (full)
        share->characterImage->sprite =
            engine::Sprite::Create(full, {0, 0, full->width(), full->height()}, {0.5f, 0.5f}, 100);
    else if (image)
        share->characterImage->sprite = image->sprite;
}

void GalleryImageDetails::DeleteImage() {
    std::error_code ec;
    // remove() returns false both for an error and for a file already gone, so a change is noted
    // only after a real deletion.
    if (std::filesystem::remove(imagePath, ec)) engine::NoteFilesChanged();
    gameObject().SetActive(false);
}

}  // namespace tresselle
