#pragma once
// The interface's one store of resources. At start-up the application hands it the folder of
// the chosen resource set; Load reads the id map "IDmap.xml" there, then the resource file of
// every id from 1 to 999 that the map names, keeps the dialog resources and indexes each of
// them and each of their controls by id (the first resource stored under an id keeps it).
// Dialogs find their resource here and build themselves from it; screens ask for the folder
// (textures of the set) and the resolution set.
//
// A file that cannot be read ends Load with a common::exception naming it (ResourceFile.h);
// what was indexed before stays.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"
#include "GUI/ResourceIDMap.h"

namespace gui {

class DialogResource;
class GUIBaseResource;

class ResourceManager {
public:
    // The control ids of the message box, named in the id map.
    enum MessageBoxIds : unsigned int {
        IdMsgBoxText = 10001,
        IdMsgBoxScroll = 10002,
        IdMsgBoxOk = 10003,
        IdMsgBoxCancel = 10004,
        IdMsgBoxYes = 10005,
        IdMsgBoxNo = 10006,
        IdMsgBoxPrev = 10007,
        IdMsgBoxNext = 10008,
    };

    // Process-wide instance, created on first use; "Dead Reference Detected" after exit.
    static ResourceManager& Instance();

    ResourceManager();
    ~ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // Reads the id map `idMapFile` of `folder` (replacing its names), keeps the folder, reads the
    // resources and names the message-box ids again; the id of the first dialog read, 0 when
    // none was.
    int Load(const std::wstring& idMapFile, const poly::PolyContext& folder);
    // The second step of Load: empties the index (keeping what it held alive) and reads the
    // files of the ids 1 to 999 in ascending order.
    int LoadResources();
    // The eight message-box names, replacing what the id map names those ids.
    void RegisterMessageBoxIds() { RegisterMessageBoxIds(*m_idMap); }
    static void RegisterMessageBoxIds(detail::ResourceIDMap& map);
    // The dialog or control resource stored under the id, or null.
    GUIBaseResource* Find(unsigned int id) const;

    const poly::PolyContext& GetFolder() const { return m_folder; }
    const detail::ResourceIDMap& GetIdMap() const { return *m_idMap; }

    // 0 for the set "mainMenu", 1 for "mainMenu_1280".
    int ResolutionSet = 0;

private:
    std::map<unsigned int, GUIBaseResource*> m_resources;
    std::unique_ptr<detail::ResourceIDMap> m_idMap;
    poly::PolyContext m_folder;
    // Every dialog read, alive until the manager goes: its controls may be indexed when the
    // dialog is not, and dialogs built from them keep pointing into them.
    std::vector<std::unique_ptr<DialogResource>> m_dialogs;
};

}  // namespace gui
