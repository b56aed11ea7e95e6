/*
 * Looks a name up in one shared map and, on a miss, passes it to the loading step.
 */
#include "GameComponents/models/ModelCache.h"

#include "BaseComponents/Singleton.h"
#include "GameComponents/models/ModelSerial.h"

namespace models {

ModelCache& ModelCache::Instance() {
    return common::Singleton<ModelCache>::Instance();
}

ModelPtr ModelCache::GetModel(const std::wstring& name) {
    if (name.empty()) {
        return ModelPtr();
    }
    const auto found = Entries.find(name);
    if (found != Entries.end()) {
        return found->second;
    }
    return LoadAndCache(name);
}

ModelPtr ModelCache::LoadAndCache(const std::wstring& name) {
    ModelPtr model;
    LoadModel(model, name);
    // Assignment replaces an entry already filed under the name, so a direct call here reloads the
    // model for later requests.
    Entries[name] = model;
    return model;
}

void ModelCache::Clear() {
    Entries.clear();
}

}  // namespace models
