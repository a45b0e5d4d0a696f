#pragma once
// UiLanguageList: the list of languages the settings open, one button per language showing the
// language's own name (so a grown-up finds theirs whatever the game shows now). A choice is
// shown at once and kept in the preferences, where it wins over the system's languages at the
// next start.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/render/texture.h"

namespace engine {
class Image;
}

namespace tresselle {

class UiLanguageList : public engine::Component {
public:
    // The language buttons' pictures, one per entry of `codes`.
    std::vector<engine::Ref<engine::Image>> buttonImages;
    std::vector<std::string> codes;
    engine::SpritePtr normalSprite;
    engine::SpritePtr chosenSprite;

    void ChooseLanguage(const std::string& a_Code);
    void OnCloseButtonClick();

protected:
    void Awake() override;
    void OnEnable() override;

private:
    void ShowChosen();
};

// The language the game starts in: the stored choice, else the system's, else English.
std::string StartLanguage();

}  // namespace tresselle
