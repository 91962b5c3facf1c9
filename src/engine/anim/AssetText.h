// Line and token reading for the animation text assets (private to the module).
// A line is whitespace-separated tokens; '#' starts a comment; "..." quotes a token (with \" and
// \\ escapes); an unquoted '=' makes a token an attribute "key=value".
#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zem::animtext {

// Thrown inside the parsers only; the public entry points turn it into an error result.
struct ParseError : std::runtime_error {
    int line;
    ParseError(int l, const std::string& reason) : std::runtime_error(reason), line(l) {}
};

struct Token {
    std::string text;               // for an attribute, the whole "key=value" with quotes removed
    bool quoted = false;            // some part was quoted
    size_t eq = std::string::npos;  // position of the unquoted '='
    bool isAttribute() const { return eq != std::string::npos; }
    std::string key() const { return text.substr(0, eq); }
    std::string value() const { return text.substr(eq + 1); }
};

struct Line {
    int number = 0;
    std::vector<Token> tokens;
};

// Non-empty lines only. Throws ParseError on an unterminated quote or a bad escape.
std::vector<Line> SplitLines(std::string_view text);

std::optional<float> ParseFloat(std::string_view s);  // finite decimal numbers only
std::optional<int> ParseInt(std::string_view s);
std::optional<bool> ParseBool(std::string_view s);  // true/false/yes/no
bool IsIdentifier(std::string_view s);

// A line's attributes, taken one by one; whatever is left is refused.
class Attributes {
  public:
    // Tokens from `first` on must all be attributes.
    Attributes(const Line& line, size_t first);
    std::optional<std::string> Take(std::string_view key);
    std::optional<float> TakeFloat(std::string_view key);
    std::optional<bool> TakeBool(std::string_view key);
    void RejectRest() const;

  private:
    struct Entry {
        std::string key, value;
        bool quoted, used;
    };
    int line_;
    std::vector<Entry> entries_;
};

std::string Quote(std::string_view s);  // 'name' for messages

// Checks the first line is "<kind> 1"; `other` is the other asset kind, named in the message
// when a file of that kind was given instead.
void ReadHeader(const std::vector<Line>& lines, std::string_view kind, std::string_view other);

}  // namespace zem::animtext
