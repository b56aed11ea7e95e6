#pragma once
// One record written to or read from a string in either archive form, through the checked
// readers the game reads files with: for the tests of the object records and their fixtures.

#include <boost/archive/binary_oarchive.hpp>
#include <boost/archive/xml_oarchive.hpp>
#include <boost/serialization/nvp.hpp>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <type_traits>

#include "BaseComponents/poly/CheckedBinaryIArchive.h"
#include "BaseComponents/poly/CheckedXmlIArchive.h"
#include "BaseComponents/poly/PolyContext_Impl_CRT.h"
#include "GameComponents/GameObjects/core/GameObject.h"
#include "GameComponents/GameObjects/core/GameObjectSerialization.h"
#include "support/DamageSweep.h"
#include "support/TempDir.h"

namespace objtest {

template <class T>
std::string WriteXmlRecord(const char* name, const T& value) {
    std::ostringstream out;
    {
        boost::archive::xml_oarchive archive(out);
        archive << boost::serialization::make_nvp(name, value);
    }
    return out.str();
}

template <class T>
void ReadXmlRecord(const std::string& text, const char* name, T& value) {
    std::istringstream in(text);
    poly::CheckedXmlIArchive archive(in);
    archive.init();
    archive >> boost::serialization::make_nvp(name, value);
}

template <class T>
std::string WriteBinaryRecord(const T& value) {
    std::ostringstream out;
    {
        boost::archive::binary_oarchive archive(out);
        archive << value;
    }
    return out.str();
}

template <class T>
void ReadBinaryRecord(const std::string& bytes, T& value) {
    std::istringstream in(bytes);
    poly::CheckedBinaryIArchive archive(in);
    archive >> value;
}

// A file of tests/data/ruin.
inline std::string RuinFixture(const char* name) {
    return testsupport::ReadFileBytes(std::filesystem::path(VHT_TEST_DATA_DIR) / "ruin" / name);
}

// A file of tests/data/`folder` that pins what the game writes now: written anew from
// `written` when VHT_UPDATE_GOLDEN is set.
inline std::string PinnedFixture(const char* folder, const char* name, const std::string& written) {
    const std::filesystem::path file = std::filesystem::path(VHT_TEST_DATA_DIR) / folder / name;
    if (std::getenv("VHT_UPDATE_GOLDEN") != nullptr) {
        std::ofstream(file, std::ios::binary) << written;
    }
    return testsupport::ReadFileBytes(file);
}

// Each damaged copy written to the file `name` of `folder` and read back through the archive
// file `File` (poly::BinaryIArchiveFile or poly::XmlIArchiveFile), as the game reads its
// archives: `read` takes the archive and keeps what it read; each load reads or fails cleanly.
template <class File, class Read>
void SweepArchiveFile(const std::vector<testsupport::DamagedCopy>& cases, const std::filesystem::path& folder,
                      const wchar_t* name, const Read& read) {
    const poly::PolyContext context(new poly::PolyContext_Impl_CRT(folder.wstring()));
    testsupport::RunSweep(cases, [&](const std::string& bytes) {
        std::ofstream(folder / name, std::ios::binary | std::ios::trunc) << bytes;
        testsupport::ReadsOrFails([&] {
            const objects::ReadObjects made;  // frees what a failed read made
            File file(name, context);
            read(file.archive);
        });
    });
}

// An object as the object list writes it: its save record stored first, then the object as a
// pointer.
template <class OArchive>
std::string WriteListedObject(const objects::GameObjectPtr& object) {
    std::ostringstream out;
    object->StoreSaveState();
    {
        OArchive archive(out);
        objects::GameObject* written = object.get();
        archive << boost::serialization::make_nvp("Object", written);
    }
    object->ReleaseSaveState();
    return out.str();
}

// An object as the object list reads it: read as a pointer, restored from its save record,
// then PostLoad. A null pointer read is the null object, which the list skips. `keep` gets the
// object once read, before it is rebuilt: whoever keeps it undoes the links the rebuild makes
// (crew, turrets, carriers) even when the rebuild fails.
template <class IArchive>
objects::GameObjectPtr ReadListedObject(IArchive& archive,
                                        const std::function<void(const objects::GameObjectPtr&)>& keep = {}) {
    const objects::ReadObjects made;  // frees what a failed read made
    objects::GameObject* read = nullptr;
    archive >> boost::serialization::make_nvp("Object", read);
    objects::ReadObjects::CheckObject(read, L"the object list");
    const objects::GameObjectPtr object(read);
    if (!object) {
        return object;
    }
    if (keep) {
        keep(object);
    }
    object->RestoreFromSaveState();
    object->PostLoad();
    return object;
}

// As ReadListedObject, from the bytes of an archive of that form.
template <class IArchive>
objects::GameObjectPtr ReadListedText(const std::string& text) {
    std::istringstream in(text);
    IArchive archive(in);
    if constexpr (std::is_same_v<IArchive, poly::CheckedXmlIArchive>) {
        archive.init();
    }
    return ReadListedObject(archive);
}

}  // namespace objtest
