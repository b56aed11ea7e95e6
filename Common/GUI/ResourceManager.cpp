/*
 * Loads the dialogs of a resource set and answers lookups by id. Load fills the id map, and
 * LoadResources then reads the files it names and builds the index. The index holds plain
 * pointers, while m_dialogs owns the dialogs, and through them the controls, that those pointers
 * lead to.
 */
#include "GUI/ResourceManager.h"

#include "BaseComponents/Exception.h"
#include "BaseComponents/Singleton.h"
#include "GUI/ControlResource.h"
#include "GUI/DialogResource.h"
#include "GUI/ResourceFile.h"

namespace gui {

namespace {

constexpr unsigned int kFirstFileId = 1;
constexpr unsigned int kLastFileId = 999;

}  // namespace

ResourceManager& ResourceManager::Instance() {
    return common::Singleton<ResourceManager>::Instance();
}

ResourceManager::ResourceManager() : m_idMap(std::make_unique<detail::ResourceIDMap>()) {
    RegisterMessageBoxIds();
}

// Defaulted here and not in the header, where DialogResource is only declared: deleting the owned
// dialogs needs the complete class.
ResourceManager::~ResourceManager() = default;

int ResourceManager::Load(const std::wstring& idMapFile, const poly::PolyContext& folder) {
    ReadIdMap(*m_idMap, idMapFile, folder);
    m_folder = folder;
    const int first = LoadResources();
    // Reading the map replaced all its names, including those set by the constructor, so they are
    // put back.
    RegisterMessageBoxIds();
    return first;
}

int ResourceManager::LoadResources() {
    // Only the index is emptied. The dialogs stay in m_dialogs, so pointers given out by Find
    // before a reload remain valid.
    m_resources.clear();
    int first = 0;
    for (const auto& [id, name] : m_idMap->IDs) {
        if (id < kFirstFileId || id > kLastFileId) {
            continue;
        }
        const std::wstring file = name + L".xml";
        // The name comes from the file: it must not reach outside the resource folder.
        if (!poly::IsDataPath(file)) {
            throw common::failure(L"Interface resource %d: the file name \"%s\" leaves its folder") % id % file;
        }
        std::unique_ptr<GUIBaseResource> resource = ReadResourceFile(file, m_folder);
        // Both tests must pass; the cast test is what makes the static_cast below valid. Any other
        // resource is deleted at the end of this pass and never indexed.
        if (resource->GetType() != 3 || !dynamic_cast<DialogResource*>(resource.get())) {
            continue;
        }
        std::unique_ptr<DialogResource> dialog(static_cast<DialogResource*>(resource.release()));
        // Zero can mark "none yet" because ids below 1 were skipped above.
        if (first == 0) {
            first = static_cast<int>(id);
        }
        m_resources.emplace(id, dialog.get());
        for (ControlResource* control : dialog->Controls) {
            // Dialogs and controls share one index, and emplace does not overwrite. If dialogs 5
            // and 7 both have a control 1200, Find returns that of dialog 5, which is read first.
            m_resources.emplace(control->ControlId, control);
        }
        // Moves the owning pointer and not the dialog, so the addresses just indexed stay right.
        m_dialogs.push_back(std::move(dialog));
    }
    return first;
}

void ResourceManager::RegisterMessageBoxIds(detail::ResourceIDMap& map) {
    static const wchar_t* const kNames[] = {L"ID_MSGBOX_TEXT", L"ID_MSGBOX_SCROLL", L"ID_MSGBOX_OK",
                                            L"ID_MSGBOX_CANCEL", L"ID_MSGBOX_YES", L"ID_MSGBOX_NO",
                                            L"ID_MSGBOX_PREV", L"ID_MSGBOX_NEXT"};
    // Ids are handed out by counting up from 10001, so the names must stay in the order of
    // MessageBoxIds; the eighth gets 10008.
    unsigned int id = IdMsgBoxText;
    for (const wchar_t* name : kNames) {
        map.IDs[id++] = name;
    }
}

GUIBaseResource* ResourceManager::Find(unsigned int id) const {
    const auto at = m_resources.find(id);
    return at == m_resources.end() ? nullptr : at->second;
}

}  // namespace gui
