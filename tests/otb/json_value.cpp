#include "otb/json_value.h"

#include <cstdlib>

namespace otbtest {
namespace {

struct Parser {
  const std::string& text;
  size_t at = 0;
  std::string error;

  void SkipSpace() {
    while (at < text.size() &&
           (text[at] == ' ' || text[at] == '\n' || text[at] == '\r' || text[at] == '\t')) {
      ++at;
    }
  }
  bool Fail(const std::string& why) {
    if (error.empty()) error = why + " at byte " + std::to_string(at);
    return false;
  }
  bool Take(char c) {
    SkipSpace();
    if (at < text.size() && text[at] == c) {
      ++at;
      return true;
    }
    return false;
  }
  bool Word(const char* word) {
    const std::string w = word;
    if (text.compare(at, w.size(), w) != 0) return Fail("unknown word");
    at += w.size();
    return true;
  }
  bool String(std::string& out) {
    if (!Take('"')) return Fail("expected a string");
    const size_t start = at;
    while (at < text.size() && text[at] != '"') at += text[at] == '\\' ? 2u : 1u;
    if (at >= text.size()) return Fail("unterminated string");
    out.assign(text, start, at - start);
    ++at;
    return true;
  }
  // Nesting is limited so that a damaged file cannot exhaust the stack.
  bool Value(JsonValue& v, int depth) {
    if (depth > 64) return Fail("nested too deep");
    SkipSpace();
    if (at >= text.size()) return Fail("unexpected end");
    const char c = text[at];
    if (c == '{') {
      v.kind = JsonValue::Kind::Object;
      ++at;
      if (Take('}')) return true;
      do {
        std::pair<std::string, JsonValue> member;
        if (!String(member.first) || !Take(':') || !Value(member.second, depth + 1)) {
          return Fail("bad member");
        }
        v.members.push_back(std::move(member));
      } while (Take(','));
      return Take('}') || Fail("expected '}'");
    }
    if (c == '[') {
      v.kind = JsonValue::Kind::Array;
      ++at;
      if (Take(']')) return true;
      do {
        v.items.emplace_back();
        if (!Value(v.items.back(), depth + 1)) return false;
      } while (Take(','));
      return Take(']') || Fail("expected ']'");
    }
    if (c == '"') {
      v.kind = JsonValue::Kind::String;
      return String(v.text);
    }
    if (c == 't' || c == 'f') {
      v.kind = JsonValue::Kind::Bool;
      v.number = c == 't' ? 1 : 0;
      return Word(c == 't' ? "true" : "false");
    }
    if (c == 'n') return Word("null");
    char* end = nullptr;
    v.kind = JsonValue::Kind::Number;
    v.number = std::strtod(text.c_str() + at, &end);
    if (end == text.c_str() + at) return Fail("expected a value");
    at = static_cast<size_t>(end - text.c_str());
    return true;
  }
};

}  // namespace

const JsonValue& JsonValue::operator[](const std::string& name) const {
  static const JsonValue none;
  for (const auto& [key, value] : members) {
    if (key == name) return value;
  }
  return none;
}

bool ParseJson(const std::string& text, JsonValue& value, std::string* error) {
  Parser p{text, 0, {}};
  value = JsonValue();
  bool ok = p.Value(value, 0);
  p.SkipSpace();
  if (ok && p.at != text.size()) ok = p.Fail("text after the value");
  if (!ok && error) *error = p.error;
  return ok;
}

}  // namespace otbtest
