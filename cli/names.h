// One table per enumeration, for parsing and printing: each value's name is written once, in
// a table of {value, name} rows, and read, printed and listed ("a, b or c") from it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace cli {

template <class Enum>
struct Named {
  Enum value;
  const char* name;
};

// The value named `word` in `table`, if any.
template <class Enum, std::size_t N>
std::optional<Enum> value_named(const Named<Enum> (&table)[N], const std::string& word) {
  for (const Named<Enum>& row : table) {
    if (word == row.name) return row.value;
  }
  return std::nullopt;
}

// The name of `value` in `table` ("" for a value it lacks).
template <class Enum, std::size_t N>
const char* name_of(const Named<Enum> (&table)[N], Enum value) {
  for (const Named<Enum>& row : table) {
    if (row.value == value) return row.name;
  }
  return "";
}

// The names in table order, as a list in words: "text, csv, json or c". `first_note` follows
// the first name (" (default)", say).
template <class Enum, std::size_t N>
std::string names_in_words(const Named<Enum> (&table)[N], const std::string& first_note = "") {
  std::string s;
  for (std::size_t i = 0; i < N; ++i) {
    if (i > 0) s += i + 1 == N ? " or " : ", ";
    s += table[i].name;
    if (i == 0) s += first_note;
  }
  return s;
}

}  // namespace cli
