#include "BaseComponents/poly/Mounts.h"

#include <algorithm>

#include "BaseComponents/IniFile.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"

namespace poly {
namespace {

bool IsPackName(const std::wstring& text) {
    const std::size_t dot = text.rfind(L'.');
    return dot != std::wstring::npos && text.compare(dot, std::wstring::npos, L".pack") == 0;
}

std::wstring Slashed(std::wstring text) {
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text;
}

void MountFolder(const std::wstring& name, const std::wstring& folder) {
    GetVFS().Mount(name, PolyContext(new PolyContext_Impl_CRT(folder)));
}

}  // namespace

const std::vector<FolderMount>& StandardFolderTable() {
    static const std::vector<FolderMount> rows = {
        {L"Media/", L"Media/"},
        {L"Cursors/", L"Media/Cursors/"},
        {L"Decals/", L"Media/Decals/"},
        {L"Descs/", L"Media/Descs/"},
        {L"Effects/", L"Media/Effects/"},
        {L"Fonts/", L"Media/Fonts/"},
        {L"Games/", L"Media/Games/"},
        {L"MapsRoot/", L"Media/Maps/"},
        {L"Missions/", L"Media/Missions/"},
        {L"Models/", L"Media/Models/"},
        {L"Particles/", L"Media/Particles/"},
        {L"Textures/", L"Media/Textures/"},
        {L"ModelTextures/", L"Media/Textures/Models/"},
        {L"MapTextures/", L"Media/Textures/Map/"},
        {L"WaterTextures/", L"Media/Textures/Water/"},
        {L"Profiles/", L"Media/Profiles/"},
        {L"Scripts", L"Media/Scripts/"},
        {L"Sounds/", L"Media/Sounds/"},
    };
    return rows;
}

void MountFolderTable(const std::wstring& workingFolder, const std::vector<FolderMount>& rows) {
    const std::wstring base = Slashed(workingFolder) + L"/";
    for (const FolderMount& row : rows) {
        const std::wstring folder = base + row.folder;
        if (IsPackName(folder)) {
            MountPackFile(folder);
        } else {
            MountFolder(row.name, folder);
        }
    }
}

void MountStandardFolders(const std::wstring& workingFolder) {
    CreateVFS();
    MountFolder(L"./", L"./");
    GetVFS().Mount(std::wstring(HostMountName) + L"/",
                   PolyContext(new PolyContext_Impl_CRT(std::wstring())));
    MountFolderTable(workingFolder, StandardFolderTable());
}

void ReadMountLines(const std::wstring& workingFolder, const std::vector<std::wstring>& lines) {
    const std::wstring base = Slashed(workingFolder + L"/");
    for (const std::wstring& raw : lines) {
        const std::wstring line = Slashed(raw);
        const std::size_t equals = line.find(L'=');
        if (equals == std::wstring::npos || equals == 0) {
            continue;
        }
        const std::wstring name = line.substr(0, equals);
        const bool absolute = equals + 1 < line.size() && line[equals + 1] == L'!';
        const std::wstring text = line.substr(equals + (absolute ? 2 : 1));
        if (text.empty()) {
            continue;
        }
        std::wstring value = absolute ? text : base + text;
        if (IsPackName(value)) {
            GetVFS().MountPack(name, value);
            continue;
        }
        if (value.back() != L'/') {
            value += L'/';
        }
        MountFolder(name, value);
    }
}

void ReadMounts(const std::wstring& workingFolder, const std::wstring& configFile) {
    const common::IniFile ini(Slashed(workingFolder + L"/") + configFile, L"Mounts");
    std::vector<std::wstring> lines;
    ini.GetSectionLines(lines);
    ReadMountLines(workingFolder, lines);
}

PolyContext MountPackFile(const std::wstring& fileName) {
    PolyContext pack(new PolyContext_Impl_Pack(fileName));
    GetVFS().Mount(PolyPath(fileName).Last(), pack);
    return pack;
}

PolyContext GetHostFS() {
    const PolyContext vfs = GetVFS();
    if (const PolyContext host =
            static_cast<const PolyContext_Impl_VFS*>(vfs.GetImpl())->GetMount(HostMountName)) {
        return host;
    }
    return PolyContext(new PolyContext_Impl_CRT(std::wstring()));
}

}  // namespace poly
