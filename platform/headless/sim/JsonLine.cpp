/*
 * Builds one JSON object by appending to a string that starts with the opening brace: each field()
 * adds a name and a value, and str() supplies the closing brace. Names are not compared, so a name
 * given twice appears twice.
 */
#include "platform/headless/sim/JsonLine.h"

#include <cstdio>

namespace kelvaro {

std::string JsonLine::quote(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // Unsigned, so that bytes from 0x80 up pass through unescaped.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (byte < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", byte);
                out += escaped;
            } else {
                out += c;
            }
        }
    }
    out += '"';
    return out;
}

void JsonLine::name(std::string_view name)
{
    // A size of 1 is the opening brace alone, so the first field gets no comma.
    if (m_text.size() > 1)
        m_text += ',';
    m_text += quote(name);
    m_text += ':';
}

JsonLine& JsonLine::field(std::string_view fieldName, std::string_view text)
{
    name(fieldName);
    m_text += quote(text);
    return *this;
}

JsonLine& JsonLine::field(std::string_view fieldName, const std::optional<std::string>& textOrNull)
{
    name(fieldName);
    // An empty optional gives null, but an empty string gives "".
    m_text += textOrNull ? quote(*textOrNull) : std::string("null");
    return *this;
}

JsonLine& JsonLine::field(std::string_view fieldName, std::int64_t number)
{
    name(fieldName);
    m_text += std::to_string(number);
    return *this;
}

JsonLine& JsonLine::field(std::string_view fieldName, bool value)
{
    name(fieldName);
    m_text += value ? "true" : "false";
    return *this;
}

} // namespace kelvaro
