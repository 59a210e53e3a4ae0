#pragma once

// One JSON object on one line, built field by field in the order written.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kelvaro {

class JsonLine {
public:
    JsonLine& field(std::string_view name, std::string_view text);
    JsonLine& field(std::string_view name, const char* text) { return field(name, std::string_view(text)); }
    JsonLine& field(std::string_view name, const std::string& text)
    {
        return field(name, std::string_view(text));
    }
    JsonLine& field(std::string_view name, const std::optional<std::string>& textOrNull);
    JsonLine& field(std::string_view name, std::int64_t number);
    JsonLine& field(std::string_view name, int number)
    {
        return field(name, static_cast<std::int64_t>(number));
    }
    JsonLine& field(std::string_view name, bool value);
    // The object, without a line break.
    std::string str() const { return m_text + "}"; }

    // A JSON string literal for UTF-8 text; bytes that are not UTF-8 pass through.
    static std::string quote(std::string_view text);

private:
    void name(std::string_view name);
    std::string m_text = "{";
};

} // namespace kelvaro
