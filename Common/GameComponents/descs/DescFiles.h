#pragma once
// Desc files: one archive, XML or binary, whose single item "Desc" points to the desc, of
// whatever class its archive class key names. Names are paths relative to the folder.
//
// Reading passes the file system's and the archive library's failures through; a "Desc" item
// that holds no object, and a record newer than this program's, are common::failure. Nothing
// is left behind when a read fails. Writing goes through a temporary file that replaces the
// target only when complete.

#include <string>

#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/descs/BasicDesc.h"

namespace descs {

DescPtr ReadDescXml(const std::wstring& fileName, const poly::PolyContext& folder);
DescPtr ReadDescBinary(const std::wstring& fileName, const poly::PolyContext& folder);
void WriteDescXml(const DescPtr& desc, const std::wstring& fileName, const poly::PolyContext& folder);
void WriteDescBinary(const DescPtr& desc, const std::wstring& fileName,
                     const poly::PolyContext& folder);

}  // namespace descs
