#pragma once
// Interface resource files: the XML archives of one resource (root item "Resource", a pointer
// naming the resource's class by its export key) and of the id map (root item
// "ResourceManager"). Writing uses the current class versions; reading accepts every older one.
//
// A file that does not follow the format (malformed XML, an unknown export key, an item out of
// order, a collection count past its limit, a control stored twice) is a common::failure naming
// the file; the file system's errors (a missing file) pass through as they are. Nothing a failed
// read made is left behind.

#include <memory>
#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "GUI/GUIBaseResource.h"
#include "GUI/ResourceIDMap.h"

namespace gui {

// Makes the archive library's pointer readers and writers of every resource class, which the
// export keys need; called by the readers and writers below, once is enough.
void RegisterResourceArchiveKeys();

std::unique_ptr<GUIBaseResource> ReadResourceFile(const std::wstring& name, const poly::PolyContext& folder);
void WriteResourceFile(const GUIBaseResource& resource, const std::wstring& name, const poly::PolyContext& folder);

void ReadIdMap(detail::ResourceIDMap& map, const std::wstring& name, const poly::PolyContext& folder);
void WriteIdMap(const detail::ResourceIDMap& map, const std::wstring& name, const poly::PolyContext& folder);

}  // namespace gui
