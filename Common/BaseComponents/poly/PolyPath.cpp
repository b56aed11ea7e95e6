#include "BaseComponents/poly/PolyPath.h"

#include <algorithm>

namespace poly {
namespace {

const std::wstring& EmptyText() {
    static const std::wstring empty;
    return empty;
}

}  // namespace

PolyPath::PolyPath(const std::wstring& text) { Parse(text); }

PolyPath::PolyPath(const wchar_t* text) { Parse(text ? std::wstring(text) : std::wstring()); }

PolyPath::PolyPath(common::counted_ptr<Body> body, Position first, Position end)
    : m_body(std::move(body)), m_first(first), m_end(end) {}

void PolyPath::Parse(const std::wstring& text) {
    common::counted_ptr<Body> body(new Body);
    body->components.reserve(1 + static_cast<size_t>(std::count_if(
                                     text.begin(), text.end(),
                                     [](wchar_t c) { return c == L'/' || c == L'\\'; })));
    size_t start = 0;
    for (size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == L'/' || text[i] == L'\\') {
            if (i > start) {
                body->components.emplace_back(text, start, i - start);
            }
            start = i + 1;
        }
    }
    m_first = 0;
    m_end = body->components.size();
    m_body = std::move(body);
}

std::wstring PolyPath::ToString(const std::wstring& separator) const {
    std::wstring result;
    for (Position i = m_first; i < m_end; ++i) {
        if (i != m_first) {
            result += separator;
        }
        result += m_body->components[i];
    }
    return result;
}

PolyPath PolyPath::Tail() const {
    if (Empty()) {
        return PolyPath(common::counted_ptr<Body>(new Body), 0, 0);
    }
    return PolyPath(m_body, m_first + 1, m_end);
}

PolyPath PolyPath::Head() const {
    if (Empty()) {
        return PolyPath(common::counted_ptr<Body>(new Body), 0, 0);
    }
    return PolyPath(m_body, m_first, m_end - 1);
}

const std::wstring& PolyPath::First() const {
    return Empty() ? EmptyText() : m_body->components[m_first];
}

const std::wstring& PolyPath::Last() const {
    return Empty() ? EmptyText() : m_body->components[m_end - 1];
}

PolyPath::const_iterator PolyPath::begin() const {
    return m_body ? m_body->components.cbegin() + static_cast<std::ptrdiff_t>(m_first)
                  : const_iterator();
}

PolyPath::const_iterator PolyPath::end() const {
    return m_body ? m_body->components.cbegin() + static_cast<std::ptrdiff_t>(m_end)
                  : const_iterator();
}

void PolyPath::Append(const PolyPath& other) {
    common::counted_ptr<Body> body(new Body);
    body->components.assign(begin(), end());
    body->components.insert(body->components.end(), other.begin(), other.end());
    m_first = 0;
    m_end = body->components.size();
    m_body = std::move(body);
}

PolyPath OneComponent(const std::wstring& name) {
    PolyPath path;
    path.Append(name);
    return path;
}

void PolyPath::Append(const std::wstring& component) {
    common::counted_ptr<Body> body(new Body);
    body->components.assign(begin(), end());
    body->components.push_back(component);
    m_first = 0;
    m_end = body->components.size();
    m_body = std::move(body);
}

bool IsRefusedPathPart(std::wstring_view part) {
    const bool drive = part.size() >= 2 && part[1] == L':' &&
                       ((part[0] >= L'A' && part[0] <= L'Z') || (part[0] >= L'a' && part[0] <= L'z'));
    return part == L"." || part == L".." || drive || part.find(L'\0') != std::wstring_view::npos;
}

bool IsDataPath(std::wstring_view name) {
    const auto separator = [](wchar_t c) { return c == L'/' || c == L'\\'; };
    if (!name.empty() && separator(name.front())) {
        return false;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || separator(name[i])) {
            if (i > start && IsRefusedPathPart(name.substr(start, i - start))) {
                return false;
            }
            start = i + 1;
        }
    }
    return true;
}

}  // namespace poly
