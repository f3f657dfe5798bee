#include "engine/JsonText.h"

namespace cp {
namespace {

using nlohmann::json;
using DomParser = nlohmann::detail::json_sax_dom_parser<json>;

// The library's tree builder, with a depth limit and an error that keeps its byte offset. The
// parser is a template over its handler, so these members hide the base's.
class LimitedDomParser : public DomParser {
 public:
  LimitedDomParser(json& root, std::size_t maxDepth) : DomParser(root, false), maxDepth_(maxDepth) {}

  bool start_object(std::size_t len) { return enter() && DomParser::start_object(len); }
  bool end_object() { return leave() && DomParser::end_object(); }
  bool start_array(std::size_t len) { return enter() && DomParser::start_array(len); }
  bool end_array() { return leave() && DomParser::end_array(); }

  template <class Exception>
  bool parse_error(std::size_t offset, const std::string& token, const Exception& ex) {
    failed_ = true;
    offset_ = offset >= token.size() ? offset - token.size() : 0;  // the offset is past the token
    what_ = ex.what();
    if (auto close = what_.find("] "); what_.rfind("[json.exception", 0) == 0 && close != std::string::npos)
      what_ = what_.substr(close + 2);
    return false;
  }

  bool tooDeep() const { return tooDeep_; }
  bool failed() const { return failed_; }
  std::size_t offset() const { return offset_; }
  const std::string& what() const { return what_; }

 private:
  bool enter() {
    if (++depth_ <= maxDepth_) return true;
    tooDeep_ = true;
    return false;
  }
  bool leave() {
    --depth_;
    return true;
  }

  std::size_t maxDepth_;
  std::size_t depth_ = 0;
  bool tooDeep_ = false;
  bool failed_ = false;
  std::size_t offset_ = 0;
  std::string what_;
};

// "at line L, column C" of a byte offset (1-based, as the library counts).
std::string placeOf(std::string_view text, std::size_t offset) {
  offset = std::min(offset, text.size());
  std::size_t line = 1, column = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      column = 1;
    } else {
      ++column;
    }
  }
  return "at line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

bool parseJsonText(std::string_view text, json& out, std::string& error, std::size_t maxDepth) {
  out = nullptr;
  LimitedDomParser handler(out, maxDepth);
  bool ok = false;
  try {
    ok = json::sax_parse(text, &handler);
  } catch (const json::exception& e) {  // the few the tree builder still throws (sizes)
    out = nullptr;
    error = e.what();
    return false;
  }
  if (ok && !handler.failed() && !handler.tooDeep()) return true;
  // The offset of a stop in a start_* callback is not passed on; the depth error names none.
  if (handler.tooDeep()) error = "nested deeper than " + std::to_string(maxDepth) + " levels";
  else if (handler.what().rfind("parse error at ", 0) == 0) error = handler.what();
  else error = placeOf(text, handler.offset()) + ": " + handler.what();
  out = nullptr;
  return false;
}

}  // namespace cp
