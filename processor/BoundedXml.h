#pragma once

#include <cstddef>

// JUCE's XML parser recurses once per element level and appends entity-escaped attribute text one character
// at a time, so a hostile document can exhaust the stack or take minutes. A document is handed to it only
// after this check, which follows the parser's own reading and holds every document within these bounds.
constexpr int deepestXmlNesting = 32;          // the product's documents are two levels deep
constexpr int mostXmlNodes = 1024;             // elements and text runs; a state holds about forty
constexpr int mostXmlAttributes = 64;          // per element
constexpr int longestXmlAttribute = 4096;      // bytes as written; a 255-byte file name escapes to at most 1530

// True when the UTF-8 text holds one element, with only white space, comments, processing instructions and an
// XML declaration before it, written plainly enough that the parser reads it as this check does: no DOCTYPE, no
// processing instruction inside the element (the parser loops for ever on one followed by text), no entity but
// the five named ones and character references, no 0 byte, and within maxBytes and the bounds above.
// Whatever follows the element is not looked at, as the parser does not read it either.
bool isBoundedXml (const char* text, size_t numBytes, size_t maxBytes);
