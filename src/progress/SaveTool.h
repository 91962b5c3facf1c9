// Support commands for save files: print one as JSON, or write one from JSON. The JSON form is
// {"float": <number>, "int": {...}, "bool": {...}, "string": {...}} with keys sorted; a map
// the record does not hold is null; a float that is not finite is "NaN", "Infinity" or
// "-Infinity".
#pragma once

#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

namespace zem {

class Game;

std::string RecordToJson(const Game& game);
// nullptr with the reason in `error` if the text is not that JSON form.
std::unique_ptr<Game> RecordFromJson(std::string_view json, std::string& error);

// 0 on success; otherwise non-zero with the reason on `err`.
int DumpSaveCommand(const std::string& file, std::ostream& out, std::ostream& err);
int WriteSaveCommand(const std::string& file, std::istream& in, std::ostream& err);

}  // namespace zem
