/*
 * Turns CSV text into rows of trimmed fields and makes field text fit for messages. The header has
 * to be read first, because it settles the separator that the later rows are split with. Both
 * kinds of reading take their lines from next_line, which keeps the line count and the error text,
 * and both skip blank lines. A quoted field cannot run over a line break, as lines are cut before
 * quotes are looked at.
 */
#include "tools/common/csv_reader.h"

#include <cctype>
#include <cstdio>

namespace orva_tools {
namespace {

std::string trim(const std::string& s) {
  size_t b = 0, e = s.size();
  while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
  return s.substr(b, e - b);
}

bool blank(const std::string& s) {
  for (char c : s)
    if (!std::isspace(static_cast<unsigned char>(c))) return false;
  return true;
}

// A line with n separators outside quotes gives n + 1 fields, so "a,b," ends with an empty third
// one.
void split_fields(const std::string& line, char sep, std::vector<std::string>* fields) {
  fields->clear();
  std::string field;
  bool quoted = false;
  for (size_t i = 0; i < line.size(); ++i) {
    const char c = line[i];
    if (quoted) {
      if (c == '"' && i + 1 < line.size() && line[i + 1] == '"') {
        field += '"';
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field += c;
      }
    } else if (c == '"' && blank(field)) {
      field.clear();
      quoted = true;
    } else if (c == sep) {
      fields->push_back(trim(field));
      field.clear();
    } else {
      field += c;
    }
  }
  fields->push_back(trim(field));
}

}  // namespace

bool CsvReader::next_line(std::string* text) {
  text->clear();
  std::streambuf* buffer = in_.rdbuf();
  if (!buffer) return false;
  for (;;) {
    const int c = buffer->sbumpc();
    if (c == std::char_traits<char>::eof()) {
      if (in_.bad()) error_ = "cannot be read";
      // A last line without a line break still counts as a line; only an empty rest is the end.
      if (text->empty()) return false;
      break;
    }
    if (c == '\n') break;
    // Tested before the append, so a line of exactly the limit passes. The line is counted first
    // so that line() names the one at fault.
    if (text->size() == kMaxCsvLine) {
      ++line_;
      error_ = "the line is longer than " + std::to_string(kMaxCsvLine >> 20) + " MiB";
      return false;
    }
    text->push_back(static_cast<char>(c));
  }
  ++line_;
  if (!text->empty() && text->back() == '\r') text->pop_back();
  return true;
}

bool CsvReader::read_fields(std::vector<std::string>* fields) {
  std::string text;
  while (next_line(&text)) {
    if (blank(text)) continue;
    split_fields(text, separator_, fields);
    return true;
  }
  return false;
}

bool CsvReader::read_header(std::vector<std::string>* fields) {
  std::string text;
  while (next_line(&text)) {
    if (line_ == 1 && text.compare(0, 3, "\xEF\xBB\xBF") == 0) text.erase(0, 3);
    if (blank(text)) continue;
    // A comma wins wherever it stands: "a;b,c" splits into "a;b" and "c".
    separator_ = text.find(',') != std::string::npos   ? ','
                 : text.find(';') != std::string::npos ? ';'
                                                       : '\t';
    split_fields(text, separator_, fields);
    return true;
  }
  return false;
}

bool CsvReader::read_row(std::vector<std::string>* fields) { return read_fields(fields); }

std::string shown(const std::string& field, char mark) {
  constexpr size_t kShown = 60;  // characters: UTF-8 sequences are kept whole
  std::string out;
  size_t characters = 0, i = 0;
  for (; i < field.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(field[i]);
    const bool continuation = (c & 0xC0) == 0x80;
    // Only bytes that start a character count, so the loop stops at the start of the 61st and the
    // 60th keeps all its bytes.
    if (!continuation && characters++ == kShown) break;
    if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\\' || (mark && c == static_cast<unsigned char>(mark))) {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c == 0x7f) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    } else {
      out += static_cast<char>(c);
    }
  }
  // Bytes are left over only when the loop stopped early; a field of exactly 60 characters gets no
  // dots.
  if (i < field.size()) out += "...";
  return out;
}

std::string quoted(const std::string& field, char mark) { return mark + shown(field, mark) + mark; }

}  // namespace orva_tools
