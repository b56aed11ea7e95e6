#pragma once
// The process-wide owner of the loaded descs. Everything that needs a desc asks it by desc file
// name (a path below the desc folder); each file is loaded once and the same object handed out
// until its entry is released or the caches are cleared. Names are compared exactly: two
// spellings of one file are two entries. It also caches the texts of the scripts descs name,
// keeps the creators of the desc classes, and collects the desc failures that objects report.
//
// A desc file's format (XML or binary) is the registry's setting, not the file's. Failures to
// read pass out of the call and leave the cache as it was. Loads that run into themselves
// (descs that name each other) or nest deeper than MaxLoadDepth are DescCycleError. Main thread
// only.

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/math/Matrix.h"
#include "BaseComponents/poly/PolyContext.h"
#include "GameComponents/descs/BasicDesc.h"

namespace descs {

using DescCreator = DescPtr (*)();

// "Desc cycle (%s)": a load that ran into itself or nested too deep. Readers that drop the
// references they cannot load let this one through, since it fails every desc of the cycle.
class DescCycleError : public common::failure {
public:
    explicit DescCycleError(const std::wstring& name);
};

struct DescLoadError {
    std::wstring DescName;
    std::wstring Text;  // left empty
    std::wstring Message;
    std::int32_t ObjectId = 0;
    math::mat4x4 Transformation;
    std::int32_t Flag = 0;
};

class DescRegistry {
public:
    using Creators = std::map<std::wstring, DescCreator>;

    static constexpr std::size_t MaxLoadDepth = 64;

    // Created on first use; "Dead Reference Detected" after its destruction at exit.
    static DescRegistry& Instance();

    // Both folders are the file-system root and the format is XML until Initialize.
    DescRegistry();
    ~DescRegistry();
    DescRegistry(const DescRegistry&) = delete;
    DescRegistry& operator=(const DescRegistry&) = delete;

    // Opens "Descs/" and "Scripts" (a missing one is the file system's path-not-found failure),
    // registers the desc creators and sets the format. Descs cached before stay as they are.
    void Initialize(bool xmlFiles);

    DescPtr GetDesc(const std::wstring& name);
    void Preload(const std::wstring& name);
    // Preloads every file in the folder below the desc folder and in its sub-folders, under
    // names "folder/sub/file"; a file that fails to load is skipped.
    void LoadFolder(const std::wstring& folder);
    void Release(const std::wstring& name);
    // Drops every cached desc and script text; creators, folders and format stay.
    void ClearCaches();

    // The script's text, read from the script folder (UTF-8) once. Valid until ClearCaches.
    const std::wstring& GetScriptText(const std::wstring& name);

    void ReportLoadError(const std::wstring& descName, std::int32_t objectId,
                         const math::mat4x4& transformation, std::int32_t flag,
                         const std::wstring& message);
    const std::vector<DescLoadError>& GetLoadErrors() const { return m_loadErrors; }

    // A name that has a creator keeps it.
    void RegisterCreator(const std::wstring& typeName, DescCreator creator);
    const Creators& GetCreators() const { return m_creators; }

    poly::PolyContext GetDescFolder() const { return m_descFolder; }
    bool IsXmlFiles() const { return m_xmlFiles; }

private:
    DescPtr ReadDescFile(const std::wstring& name) const;
    std::wstring ReadScriptFile(const std::wstring& name) const;

    poly::PolyContext m_descFolder;
    poly::PolyContext m_scriptFolder;
    Creators m_creators;
    // Looked up by name only, never walked: the order of its entries is nobody's.
    std::unordered_map<std::wstring, DescPtr> m_cache;
    std::map<std::wstring, std::wstring> m_scriptTexts;
    std::vector<DescLoadError> m_loadErrors;
    // The names whose files are being read, outermost first.
    std::vector<std::wstring> m_loading;
    bool m_xmlFiles = true;
};

// DescRegistry::Instance().GetDesc(name).
DescPtr GetDesc(const std::wstring& name);

}  // namespace descs
