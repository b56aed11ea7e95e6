#pragma once
// A parsed file-system path: an immutable, shared list of components and the range of it that
// the path covers. Copies and tails share the list; nothing resolves "." or "..", and a path
// has no notion of absolute, drive or letter case: the context it is handed to gives meaning.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "BaseComponents/Counted.h"

namespace poly {

class PolyPath {
public:
    class Body : public common::basic_counted {
    public:
        std::vector<std::wstring> components;
    };
    using Position = std::size_t;
    using const_iterator = std::vector<std::wstring>::const_iterator;

    PolyPath() = default;
    // Both separators '/' and '\' cut the text; empty pieces are dropped.
    PolyPath(const std::wstring& text);  // NOLINT: paths are written as text everywhere
    PolyPath(const wchar_t* text);       // NOLINT
    PolyPath(common::counted_ptr<Body> body, Position first, Position end);

    void Parse(const std::wstring& text);

    std::wstring ToString(const std::wstring& separator = L"/") const;

    // The path without its first component, sharing the body.
    PolyPath Tail() const;
    // The path without its last component, sharing the body.
    PolyPath Head() const;

    const std::wstring& First() const;
    const std::wstring& Last() const;
    std::size_t Count() const { return m_end - m_first; }
    bool Empty() const { return m_first == m_end; }

    const_iterator begin() const;
    const_iterator end() const;

    // This path followed by the other's components, in a new body.
    void Append(const PolyPath& other);
    // This path followed by `component` as one component, separators and all.
    void Append(const std::wstring& component);
    void Append(const wchar_t* component) { Append(std::wstring(component)); }
    void AppendComponent(const std::wstring& component) { Append(component); }

private:
    common::counted_ptr<Body> m_body;
    Position m_first = 0;
    Position m_end = 0;
};

// A path of the one component `name`, unparsed (as Append of a string makes it): how the back
// ends address an entry they listed themselves.
PolyPath OneComponent(const std::wstring& name);

// One part of a path between separators that would leave its folder or name another root: "."
// and "..", a drive ("C:..."), or text holding a zero character.
bool IsRefusedPathPart(std::wstring_view part);
// Whether a name from data stays inside the context it is resolved in: no refused part and no
// leading separator (an absolute name).
bool IsDataPath(std::wstring_view name);

}  // namespace poly
