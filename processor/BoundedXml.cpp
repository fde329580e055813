#include "processor/BoundedXml.h"

#include <cstring>
#include <string_view>

namespace
{
bool isSpace (char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
bool isNameStart (char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':'; }
bool isNameChar (char c) { return isNameStart (c) || (c >= '0' && c <= '9') || c == '-' || c == '.'; }
bool isDigit (char c) { return c >= '0' && c <= '9'; }

int hexValue (char c)
{
    if (isDigit (c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// A strict reader of the subset of XML the product writes. Where JUCE's parser recovers from an error (an
// unknown entity swallows text up to the next ";", which it then parses as markup; a bad character reference
// skips the byte after it, even the closing quote or the final 0), this refuses instead, so every accepted
// document is read by both in the same way. Inside an element it refuses processing instructions too.
class Scanner
{
public:
    Scanner (const char* t, size_t n) : text (t), size (n) {}

    bool document()
    {
        return skipMisc() && at ('<') && element();
    }

private:
    const char* const text;
    const size_t size;
    size_t pos = 0;
    int depth = 0, nodes = 0;

    bool at (char c) const { return pos < size && text[pos] == c; }

    bool startsWith (const char* literal) const
    {
        const auto n = std::strlen (literal);
        return size - pos >= n && std::memcmp (text + pos, literal, n) == 0;
    }

    void skipSpace()
    {
        while (pos < size && isSpace (text[pos]))
            ++pos;
    }

    // From pos + skip to just past the terminator, as the parser searches for it.
    bool skipPast (size_t skip, const char* terminator)
    {
        const std::string_view rest (text + pos + skip, size - pos - skip);
        const auto found = rest.find (terminator);
        if (found == std::string_view::npos || rest.substr (0, found).find ('\0') != std::string_view::npos)
            return false;
        pos += skip + found + std::strlen (terminator);
        return true;
    }

    bool skipMisc()
    {
        for (;;)
        {
            skipSpace();
            if (startsWith ("<!--"))
            {
                if (! skipPast (4, "-->"))
                    return false;
            }
            else if (startsWith ("<?"))
            {
                if (! skipPast (2, "?>"))
                    return false;
            }
            else
            {
                return true;
            }
        }
    }

    bool name()
    {
        if (pos >= size || ! isNameStart (text[pos]))
            return false;
        while (pos < size && isNameChar (text[pos]))
            ++pos;
        return true;
    }

    // "&amp;", "&quot;", "&apos;", "&lt;", "&gt;", "&#D;" or "&#xH;" for a code point from 1 to 0x10ffff.
    bool entity()
    {
        for (const char* named : { "&amp;", "&quot;", "&apos;", "&lt;", "&gt;" })
        {
            if (startsWith (named))
            {
                pos += std::strlen (named);
                return true;
            }
        }
        if (! startsWith ("&#"))
            return false;

        pos += 2;
        const bool hex = at ('x') || at ('X');
        if (hex)
            ++pos;
        long code = 0;
        int digits = 0;
        for (; pos < size && text[pos] != ';'; ++pos, ++digits)
        {
            const int v = hex ? hexValue (text[pos]) : (isDigit (text[pos]) ? text[pos] - '0' : -1);
            if (v < 0 || digits >= 7)
                return false;
            code = code * (hex ? 16 : 10) + v;
        }
        if (! at (';') || digits == 0 || code < 1 || code > 0x10ffff)
            return false;
        ++pos;
        return true;
    }

    bool attribute()
    {
        if (! name())
            return false;
        skipSpace();
        if (! at ('='))
            return false;
        ++pos;
        skipSpace();
        if (! at ('"') && ! at ('\''))
            return false;

        const char quote = text[pos++];
        const size_t start = pos;
        while (pos < size && text[pos] != quote)
        {
            if (pos - start >= (size_t) longestXmlAttribute)
                return false;
            if (text[pos] == '&')
            {
                if (! entity())
                    return false;
            }
            else if (text[pos] == '<' || text[pos] == '\0')
            {
                return false;
            }
            else
            {
                ++pos;
            }
        }
        if (pos >= size || pos - start > (size_t) longestXmlAttribute)
            return false;
        ++pos;
        return true;
    }

    bool countNode() { return ++nodes <= mostXmlNodes; }

    // At "<" of a start tag; returns just past the element's end.
    bool element()
    {
        ++pos;
        const size_t tagStart = pos;
        if (! name() || ! countNode())
            return false;
        const std::string_view tag (text + tagStart, pos - tagStart);

        for (int attributes = 0;;)
        {
            const size_t before = pos;
            skipSpace();
            if (startsWith ("/>"))
            {
                pos += 2;
                return true;
            }
            if (at ('>'))
            {
                ++pos;
                break;
            }
            if (pos == before || ++attributes > mostXmlAttributes || ! attribute())
                return false;
        }

        if (++depth > deepestXmlNesting || ! content())
            return false;
        --depth;

        pos += 2;
        const size_t closeStart = pos;
        if (! name() || std::string_view (text + closeStart, pos - closeStart) != tag)
            return false;
        skipSpace();
        if (! at ('>'))
            return false;
        ++pos;
        return true;
    }

    // Children, text, comments and CDATA, up to the "</" of the closing tag.
    bool content()
    {
        bool inText = false;
        while (pos < size)
        {
            const char c = text[pos];
            if (c == '<')
            {
                inText = false;
                if (startsWith ("</"))
                    return true;
                if (startsWith ("<!--"))
                {
                    if (! skipPast (4, "-->"))
                        return false;
                }
                else if (startsWith ("<![CDATA["))
                {
                    if (! countNode() || ! skipPast (9, "]]>"))
                        return false;
                }
                else if (startsWith ("<?"))
                {
                    return false;   // the parser, rolling back over it to read the text behind, loops for ever
                }
                else if (! element())
                {
                    return false;
                }
                continue;
            }

            if (c == '\0' || (! inText && ! isSpace (c) && ! countNode()))
                return false;
            inText = inText || ! isSpace (c);
            if (c == '&')
            {
                if (! entity())
                    return false;
            }
            else
            {
                ++pos;
            }
        }
        return false;
    }
};
} // namespace

bool isBoundedXml (const char* text, size_t numBytes, size_t maxBytes)
{
    return text != nullptr && numBytes <= maxBytes && Scanner (text, numBytes).document();
}
