#pragma once
// Filling the global virtual file system at start-up: the host folders, the standard media
// folder table and the configured mounts.

#include <string>
#include <vector>

#include "BaseComponents/poly/PolyContext.h"

namespace poly {

// One row of a folder table: the mount name and the folder below the working folder. A folder
// ending in ".pack" is a zip pack, mounted under its own file name.
struct FolderMount {
    std::wstring name;
    std::wstring folder;
};

// "Media/", "Cursors/", "Textures/", ... in their documented order.
const std::vector<FolderMount>& StandardFolderTable();

// Mounts every row below `workingFolder` in the global virtual file system.
void MountFolderTable(const std::wstring& workingFolder, const std::vector<FolderMount>& rows);

// A new global virtual file system with "./" (the current folder), "FS/" (the whole host file
// system, for code that asks for it by name) and the standard folder table.
void MountStandardFolders(const std::wstring& workingFolder);

// The "Mounts" lines name=value: a folder below the working folder, an absolute folder when
// the value starts with "!", a pack when it ends in ".pack"; malformed lines are skipped. A
// folder that is not there, or a pack that cannot be read (missing, empty, a folder, not a zip
// archive, a Zip64 or multi-disk archive), is reported through the log as
//   <source> Extra=Extra.pack: /work/Extra.pack is a Zip64 archive, ...; not mounted
// and left out: the configuration is the user's, and a mistake in it must not end the program.
void ReadMountLines(const std::wstring& workingFolder, const std::vector<std::wstring>& lines,
                    const std::wstring& source = L"[Mounts]");

// Mounts the pack file in the global virtual file system under its own file name ("Extra.pack"
// for "Data/Extra.pack") and returns its context.
PolyContext MountPackFile(const std::wstring& fileName);

// ReadMountLines over the "Mounts" section of the configuration file in the working folder.
void ReadMounts(const std::wstring& workingFolder, const std::wstring& configFile);

// The host file system as mounted under "FS/", or a new context over it when there is none.
PolyContext GetHostFS();

}  // namespace poly
