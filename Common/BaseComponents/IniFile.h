#pragma once
// Ini files: named sections of key=value lines. IniFile reads and writes a disk file through the
// platform's profile-string service; ROIniFile (ROIniFile.h) parses a file once in memory.
// Typed values convert strictly: a number must be the whole text (a float a finite one), a bool
// "0" or "1"; anything else throws common::bad_cast ("bad cast").

#include <string>
#include <type_traits>
#include <vector>

#include "BaseComponents/Exception.h"

namespace common {

class IniFile {
public:
    // Thrown by the list getters when a value holds too many or too few items.
    class getarray_exception : public failure {
    public:
        explicit getarray_exception(const wchar_t* text) : failure(text) {}
    };

    explicit IniFile(const std::wstring& fileName, const std::wstring& section = std::wstring());
    virtual ~IniFile() = default;

    virtual void GetSectionNames(std::vector<std::wstring>& names) const;
    // Key names of the current section.
    virtual void GetKeyNames(std::vector<std::wstring>& names) const;
    // Whole "key=value" lines of the current section.
    virtual void GetSectionLines(std::vector<std::wstring>& lines) const;
    virtual void GetString(std::wstring& out, const std::wstring& key,
                           const std::wstring& defaultValue) const;
    // Throws common::exception "IniFile: Unable to set string" when the write fails.
    virtual void SetString(const std::wstring& key, const std::wstring& value);

    // Instances for int, float, bool and std::wstring. The default is written as the setter
    // writes values (floats with up to 7 significant digits).
    template <class T>
    void GetValue(const std::wstring& key, T& out, const std::type_identity_t<T>& defaultValue) const;

    // Exactly `count` items separated by any of ",; ", the defaults joined with ", ". Instances
    // for int, float, bool and std::wstring.
    template <class T>
    void GetArray(const std::wstring& key, T* values, int count, const T* defaults) const;

    // As many items as the value holds; a missing key gives an empty list.
    template <class T>
    void GetArray(const std::wstring& key, std::vector<T>& values) const;

    template <class T>
    void SetValue(const std::wstring& key, const T& value);

    const std::wstring& FileName() const { return m_fileName; }

    // Selected by the callers before they read keys.
    std::wstring section;

protected:
    std::wstring m_fileName;
};

// The strict conversions behind the typed getters, for readers of other key=value texts.
std::wstring ValueToText(int value);
std::wstring ValueToText(float value);
std::wstring ValueToText(bool value);
std::wstring ValueToText(const std::wstring& value);

// The items joined with ", ", as the list getters write their defaults (int, float, bool,
// std::wstring).
template <class T>
std::wstring ValuesToText(const T* values, int count);

void TextToValue(const std::wstring& text, int& out);
// Finite numbers only.
void TextToValue(const std::wstring& text, float& out);
void TextToValue(const std::wstring& text, bool& out);
void TextToValue(const std::wstring& text, std::wstring& out);

}  // namespace common
