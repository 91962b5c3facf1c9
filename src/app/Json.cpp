/*
 * Builds JSON text in one string, with a single flag that tells whether the next item needs a
 * comma before it. Keys, values and opening brackets pass through Separate; a key or an opening
 * bracket then clears the flag, and a closing bracket sets it. Nesting is not tracked, so callers
 * must pair Begin with End and write one value after a key.
 */
#include "app/Json.h"

#include <cmath>
#include <cstdio>

namespace zem::app {

std::string JsonWriter::Escape(std::string_view s) {
    std::string o = "\"";
    // Unsigned, so that UTF-8 bytes from 0x80 up do not turn negative and pass for control
    // characters; they are copied unchanged.
    for (unsigned char c : s) {
        switch (c) {
            case '"':
                o += "\\\"";
                break;
            case '\\':
                o += "\\\\";
                break;
            case '\n':
                o += "\\n";
                break;
            case '\r':
                o += "\\r";
                break;
            case '\t':
                o += "\\t";
                break;
            default:
                if (c < 0x20) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    o += buf;
                } else {
                    o += static_cast<char>(c);
                }
        }
    }
    return o + "\"";
}

// In {"a":1,"b":2} only the key "b" finds the flag set.
void JsonWriter::Separate() {
    if (needComma_) out_ += ',';
    needComma_ = true;
}

JsonWriter& JsonWriter::BeginObject() {
    Separate();
    out_ += '{';
    needComma_ = false;
    return *this;
}
JsonWriter& JsonWriter::EndObject() {
    out_ += '}';
    needComma_ = true;
    return *this;
}
JsonWriter& JsonWriter::BeginArray() {
    Separate();
    out_ += '[';
    needComma_ = false;
    return *this;
}
JsonWriter& JsonWriter::EndArray() {
    out_ += ']';
    needComma_ = true;
    return *this;
}
JsonWriter& JsonWriter::Key(std::string_view k) {
    Separate();
    out_ += Escape(k) + ':';
    needComma_ = false;
    return *this;
}
JsonWriter& JsonWriter::Value(std::string_view s) {
    Separate();
    out_ += Escape(s);
    return *this;
}
JsonWriter& JsonWriter::Value(double d) {
    Separate();
    // JSON has no notation for NaN or infinity.
    if (!std::isfinite(d)) {
        out_ += "null";
        return *this;
    }
    char buf[32];
    // Keeps six significant digits: 1234.5678 is written as 1234.57.
    std::snprintf(buf, sizeof buf, "%.6g", d);
    out_ += buf;
    return *this;
}
JsonWriter& JsonWriter::Value(int i) {
    return Value(static_cast<long long>(i));
}
JsonWriter& JsonWriter::Value(long long i) {
    Separate();
    out_ += std::to_string(i);
    return *this;
}
JsonWriter& JsonWriter::Value(bool b) {
    Separate();
    out_ += b ? "true" : "false";
    return *this;
}
JsonWriter& JsonWriter::Value(Vector3 v) {
    BeginArray();
    Value(static_cast<double>(v.x)).Value(static_cast<double>(v.y)).Value(static_cast<double>(v.z));
    return EndArray();
}
JsonWriter& JsonWriter::Null() {
    Separate();
    out_ += "null";
    return *this;
}
JsonWriter& JsonWriter::Raw(std::string_view json) {
    Separate();
    out_ += json;
    return *this;
}

}  // namespace zem::app
