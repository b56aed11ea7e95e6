#pragma once
// The script data a record holds through a tracked pointer (the "LuaData" of the Mission and of
// the players), stored exactly as a pointer to a scripts::LuaValue record (class version 1).
// The pointer is to this class instead: the archive library tracks every object of a class that
// it reads or writes through a pointer anywhere in the program, and the script values stored as
// plain members (the objects' "LuaData") would change their stored form with it.

#include <boost/serialization/nvp.hpp>
#include <boost/serialization/version.hpp>

#include <cstddef>
#include <memory>
#include <new>

#include "BaseComponents/Exception.h"
#include "BaseComponents/poly/PendingLoads.h"
#include "BaseComponents/scripts/LuaValueSerialization.h"

namespace scripts {

struct LuaDataRecord {
    LuaValue Value;

    template <class Archive>
    void serialize(Archive& archive, unsigned int version) {
        Value.serialize(archive, version);
    }
};

// Null writes the null pointer. The record written lives until the archive ends: no other
// object of the class may take its address in the same archive.
template <class Archive>
void SaveLuaData(Archive& archive, const char* name, const LuaDataRecord* data) {
    archive << boost::serialization::make_nvp(name, data);
}

// Null for the null pointer. A record that fails half way is freed here; a damaged reference to
// script data read before (which its owner holds, or has freed) is refused.
template <class Archive>
std::unique_ptr<LuaValue> LoadLuaData(Archive& archive, const char* name) {
    LuaDataRecord* read = nullptr;
    const std::size_t mark = poly::PendingLoads::Mark();
    try {
        archive >> boost::serialization::make_nvp(name, read);
    } catch (...) {
        poly::PendingLoads::DeleteSince(mark);
        throw;
    }
    if (read != nullptr && !poly::PendingLoads::Adopted(read)) {
        throw common::failure(L"A reference to script data read before");
    }
    const std::unique_ptr<LuaDataRecord> record(read);
    return record ? std::make_unique<LuaValue>(std::move(record->Value)) : nullptr;
}

}  // namespace scripts

namespace boost::serialization {

// The archive's own construction of a record read through a pointer, noted for LoadLuaData.
template <class Archive>
inline void load_construct_data(Archive& /*archive*/, scripts::LuaDataRecord* record, const unsigned int /*version*/) {
    ::new (record) scripts::LuaDataRecord();
    poly::PendingLoads::Note(record);
}

}  // namespace boost::serialization

BOOST_CLASS_VERSION(scripts::LuaDataRecord, 1)
