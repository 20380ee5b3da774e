/*
 * Cuts one stat line into views without copying the text, then converts the needed fields. The
 * parentheses are located first, because spaces inside the name would shift any split at spaces.
 * The result is all or nothing: one bad field discards the whole record.
 */
#include "platform/linux/proc_pid_stat.h"

#include <charconv>

namespace hv::platform::linux {

namespace {

template <class T>
bool parseWhole(std::string_view field, T& out) {
  if (field.empty()) return false;
  const char* first = field.data();
  const char* last = first + field.size();
  auto [end, error] = std::from_chars(first, last, out);
  // from_chars stops at the first character it cannot use, so the end check is what rejects "12x".
  // A minus sign before an unsigned field, or a value too large for T, is reported through error.
  return error == std::errc{} && end == last;
}

}  // namespace

std::optional<ProcessStatFields> parseProcessStat(std::string_view text) {
  const std::size_t open = text.find('(');
  // Searching from the back keeps a name with parentheses whole: "7 (a) (b) S ..." gives "a) (b".
  const std::size_t close = text.rfind(')');
  if (open == std::string_view::npos || close == std::string_view::npos || close < open) return std::nullopt;

  ProcessStatFields fields;
  std::string_view head = text.substr(0, open);
  while (!head.empty() && head.back() == ' ') head.remove_suffix(1);
  if (!parseWhole(head, fields.pid)) return std::nullopt;
  fields.name = text.substr(open + 1, close - open - 1);

  // After ") ": fields 3, 4, ... up to the end of the line.
  std::string_view rest = text.substr(close + 1);
  if (const std::size_t newline = rest.find('\n'); newline != std::string_view::npos) rest = rest.substr(0, newline);
  if (rest.empty() || rest.front() != ' ') return std::nullopt;
  rest.remove_prefix(1);

  std::string_view field[25];  // field[n] for n in 3...24
  int number = 3;
  while (number <= 24) {
    const std::size_t space = rest.find(' ');
    field[number] = rest.substr(0, space);
    ++number;
    if (space == std::string_view::npos) break;
    rest.remove_prefix(space + 1);
  }
  // number is one past the last field stored, so 25 means field 24 was reached, even if it ended
  // the line and the loop left by the break.
  if (number <= 24) return std::nullopt;

  if (field[3].size() != 1) return std::nullopt;
  fields.state = field[3].front();
  if (!parseWhole(field[4], fields.parentPid) || !parseWhole(field[5], fields.processGroup) ||
      !parseWhole(field[14], fields.userTicks) || !parseWhole(field[15], fields.systemTicks) ||
      !parseWhole(field[18], fields.priority) || !parseWhole(field[19], fields.nice) ||
      !parseWhole(field[20], fields.threadCount) || !parseWhole(field[22], fields.startTicks) ||
      !parseWhole(field[23], fields.virtualSizeBytes) || !parseWhole(field[24], fields.residentPages))
    return std::nullopt;
  return fields;
}

}  // namespace hv::platform::linux
