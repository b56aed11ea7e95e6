#include "GameComponents/descs/DescRegistry.h"

#include <algorithm>
#include <exception>

#include "BaseComponents/Exception.h"
#include "BaseComponents/Log.h"
#include "BaseComponents/Singleton.h"
#include "GameComponents/descs/DescClasses.h"
#include "GameComponents/descs/DescFiles.h"

namespace descs {
namespace {

// Keeps a name on the list of files being read while its read runs.
class LoadingName {
public:
    LoadingName(std::vector<std::wstring>& loading, const std::wstring& name) : m_loading(loading) {
        m_loading.push_back(name);
    }
    ~LoadingName() { m_loading.pop_back(); }
    LoadingName(const LoadingName&) = delete;
    LoadingName& operator=(const LoadingName&) = delete;

private:
    std::vector<std::wstring>& m_loading;
};

}  // namespace

DescCycleError::DescCycleError(const std::wstring& name) : common::failure(L"Desc cycle (%s)") {
    FeedArgument(name);
}

DescRegistry& DescRegistry::Instance() { return common::Singleton<DescRegistry>::Instance(); }

DescRegistry::DescRegistry() : m_descFolder(poly::GetVFS()), m_scriptFolder(poly::GetVFS()) {}

DescRegistry::~DescRegistry() {
    m_loadErrors.clear();
    m_scriptTexts.clear();
    m_cache.clear();
    m_creators.clear();
    m_scriptFolder = poly::PolyContext();
    m_descFolder = poly::PolyContext();
}

void DescRegistry::Initialize(bool xmlFiles) {
    const poly::PolyContext root = poly::GetVFS();
    m_descFolder = root.GetContext(poly::PolyPath(L"Descs/"), false);
    m_scriptFolder = root.GetContext(poly::PolyPath(L"Scripts"), false);
    RegisterDescCreators();
    m_xmlFiles = xmlFiles;
}

DescPtr DescRegistry::GetDesc(const std::wstring& name) {
    const auto cached = m_cache.find(name);
    if (cached != m_cache.end()) {
        return cached->second;
    }
    // A desc enters the cache only once its file is read, so a file that leads back to itself
    // would be read again without end.
    if (m_loading.size() >= MaxLoadDepth ||
        std::find(m_loading.begin(), m_loading.end(), name) != m_loading.end()) {
        const DescCycleError cycle(name);
        debug::WriteLogLine(cycle.GetMessage());
        throw cycle;
    }
    DescPtr desc;
    {
        const LoadingName loading(m_loading, name);
        desc = ReadDescFile(name);
    }
    // An inner request may have cached the name meanwhile: the first entry stays.
    return m_cache.emplace(name, std::move(desc)).first->second;
}

void DescRegistry::Preload(const std::wstring& name) { GetDesc(name); }

void DescRegistry::LoadFolder(const std::wstring& folder) {
    const poly::PolyContext sub = m_descFolder.GetContext(poly::PolyPath(folder), false);
    const std::wstring prefix = folder + L"/";
    for (poly::PolyContext::Enumerate it = sub.EnumEntries2(), end = poly::PolyContext::EnumEnd();
         it != end; ++it) {
        if (it->isFolder) {
            continue;
        }
        // Every file is tried, whatever its extension; one that is no desc is passed over.
        try {
            Preload(prefix + it->name);
        } catch (const std::exception&) {
        }
    }
}

void DescRegistry::Release(const std::wstring& name) { m_cache.erase(name); }

void DescRegistry::ClearCaches() {
    m_cache.clear();
    m_scriptTexts.clear();
}

const std::wstring& DescRegistry::GetScriptText(const std::wstring& name) {
    const auto cached = m_scriptTexts.find(name);
    if (cached != m_scriptTexts.end()) {
        return cached->second;
    }
    std::wstring text = ReadScriptFile(name);
    return m_scriptTexts.emplace(name, std::move(text)).first->second;
}

void DescRegistry::ReportLoadError(const std::wstring& descName, std::int32_t objectId,
                                   const math::mat4x4& transformation, std::int32_t flag,
                                   const std::wstring& message) {
    m_loadErrors.push_back(DescLoadError{descName, std::wstring(), message, objectId, transformation, flag});
}

void DescRegistry::RegisterCreator(const std::wstring& typeName, DescCreator creator) {
    m_creators.emplace(typeName, creator);
}

DescPtr DescRegistry::ReadDescFile(const std::wstring& name) const {
    return m_xmlFiles ? ReadDescXml(name, m_descFolder) : ReadDescBinary(name, m_descFolder);
}

std::wstring DescRegistry::ReadScriptFile(const std::wstring& name) const {
    // From the script folder itself: no other folder may stand in for a desc's script.
    const poly::PolyStream stream(m_scriptFolder->OpenStream(poly::PolyPath(name), poly::PolyStreamDefs::OpenRead));
    return stream.ReadText(65001);
}

DescPtr GetDesc(const std::wstring& name) { return DescRegistry::Instance().GetDesc(name); }

}  // namespace descs
