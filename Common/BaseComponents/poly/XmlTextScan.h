#pragma once
// Quick readers of the pieces of the archive library's XML text that its writer makes: start and
// end tags with their attributes, element text, and numbers. Each one reads a piece from memory
// exactly as the library's own parser reads it from a stream (the values it gives, the bytes it
// takes), but only the plain forms of the piece; for anything else (entities, names beyond
// ASCII, spaces around "=", unknown or repeated attributes, signs and number forms the writer
// never makes, a piece that runs to the end of the bytes) it answers false, takes nothing and
// leaves every value alone, and the library's parser reads the piece instead.

#include <boost/archive/impl/basic_xml_grammar.hpp>

#include <cstddef>
#include <string_view>

namespace poly::xmltext {

using Values = boost::archive::basic_xml_grammar<char>::return_values;

// A start tag with its attributes, after any white space. On success `used` is the count of
// bytes up to and with the '>', and `values` has the tag's name, its class name (empty unless
// given) and each of its ids, tracking level and version that it gives.
bool ScanStartTag(std::string_view text, Values& values, std::size_t& used);
// An end tag, after any white space; its name goes to `values`.
bool ScanEndTag(std::string_view text, Values& values, std::size_t& used);
// The text of an element up to the '<' that ends it, which is not taken.
bool ScanText(std::string_view text, std::string_view& out);
// A number written as the library writes it, followed by the '<' of the end tag (not taken).
// For bool, short, unsigned short, int, unsigned, long, unsigned long, long long, unsigned
// long long, float and double.
template <class T>
bool ScanNumber(std::string_view text, T& value, std::size_t& used);

}  // namespace poly::xmltext
