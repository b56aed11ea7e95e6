#pragma once
// The process-wide cache of loaded models: each name (compared exactly, so names that differ in
// letter case are two entries) is loaded once and shared through counted references until the
// cache is cleared. Main thread only.

#include <map>
#include <string>

#include "GameComponents/models/Model.h"

namespace models {

class ModelCache {
public:
    // Created on first use; "Dead Reference Detected" after it was destroyed at exit.
    static ModelCache& Instance();

    // Null for an empty name; otherwise the cached model, loaded on the first request.
    ModelPtr GetModel(const std::wstring& name);
    // Loads the model and files it under the name; a failure of the loader passes out and files
    // nothing, so the next request tries again.
    ModelPtr LoadAndCache(const std::wstring& name);
    // Drops every entry; models still held elsewhere live on.
    void Clear();

    std::map<std::wstring, ModelPtr> Entries;
};

}  // namespace models
