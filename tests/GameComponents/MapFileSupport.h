#pragma once
// Archive helpers of the map file tests: the round trips of the math tests, and older records
// made from a current one by editing its XML (the class version of an
// element, elements cut out, nesting-aware, removed or replaced), as a writer of that version
// would have laid them out.

#include <gtest/gtest.h>

#include <boost/serialization/vector.hpp>

#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "../BaseComponents/MathArchiveSupport.h"

namespace mapfiles {

using mathtest::ReadBinary;
using mathtest::ReadXml;
using mathtest::WriteBinary;
using mathtest::WriteXml;

// The first <element ... version="..."> gets the version.
inline std::string WithVersion(std::string xml, const std::string& element, int version) {
    const std::regex tag("(<" + element + " [^>]*version=\")([0-9]+)\"");
    std::smatch match;
    if (!std::regex_search(xml, match, tag)) {
        ADD_FAILURE() << element;
        return xml;
    }
    return xml.replace(static_cast<std::size_t>(match.position(2)), static_cast<std::size_t>(match.length(2)),
                       std::to_string(version));
}

// [start, end) of the first element `name` at or after `from`, its nested namesakes included.
inline std::pair<std::size_t, std::size_t> Span(const std::string& xml, const std::string& name, std::size_t from = 0) {
    const auto isOpen = [&](std::size_t at) {
        const char next = xml[at + name.size() + 1];
        return next == ' ' || next == '>';
    };
    std::size_t start = xml.find("<" + name, from);
    while (start != std::string::npos && !isOpen(start)) {
        start = xml.find("<" + name, start + 1);
    }
    if (start == std::string::npos) {
        return {std::string::npos, std::string::npos};
    }
    const std::string close = "</" + name + ">";
    int depth = 0;
    std::size_t at = start;
    while (true) {
        const std::size_t open = xml.find("<" + name, at);
        const std::size_t shut = xml.find(close, at);
        if (open != std::string::npos && open < shut && isOpen(open)) {
            ++depth;
            at = open + 1;
        } else if (open != std::string::npos && open < shut) {
            at = open + 1;
        } else {
            --depth;
            at = shut + close.size();
            if (depth == 0) {
                return {start, at};
            }
        }
    }
}

inline std::string Cut(const std::string& xml, const std::string& name, std::size_t from = 0) {
    const auto [start, end] = Span(xml, name, from);
    return xml.substr(start, end - start);
}

// The content of an element without its tags.
inline std::string Inner(const std::string& element) {
    const std::size_t open = element.find('>') + 1;
    return element.substr(open, element.rfind("</") - open);
}

// The element renamed, its attributes kept.
inline std::string Renamed(const std::string& element, const std::string& from, const std::string& to) {
    std::string result = element;
    result.replace(1, from.size(), to);
    result.replace(result.rfind("</") + 2, from.size(), to);
    return result;
}

// The first element of that name, with its content, replaced by `text`.
inline std::string Replace(std::string xml, const std::string& element, const std::string& text) {
    const auto [start, end] = Span(xml, element);
    EXPECT_NE(start, std::string::npos) << element;
    return xml.replace(start, end - start, text);
}

inline std::string Remove(std::string xml, const std::string& element) {
    return Replace(std::move(xml), element, "");
}


template <class T>
std::string VectorElement(const char* name, const std::vector<T>& values) {
    return Cut(WriteXml(name, values), name);
}

// The body of the first element of that name replaced.
inline std::string WithBody(const std::string& xml, const std::string& element, const std::string& body) {
    const auto [start, end] = Span(xml, element);
    const std::size_t open = xml.find('>', start) + 1;
    const std::size_t close = end - element.size() - 3;
    std::string result = xml;
    return result.replace(open, close - open, body);
}

}  // namespace mapfiles
