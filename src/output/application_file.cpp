#include "output/application_file.h"

#include <array>

#include "data/submission_address.h"
#include "output/closing_sequence.h"
#include "state/app.h"

namespace velm {

namespace {

constexpr std::size_t kEssayLineLimit = 70;
// Text boxes and check boxes of the form script, by number.
constexpr int kAliasBox = 1;
constexpr int kInitialsBox = 2;
constexpr int kRealNameBox = 3;
constexpr int kAgeBox = 4;
constexpr int kGenderBox = 5;
constexpr int kCountryBox = 6;
constexpr int kArtPerMonthBox = 7;
constexpr int kCurrentGroupsBox = 8;
constexpr int kPreviousGroupsBox = 9;
constexpr int kFavoriteArtistBox = 10;
constexpr int kFavoriteGroupBox = 11;
constexpr int kBoardNameBox = 12;
constexpr int kBoardNumberBox = 13;
constexpr int kBoardCountryBox = 14;
constexpr int kBoardDistrosBox = 15;
constexpr int kEssayBox = 16;
constexpr int kFirstMediaCheck = 1;  // hirez, ansi, ascii
constexpr int kFirstKindCheck = 4;   // logos, pics, menus
constexpr int kBoardCheck = 7;
constexpr std::string_view kGenderDefault = "(yes please!)";
constexpr char kFallbackName[] = "velmire.app";

// v(box n): the single-line text without its trailing blanks.
std::string_view Value(const FormTables& forms, int n) {
    if (n < 1 || n >= static_cast<int>(forms.textBoxes.size())) return {};
    return forms.textBoxes[static_cast<std::size_t>(n)].text.trimmed();
}

bool Ticked(const FormTables& forms, int n) {
    return n >= 1 && n < static_cast<int>(forms.checks.size()) &&
           forms.checks[static_cast<std::size_t>(n)].value != 0;
}

// Letters, digits, "-" and "_" only: the initials then keep the name a plain
// entry of the current directory, whatever a paste brought in.
bool IsFileNameSafe(std::string_view initials) {
    for (const char c : initials) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        const bool digit = c >= '0' && c <= '9';
        if (!letter && !digit && c != '-' && c != '_') return false;
    }
    return true;
}

// The answers are not lost with the file: the terminal gets them whole.
[[noreturn]] void FailWith(App& app, std::string_view message, std::string_view contents) {
    app.platform.printText(message, true);
    app.platform.printUnsavedFile(contents);
    EndProgram(1);
}

}  // namespace

std::string FileHelp(const std::string& path, FileResult result, const std::string& reason) {
    std::string why;
    switch (result) {
        case FileResult::Ok: return "saved " + path;
        case FileResult::BadName: why = " is a directory or a name the system refuses"; break;
        case FileResult::OpenFailed: why = " could not be opened for writing"; break;
        case FileResult::WriteFailed: why = " could not be written in full"; break;
    }
    if (!reason.empty()) why += " (" + reason + ")";
    return "not saved: " + path + why + "; the answers went to standard output: mend that and start again";
}

std::string ActivityList(const FormTables& forms) {
    static constexpr std::array<std::string_view, 3> kMedia = {"hirez.", "ansi.", "ascii."};
    static constexpr std::array<std::string_view, 3> kKinds = {"logos.", "pics.", "menus."};
    std::string list;
    for (int i = 0; i < 3; ++i)
        if (Ticked(forms, kFirstMediaCheck + i)) list += kMedia[static_cast<std::size_t>(i)];
    if (list.empty()) {
        list = "unspecified/";
    } else {
        list.back() = '/';
    }
    for (int i = 0; i < 3; ++i)
        if (Ticked(forms, kFirstKindCheck + i)) list += kKinds[static_cast<std::size_t>(i)];
    if (list.back() == '/') {
        list += "unspecified";
    } else {
        list.pop_back();
    }
    return list;
}

std::vector<std::string> EssayLines(std::string_view essay) {
    std::vector<std::string> lines;
    std::string_view remaining = essay;
    std::string line;
    do {
        // Every space ends a word, so a run of spaces brings empty words.
        const std::size_t space = remaining.find(' ');
        const std::string_view word = remaining.substr(0, space);
        remaining = space == std::string_view::npos ? std::string_view{} : remaining.substr(space + 1);
        if (word.size() + line.size() + 1 > kEssayLineLimit) {
            lines.push_back(line);
            line = word;
        } else {
            line += ' ';
            line += word;
        }
    } while (!remaining.empty());
    lines.push_back(line);
    return lines;
}

std::string ApplicationFileText(const FormTables& forms) {
    std::string text;
    const auto line = [&text](std::string_view label, std::string_view value = {}) {
        text.append(label).append(value).append("\r\n");
    };
    line("Alias: ", Value(forms, kAliasBox));
    line("Initials: ", Value(forms, kInitialsBox));
    line("Real name: ", Value(forms, kRealNameBox));
    line("Age: ", Value(forms, kAgeBox));
    const std::string_view gender = Value(forms, kGenderBox);
    line("Gender(s): ", gender.empty() || gender == kGenderDefault ? "unspecified" : gender);
    line("Country: ", Value(forms, kCountryBox));
    line("Does: ", ActivityList(forms));
    line("Pieces of art/month: ", Value(forms, kArtPerMonthBox));
    line("Current groups: ", Value(forms, kCurrentGroupsBox));
    line("Previous groups: ", Value(forms, kPreviousGroupsBox));
    line("Favorite artist: ", Value(forms, kFavoriteArtistBox));
    line("Favorite group: ", Value(forms, kFavoriteGroupBox));
    if (Ticked(forms, kBoardCheck)) {
        line("Runs a board:");
        line(" -name: ", Value(forms, kBoardNameBox));
        line(" -number: ", Value(forms, kBoardNumberBox));
        line(" -country: ", Value(forms, kBoardCountryBox));
        line(" -distros: ", Value(forms, kBoardDistrosBox));
    }
    line("Reason(s) for joining:");
    const bool hasEssay = kEssayBox < static_cast<int>(forms.longTexts.size());
    for (const std::string& essayLine : EssayLines(hasEssay ? forms.longTexts[kEssayBox] : std::string()))
        line(essayLine);
    line("");
    line("generated by velmapp.exe/tarnwick (09/98)");
    return text;
}

std::string FirstChoiceFileName(const FormTables& forms) {
    const std::string_view initials = Value(forms, kInitialsBox);
    if (!IsFileNameSafe(initials)) return {};
    return "velm-" + std::string(initials) + ".app";
}

void FinishApplication(App& app) {
    // The file first: closing, killing or powering off during the animation
    // or the wait after it then loses nothing. What happened is told at the end.
    const std::string contents = ApplicationFileText(app.forms);
    std::string name = FirstChoiceFileName(app.forms);
    FileResult result = name.empty() ? FileResult::BadName : app.platform.writeFile(name, contents);
    if (result == FileResult::BadName) {
        name = kFallbackName;
        result = app.platform.writeFile(name, contents);
    }
    if (result == FileResult::Ok) app.platform.endJournal();

    PlayClosingAnimation(app);
    app.platform.setTextMode();
    ShowHelp(app, FileHelp(app.platform.filePath(name), result,
                           result == FileResult::Ok ? "" : app.platform.fileProblem()));
    // Nothing was left on the disk in either case, so nothing is claimed.
    if (result == FileResult::WriteFailed) FailWith(app, "velmire.appgen: error.writing.file", contents);
    if (result != FileResult::Ok) FailWith(app, "velmire.appgen: error.opening.file", contents);

    ShowClosingTextScreen(app.store, app.platform);
    app.platform.printText("velmire.appgen: zip.up.//" + name + "//.and.at.least.2.pieces.of.art..", true);
    app.platform.printText(std::string(16, ' ') + "..and.send.to.//" + kSubmissionAddress + "//...", true);
    EndProgram(0);
}

}  // namespace velm
