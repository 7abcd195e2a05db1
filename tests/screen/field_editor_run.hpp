#pragma once
// One field editor on a one-profile table, in the door's or the
// questionnaire's form, against the in-memory caller.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/door_config.hpp"
#include "data/drop_file.hpp"
#include "data/profile_table.hpp"
#include "editor_rows.hpp"
#include "editors/editor_context.hpp"
#include "screen.hpp"

namespace tavoril::test {

struct FieldEditorRun {
    explicit FieldEditorRun(EditorForm form = EditorForm::Door)
        : ctx{.con = screen.con,
              .table = table,
              .config = config,
              .dropFile = dropFile,
              .currentYear = 2026,
              .editIndex = editIndex,
              .sysopMode = false,
              .form = form,
              .visits = form == EditorForm::Questionnaire ? &visits : nullptr} {
        config.defaultBirthday = "< UNDISCLOSED >";
        config.defaultGender = "< UNDISCLOSED >";
        dropFile.callerFullName = "Jon q. Rover";
        ProfileRecord& p = table[table.append({})];
        p.alias = "ROVER";
        p.realName = std::string(Confidential);
        p.birthday = "< UNDISCLOSED >";
        p.gender = "< UNDISCLOSED >";
        p.education = "College";
        p.email = std::string(NoneGiven);
        p.webAddress = std::string(NoneGiven);
        p.occupation = "Pilot";
        p.description.fill(" ");
    }

    ProfileRecord& profile() { return table[1]; }

    // Types the keys and runs the editor; true when it returned by itself,
    // false when it waited for more than was typed.
    template <class Editor>
    bool run(Editor editor, std::string keys) {
        screen.type(std::move(keys));
        return screen.run([&] { editor(ctx); });
    }

    // Rows first, first + 1, ... as the caller reads them.
    std::vector<std::string> rows(int first, int count) const {
        std::vector<std::string> all = screen.rows();
        return {all.begin() + first, all.begin() + first + count};
    }
    // The last `count` rows of the screen.
    std::vector<std::string> bottomRows(int count) const { return rows(ScreenRows - count, count); }

    ScreenRun screen;
    ProfileTable table;
    DoorConfig config;
    DropFileInfo dropFile;
    FirstVisitFlags visits;
    int editIndex = 1;
    EditorContext ctx;
};

inline const std::string DoorHeaderTop = "Tavoril 1.0a";
inline const std::string QuestionnaireHeaderTop = "Tavoril (1.0)";
inline const std::string QuestionnaireNotice = "New-user questionnaire";
inline const std::string LongRule(76, '-');

// The texts the door's and the questionnaire's forms share.
inline const std::string AliasTitle = "           EDIT ALIAS";
inline const std::string EmailTitle = "           EDIT EMAIL ADDRESS";
inline const std::string WebTitle = "      EDIT WEB PAGE ADDRESS";
inline const std::string EducationTitle = "      EDIT EDUCATION LEVEL";
inline const std::string OccupationTitle = "         EDIT OCCUPATION";
inline const std::string EmailHaveQuestion = "Do you currently have an internet email address (Y/N)?";
inline const std::string WebHaveQuestion = "Do you currently have a web site on the Internet (Y/N)?";
inline const std::string EmailNoneRow = "You are currently not listed as having an email address.";
inline const std::string WebNoneRow = "You are currently not listed as having a web site.";
inline const std::vector<std::string> EducationQuestionRows = {
    "What is your current level of education (i.e., High School Grad; In",
    "College; Bachelor of Science Degree; Pursuing Doctorate)?"};
// The alias editor for a caller without SYSOP rights, from the current alias on.
inline const std::vector<std::string> AliasRefusalRows = {
    "Your current alias is ROVER.",
    "",
    "You may not change your alias.  If you need to do so, please ask the",
    " SYSOP to do this for you.",
    "",
    "Press <ENTER> to continue.",
};

// A yes-or-no question as the editors draw it (its text ends with " ("),
// with the answer typed after it.
inline std::vector<Piece> yesNoQuestion(const std::string& text, const std::string& answer) {
    return {{15, text}, {10, "Y"}, {15, "/"}, {10, "N"}, {15, ")?"}, {14, " " + answer}};
}

}  // namespace tavoril::test
