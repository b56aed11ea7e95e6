#pragma once
// Snapshots of Lua values: nil, a boolean, a number, a string, a table (a numbered part and a
// string-keyed part) or a function kept as its compiled chunk. A snapshot belongs to no state:
// it is read from one, kept in saved games and XML files, and pushed onto another.

#include <cstddef>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "BaseComponents/Exception.h"
#include "BaseComponents/scripts/LuaState.h"

namespace poly {
class PolyContext;
}

namespace scripts {

struct LegacyLuaValue;
struct PlainLuaValue;

template <class V>
class LuaTableType {
public:
    struct KeyValuePair {
        KeyValuePair() = default;
        KeyValuePair(std::wstring key, V value) : Key(std::move(key)), Value(std::move(value)) {}

        friend bool operator==(const KeyValuePair& a, const KeyValuePair& b) {
            return a.Key == b.Key && a.Value == b.Value;
        }

        template <class Archive>
        void serialize(Archive& archive, unsigned int version);

        std::wstring Key;
        V Value;
    };

    class incorrect_index : public common::exception {
    public:
        incorrect_index() : common::exception(L"Incorrect index") {}
    };

    // Entry i holds the value of key i + 1; keys between the ones set are nil entries.
    V& GetNumbered(std::ptrdiff_t index) {
        if (index <= 0) {
            throw incorrect_index();
        }
        if (static_cast<std::size_t>(index) > Numbered.size()) {
            Numbered.resize(static_cast<std::size_t>(index));
        }
        return Numbered[static_cast<std::size_t>(index - 1)];
    }

    // Appends a nil entry for a new key; lookups are linear.
    V& GetKeyed(const std::wstring& key) {
        for (KeyValuePair& pair : Keyed) {
            if (pair.Key == key) {
                return pair.Value;
            }
        }
        Keyed.emplace_back(key, V());
        return Keyed.back().Value;
    }

    void SetKeyed(const std::wstring& key, V value) { GetKeyed(key) = std::move(value); }

    friend bool operator==(const LuaTableType& a, const LuaTableType& b) {
        return a.Numbered == b.Numbered && a.Keyed == b.Keyed;
    }

    // The archive forms of the table and its pairs; defined in LuaValueSerialization.h.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

    std::vector<V> Numbered;
    // In the order in which the keys were first added.
    std::vector<KeyValuePair> Keyed;
};

class LuaValue {
public:
    struct NilType {
        friend bool operator==(NilType, NilType) { return true; }
    };
    using TableType = LuaTableType<LuaValue>;
    using ChunkType = ByteArray;

    // The alternatives' indexes, as the archives store them.
    enum Kind { KindNil = 0, KindBoolean, KindNumber, KindString, KindTable, KindChunk };

    // Numbered keys above this are dropped (and logged) by ReadFromStack, tables nested deeper
    // than the depth limit are refused: a script must not make a snapshot exhaust memory.
    static constexpr std::ptrdiff_t MaxNumberedKey = 1 << 20;
    static constexpr int MaxDepth = 200;

    LuaValue() = default;
    LuaValue(NilType) {}
    LuaValue(bool value) : m_value(value) {}
    LuaValue(double value) : m_value(value) {}
    LuaValue(int value) : m_value(static_cast<double>(value)) {}
    LuaValue(std::wstring value) : m_value(std::move(value)) {}
    LuaValue(const wchar_t* value) : m_value(std::wstring(value)) {}
    LuaValue(TableType value) : m_value(std::move(value)) {}
    LuaValue(ChunkType value) : m_value(std::move(value)) {}
    // No pointer may turn into a boolean.
    template <class T>
    LuaValue(T*) = delete;

    int Which() const { return static_cast<int>(m_value.index()); }
    bool IsNil() const { return Which() == KindNil; }

    template <class T>
    T& Get() {
        return std::get<T>(m_value);
    }
    template <class T>
    const T& Get() const {
        return std::get<T>(m_value);
    }
    template <class T>
    T* GetIf() {
        return std::get_if<T>(&m_value);
    }
    template <class T>
    const T* GetIf() const {
        return std::get_if<T>(&m_value);
    }

    // Replaces the value by the Lua value at the absolute index; values of other types
    // (userdata, threads) leave it as it was. The stack is left as it was found.
    void ReadFromStack(LuaState& state, int index);
    int Push(LuaState& state) const;
    int PushTable(LuaState& state) const;

    static void FromLegacyMap(LuaValue& out, const LegacyLuaValue& old);
    static void FromLegacyList(LuaValue& out, const PlainLuaValue& old);

    friend bool operator==(const LuaValue& a, const LuaValue& b) { return a.m_value == b.m_value; }

    // The archive form; defined in LuaValueSerialization.h.
    template <class Archive>
    void serialize(Archive& archive, unsigned int version);

private:
    std::variant<NilType, bool, double, std::wstring, TableType, ChunkType> m_value;
};

// One value as the single top-level field `rootName` of an XML archive file of the context (the
// mission scripts use "LuaData"). Errors of the file system and the archive pass through; a
// failed load leaves the value as it was.
void LoadLuaValueXml(LuaValue& value, const std::string& rootName, const std::wstring& path,
                     const poly::PolyContext& context);
void SaveLuaValueXml(const LuaValue& value, const std::string& rootName,
                     const std::wstring& path, const poly::PolyContext& context);

}  // namespace scripts
