// Finishing the application: the file, the closing animation, the last screen.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "state/platform.h"

namespace velm {

struct App;
struct FormTables;

// The "Does: " list of the ticked activities, e.g. "hirez.ascii/pics".
std::string ActivityList(const FormTables& forms);
// The essay again as lines of at most 70 characters, broken at spaces; a
// longer word stands alone on its line.
std::vector<std::string> EssayLines(std::string_view essay);
// The whole application file: every line ends with CR LF.
std::string ApplicationFileText(const FormTables& forms);
// "velm-" + initials + ".app", or "" when the initials would not make a
// plain file name of the current directory.
std::string FirstChoiceFileName(const FormTables& forms);

// What the help says on the final screen: where the file went, by its
// `path` as the machine names it, or that it did not, why (`reason`: the
// system's words, "" when it gave none) and what to do.
std::string FileHelp(const std::string& path, FileResult result, const std::string& reason = "");

// Never returns: every path ends the program.
[[noreturn]] void FinishApplication(App& app);

}  // namespace velm
