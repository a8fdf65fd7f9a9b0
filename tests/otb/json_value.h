#pragma once
// Just enough of JSON to read the layouts pango-view serializes: objects, arrays, strings
// (escapes kept as written, which the tests never look into), numbers, true, false, null.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace otbtest {

struct JsonValue {
  enum class Kind { Null, Bool, Number, String, Array, Object };
  Kind kind = Kind::Null;
  double number = 0;  // also 1 or 0 for a Bool
  std::string text;
  std::vector<JsonValue> items;                            // Array
  std::vector<std::pair<std::string, JsonValue>> members;  // Object, in the order written

  // The member of that name, or a shared null value.
  const JsonValue& operator[](const std::string& name) const;
  int64_t Int() const { return static_cast<int64_t>(number); }
};

bool ParseJson(const std::string& text, JsonValue& value, std::string* error);

}  // namespace otbtest
