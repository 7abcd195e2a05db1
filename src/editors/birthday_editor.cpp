// The birthday: month, day and year asked as numbers, each checked on its
// own, then stored as display text such as "May 5, 1971".

#include "editors/birthday_editor.hpp"

#include <array>
#include <string>
#include <string_view>

#include "editors/editor_elements.hpp"
#include "terminal/answers.hpp"
#include "terminal/coloured_text.hpp"
#include "text/numbers.hpp"

namespace tavoril {

namespace {

constexpr std::string_view BirthdayTitle = "        EDIT DATE OF BIRTH";

struct Month {
    std::string_view name;
    float lastDay;  // February always allows the 29th: the year is asked last
};

constexpr std::array<Month, 12> Months{{
    {"January", 31},
    {"February", 29},
    {"March", 31},
    {"April", 30},
    {"May", 31},
    {"June", 30},
    {"July", 31},
    {"August", 31},
    {"September", 30},
    {"October", 31},
    {"November", 30},
    {"December", 31},
}};

float askNumber(Console& con, std::string_view question) {
    con.newLine();
    printColoured(con, {{color::White, question}});
    return readNumberAnswer(con, " ");
}

// Only the whole numbers 1 to 12 name a month.
const Month& askMonth(Console& con) {
    for (;;) {
        const float month = askNumber(con, "In what month were you born (1 = January, 2 = February, etc.)? ");
        if (isWholeNumber(month) && month >= 1 && month <= 12) {
            return Months[static_cast<std::size_t>(month) - 1];
        }
    }
}

float askDay(Console& con, const Month& month) {
    for (;;) {
        const float day = askNumber(con, "On what day of the month were you born?");
        if (isWholeNumber(day) && day >= 1 && day <= month.lastDay) return day;
    }
}

// Two digits mean the 1900s; nobody younger than five calls a BBS.
float askYear(Console& con, float currentYear) {
    for (;;) {
        float year = askNumber(con, "In what YEAR were you born?");
        if (!isWholeNumber(year)) continue;
        if (year < 100) year += 1900;
        // The refusals are in the colour of the typed answer.
        if (year < 1900) {
            printColoured(con, {{color::Yellow, "Please type the full year (19XX)."}, LineEnd});
        } else if (year > currentYear - 5) {
            printColoured(con, {{color::Yellow, "I don't think you're old enough to use this BBS!"},
                                LineEnd});
        } else {
            return year;
        }
    }
}

std::string askBirthdayText(EditorContext& ctx) {
    const Month& month = askMonth(ctx.con);
    const float day = askDay(ctx.con, month);
    const float year = askYear(ctx.con, ctx.currentYear);
    return std::string(month.name) + numberToText(day) + "," + numberToText(year);
}

Answer confirmBirthday(Console& con, std::string_view birthday) {
    return confirmChoice(con, [&] {
        con.newLine();
        printLabelled(con, "You were born on ", birthday, ".");
    });
}

// The door shows the stored birthday first; true when the caller keeps it.
bool keepsStoredBirthday(EditorContext& ctx) {
    Console& con = ctx.con;
    return confirmChoice(con, [&] {
        showEditorHeading(ctx, BirthdayTitle);
        printLabelled(con, "Your birthday is currently listed as ", ctx.profile().birthday, ".");
    }) == Answer::Yes;
}

}  // namespace

void editBirthday(EditorContext& ctx) {
    if (ctx.questionnaire()) {
        // A new caller has no birthday worth showing: straight to the month.
        showEditorHeading(ctx, BirthdayTitle, HeadingEnd::NoEmptyLine);
    } else if (keepsStoredBirthday(ctx)) {
        return;
    }
    for (;;) {
        const std::string birthday = askBirthdayText(ctx);
        if (confirmBirthday(ctx.con, birthday) == Answer::Yes) {
            ctx.profile().birthday = birthday;
            return;
        }
    }
}

}  // namespace tavoril
