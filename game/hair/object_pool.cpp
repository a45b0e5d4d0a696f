/*
 * Fills one list of inactive copies per template at the start, then serves requests from the
 * matching list and instantiates a new copy when that list runs out. Names tie this together:
 * TemplateIndex turns a name into the index shared by objectTemplates, amountToBuffer and
 * pooledObjects, both for storing and for fetching. Awake publishes the instance, but the lists
 * are filled later, in Start.
 */
#include "game/hair/object_pool.h"

#include "engine/core/scene_object.h"
#include "engine/core/transform.h"
#include "game/hair/hair_fall.h"

namespace tresselle {

void ObjectPool::Awake() { instance = this; }

void ObjectPool::OnDestroy() {
    // A newer pool may have taken over instance, and destroying the older one must not clear it.
    if (instance == this) instance = nullptr;
}

void ObjectPool::Start() {
    engine::World& world = engine::World::Get();
    containerObject.Reset(world.Create("ObjectPool"));
    pooledObjects.assign(objectTemplates.size(), {});
    for (std::size_t i = 0; i < objectTemplates.size(); ++i) {
        if (!objectTemplates[i]) continue;
        // With amounts {5}, three templates and the default of 3, the pool makes 5, 3 and 3
        // copies.
        const int n = i < amountToBuffer.size() ? amountToBuffer[i] : defaultBufferAmount;
        for (int k = 0; k < n; ++k) {
            engine::SceneObject* copy = world.Instantiate(*objectTemplates[i]);
            // PoolObject files a copy by its name, so the name has to match the template's before
            // that call.
            copy->SetName(objectTemplates[i]->name);
            PoolObject(copy);
        }
    }
}

int ObjectPool::TemplateIndex(std::string_view name) const {
    // If two templates share a name, the first one takes all copies and requests for it.
    for (std::size_t i = 0; i < objectTemplates.size(); ++i)
        if (objectTemplates[i] && objectTemplates[i]->name == name) return static_cast<int>(i);
    return -1;
}

void ObjectPool::PoolObject(engine::SceneObject* obj) {
    if (!obj) return;
    const int i = TemplateIndex(obj->name());
    if (i < 0) return;
    obj->SetActive(false);
    if (engine::SceneObject* c = containerObject.get()) obj->transform().SetParent(&c->transform(), true);
    // Indexing below needs a list for every template, even if templates were added after the lists
    // were sized.
    if (pooledObjects.size() < objectTemplates.size()) pooledObjects.resize(objectTemplates.size());
    pooledObjects[static_cast<std::size_t>(i)].push_back(engine::Ref<engine::SceneObject>(obj));
}

engine::SceneObject* ObjectPool::GetObjectForType(std::string_view objectType, bool onlyPooled,
                                                  engine::Color hairColor) {
    const int i = TemplateIndex(objectType);
    if (i < 0) return nullptr;
    if (pooledObjects.size() < objectTemplates.size()) pooledObjects.resize(objectTemplates.size());
    auto& list = pooledObjects[static_cast<std::size_t>(i)];
    // A pooled copy destroyed with its container (a scene change) is simply skipped.
    while (!list.empty()) {
        engine::SceneObject* obj = list.front().get();
        list.erase(list.begin());
        if (!obj) continue;
        obj->transform().SetParent(nullptr, true);
        obj->SetActive(true);
        // HairFall copies hairColor to its renderer in Start, so the colour must be set before
        // that runs.
        if (auto* fall = obj->GetComponent<HairFall>()) fall->hairColor = hairColor;
        return obj;
    }
    if (onlyPooled) return nullptr;
    engine::SceneObject* obj = engine::World::Get().Instantiate(*objectTemplates[static_cast<std::size_t>(i)]);
    if (auto* fall = obj->GetComponent<HairFall>()) fall->hairColor = hairColor;
    return obj;
}

}  // namespace tresselle
