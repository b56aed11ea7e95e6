/*
 * Fills the global virtual file system with host folders and zip packs, by two routes. The fixed
 * table goes through MountFolderTable, which does not look at the host first and lets a pack's
 * exception pass to the caller. Configured lines go from ReadMounts to ReadMountLines, whose
 * checked helpers query the host name before mounting and turn failures into logged text.
 * MountStandardFolders replaces the whole file system, so it has to run before any mount that is
 * meant to last.
 */
#include "BaseComponents/poly/Mounts.h"

#include <algorithm>
#include <cerrno>

#include "BaseComponents/FileName.h"
#include "BaseComponents/IniFile.h"
#include "BaseComponents/IoError.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/StringUtils.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/poly/PolyContext_Impl_Pack.h"
#include "BaseComponents/poly/PolyContext_Impl_VFS.h"
#include "Platform/win32/Error.h"
#include "Platform/win32/FileSystem.h"

namespace poly {
namespace {

bool IsPackName(const std::wstring& text) {
    // The comparison is case-sensitive and runs from the last dot to the end: "Data/Extra.pack"
    // matches, "Extra.PACK" and "Extra.pack/" do not.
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

std::wstring SystemReason(int code) {
    return code != 0 ? win32::SystemErrorText(code) : std::wstring(L"unknown reason");
}

// What stands at the host name `path`, in a message: empty when it is of the wanted kind.
std::wstring HostProblem(const std::wstring& path, bool wantFolder) {
    // Folder values arrive ending in a slash, which is taken off for the query and the message:
    // "/work/Data/" becomes "/work/Data". A lone "/" is kept, so that the root still has a name.
    std::wstring name = path;
    while (name.size() > 1 && name.back() == L'/') {
        name.pop_back();
    }
    win32::FileStatus status;
    if (win32::_wstat64(name.c_str(), &status) != 0) {
        return name + L": " + SystemReason(errno);
    }
    if (wantFolder) {
        return status.mode == win32::FILE_MODE_DIRECTORY ? std::wstring()
                                                         : name + L" is not a folder";
    }
    if (status.mode == win32::FILE_MODE_DIRECTORY) {
        return name + L" is a folder, not a pack";
    }
    return status.size == 0 ? name + L" is empty" : std::wstring();
}

struct MountResult {
    std::wstring problem;  // empty when all went well
    bool mounted = false;
};

// A pack whose directory is damaged part way is mounted with the entries before the damage,
// and the problem is told all the same.
MountResult MountCheckedPack(const std::wstring& name, const std::wstring& file) {
    // Only the problem is set here; mounted keeps its default of false, so both early returns
    // report a pack that was left out.
    MountResult result{HostProblem(file, false)};
    if (!result.problem.empty()) {
        return result;
    }
    common::counted_ptr<PolyContext_Impl_Pack> pack;
    try {
        pack = new PolyContext_Impl_Pack(file);
    } catch (const common::io_error& e) {
        // A zero code means that no system error came with the exception, so its kind text is more
        // useful than "unknown reason".
        result.problem =
            file + L": " + (e.GetCode() != 0 ? SystemReason(e.GetCode()) : e.GetKindText());
        return result;
    }
    const zip::ZipFile& zip = pack->GetZip();
    if (!zip.GetIndexProblem().empty()) {
        result.problem = file + L" is " + zip.GetIndexProblem();
    }
    // A sound pack is mounted even when it holds no entries, a damaged one only when something was
    // read before the damage. Damage after three entries gives a problem with mounted true; damage
    // before the first gives a problem with mounted false.
    if (zip.GetIndexProblem().empty() || !zip.GetEntries().empty()) {
        GetVFS().Mount(name, PolyContext(pack.get()));
        result.mounted = true;
    }
    return result;
}

MountResult MountCheckedFolder(const std::wstring& name, const std::wstring& folder) {
    MountResult result{HostProblem(folder, true)};
    if (result.problem.empty()) {
        MountFolder(name, folder);
        result.mounted = true;
    }
    return result;
}

}  // namespace

const std::vector<FolderMount>& StandardFolderTable() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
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
    // Only the working folder has its backslashes converted; the rows are used as they stand. With
    // "C:\Game", the row for "Fonts/" mounts "C:/Game/Media/Fonts/".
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
    // This drops the previous file system with its mounts, so it must come before the mounts
    // below.
    CreateVFS();
    MountFolder(L"./", L"./");
    GetVFS().Mount(std::wstring(HostMountName) + L"/",
                   PolyContext(new PolyContext_Impl_CRT(std::wstring())));
    MountFolderTable(workingFolder, StandardFolderTable());
}

void ReadMountLines(const std::wstring& workingFolder, const std::vector<std::wstring>& lines,
                    const std::wstring& source) {
    const std::wstring base = Slashed(workingFolder + L"/");
    for (const std::wstring& raw : lines) {
        // The converted copy is parsed, while raw stays as the user wrote it for the message.
        const std::wstring line = Slashed(raw);
        const std::size_t equals = line.find(L'=');
        // The first "=" splits the line, so later ones belong to the value. A line without one, or
        // with nothing before it, is passed over without a report.
        if (equals == std::wstring::npos || equals == 0) {
            continue;
        }
        const std::wstring name = line.substr(0, equals);
        // With the base "/work/", "Extra=Extra.pack" gives "/work/Extra.pack", and "Maps=!D:\Maps"
        // gives "D:/Maps/", the "!" being cut off too. A bare "Maps=!" leaves an empty text and is
        // skipped.
        const bool absolute = equals + 1 < line.size() && line[equals + 1] == L'!';
        const std::wstring text = line.substr(equals + (absolute ? 2 : 1));
        if (text.empty()) {
            continue;
        }
        std::wstring value = absolute ? text : base + text;
        // The text is not empty here, so back() is valid. A folder gets its closing slash, but a
        // pack must keep its ending, because IsPackName is asked again below to choose the helper.
        if (!IsPackName(value) && value.back() != L'/') {
            value += L'/';
        }
        const MountResult result =
            IsPackName(value) ? MountCheckedPack(name, value) : MountCheckedFolder(name, value);
        if (!result.problem.empty()) {
            debug::ReportProblem(source + L" " + common::AbbreviateForMessage(raw) + L": " +
                                 common::AbbreviateForMessage(result.problem, 400) +
                                 (result.mounted ? L"; the entries before the damage are mounted"
                                                 : L"; not mounted"));
        }
    }
}

void ReadMounts(const std::wstring& workingFolder, const std::wstring& configFile) {
    const common::IniFile ini(Slashed(workingFolder + L"/") + configFile, L"Mounts");
    std::vector<std::wstring> lines;
    ini.GetSectionLines(lines);
    ReadMountLines(workingFolder, lines, common::GetFileName(configFile) + L": [Mounts]");
}

PolyContext MountPackFile(const std::wstring& fileName) {
    // A pack that cannot be opened throws here, before Mount, and leaves the virtual file system
    // as it was.
    PolyContext pack(new PolyContext_Impl_Pack(fileName));
    GetVFS().Mount(PolyPath(fileName).Last(), pack);
    return pack;
}

PolyContext GetHostFS() {
    const PolyContext vfs = GetVFS();
    // GetMount belongs to the virtual file system alone, not to the common interface, so the cast
    // relies on GetVFS returning that implementation. The local handle keeps it alive during the
    // lookup.
    if (const PolyContext host =
            static_cast<const PolyContext_Impl_VFS*>(vfs.GetImpl())->GetMount(HostMountName)) {
        return host;
    }
    return PolyContext(new PolyContext_Impl_CRT(std::wstring()));
}

}  // namespace poly
