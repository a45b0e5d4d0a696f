#pragma once
// LoadImage: downloads one promotion picture and caches it in the data folder under the last
// segment of its address; a picture found there is read from the file instead. The loader is
// made on demand on an object "LoadImageManager", kept under the promotion's object while it
// works, and destroyed once the picture is in; after a network error it stays for a later try.
#include <string>

#include "engine/core/component.h"
#include "engine/core/object.h"
#include "engine/routine/routine.h"

namespace tresselle {

class AdInHouse;

class LoadImage : public engine::Component {
public:
    static inline engine::Ref<LoadImage> loadImageObject;

    engine::Ref<AdInHouse> adinHouseObj;

    static void LoadSpriteToObject(const std::string& newURL, AdInHouse* adinHouse);
    void LoadSpriteImage(const std::string& newURL, AdInHouse* adinHouse);
    engine::Routine GetTexture(std::string newURL);

protected:
    void Awake() override { loadImageObject = this; }
};

}  // namespace tresselle
