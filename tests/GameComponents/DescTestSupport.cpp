#include "GameComponents/DescTestSupport.h"

#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "BaseComponents/scripts/LuaState.h"
#include "Engine/CountedSerialization.h"
#include "GameComponents/descs/DescRegistry.h"
#include "GameComponents/descs/DescSerialization.h"

BOOST_CLASS_EXPORT_KEY2(desctest::ProbeDesc, "ProbeDesc")
BOOST_CLASS_EXPORT_IMPLEMENT(desctest::ProbeDesc)
RENDER_COUNTED_LOAD_CONSTRUCT(desctest::ProbeDesc)

namespace desctest {

const std::wstring& ProbeDesc::GetClassName() const {
    static const std::wstring name = L"Probe";
    return name;
}

int ProbeDesc::ToLua(scripts::LuaState& state, const std::wstring& fileName) {
    const int result = BasicDesc::ToLua(state, fileName);
    if (result == 1) {
        state.PushWString(Label);
        state.SetField("Label", -2);
    }
    return result;
}

void ProbeDesc::FromLua(scripts::LuaState& state) {
    BasicDesc::FromLua(state);
    state.GetField("Label", 1);
    if (state.IsString(-1)) {
        Label = state.ToWString(-1);
    }
    state.Pop(1);
}

template <class Archive>
void ProbeDesc::serialize(Archive& archive, unsigned int version) {
    descs::BeginRecord<descs::BasicDesc>(archive, version, *this, "BasicDesc", L"ProbeDesc");
    archive& boost::serialization::make_nvp("Next", Next);
    archive& boost::serialization::make_nvp("Label", Label);
    if (Archive::is_loading::value && !Next.empty()) {
        descs::GetDesc(Next);
    }
}

DescFolders::DescFolders() {
    std::filesystem::create_directories(dir / "Descs");
    std::filesystem::create_directories(dir / "Scripts");
    poly::CreateVFS();
    const poly::PolyContext vfs = poly::GetVFS();
    vfs.Mount(L"./", poly::PolyContext(new poly::PolyContext_Impl_CRT(dir.Path().wstring())));
    vfs.Mount(L"Descs/", Descs());
    vfs.Mount(L"Scripts", poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Scripts").wstring())));
}

void DescFolders::WriteDesc(const std::string& name, const std::string& bytes) const {
    dir.Write("Descs/" + name, bytes);
}

void DescFolders::WriteScript(const std::string& name, const std::string& bytes) const {
    dir.Write("Scripts/" + name, bytes);
}

poly::PolyContext DescFolders::Descs() const {
    return poly::PolyContext(new poly::PolyContext_Impl_CRT((dir / "Descs").wstring()));
}

std::string Fixture(const std::string& name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "descs" / name);
}

}  // namespace desctest

DESCS_ARCHIVE_BODIES(desctest::ProbeDesc)
