// A small JSON writer for state dumps.
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Math.h"

namespace zem::app {

// Collects JSON text piece by piece; the writing calls return the writer itself, so a key and its
// value can be chained.
class JsonWriter {
  public:
    JsonWriter& BeginObject();
    JsonWriter& EndObject();
    JsonWriter& BeginArray();
    JsonWriter& EndArray();
    JsonWriter& Key(std::string_view k);
    JsonWriter& Value(std::string_view s);
    // Without this overload a string literal would go to Value(bool), since a pointer converts to
    // bool before it converts to string_view.
    JsonWriter& Value(const char* s) { return Value(std::string_view(s)); }
    JsonWriter& Value(double d);
    JsonWriter& Value(int i);
    JsonWriter& Value(long long i);
    JsonWriter& Value(bool b);
    JsonWriter& Value(Vector3 v);
    JsonWriter& Null();
    // Inserts text that is already JSON.
    JsonWriter& Raw(std::string_view json);
    const std::string& str() const { return out_; }

    static std::string Escape(std::string_view s);

  private:
    void Separate();
    std::string out_;
    bool needComma_ = false;
};

}  // namespace zem::app
