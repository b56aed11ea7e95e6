// Binary and XML archives of a Lua value snapshot, as saved games and "LuaData" files hold them:
// the first byte of the input chooses the archive, the rest is the file. What loads is pushed
// onto a state, which compiles the chunks it holds.

#include <boost/archive/xml_iarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstddef>
#include <cstdint>

#include "BaseComponents/poly/ArchiveFile.h"
#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/scripts/LuaValue.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"
#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    static scripts::LuaState state(true);
    fuzz::WriteInput("value", data + 1, size - 1);
    fuzz::Expecting([&] {
        scripts::LuaValue value;
        if (data[0] & 1) {
            poly::XmlIArchiveFile file(L"value", fuzz::FolderContext());
            file.archive >> boost::serialization::make_nvp("LuaData", value);
        } else {
            poly::BinaryIArchiveFile file(L"value", fuzz::FolderContext());
            file.archive >> value;
        }
        const int top = state.GetTop();
        value.Push(state);
        state.SetTop(top);
    });
    return 0;
}
