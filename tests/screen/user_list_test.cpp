// The user list: pages of 14 lines, the page pause and its keys, and the
// search by alias or real name in any case.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "door/user_list.hpp"
#include "door_run.hpp"

namespace tavoril::test {
namespace {

const std::string Title = "Tavoril 1.0a -- List Users";
const std::string More = "<--- <MORE> --->";
const std::string PauseKeys = "Press <ENTER> to continue, S to stop here, or X to abort.";
const std::string Prompt = "Which user to view (<ENTER> to abort)?";
// Joined, the texts of these pieces give Prompt, so a change to one has to be made in the other.
const std::vector<Piece> PromptPieces = {{15, "Which user to view ("}, {10, "<ENTER>"}, {15, " to abort)?"}};

std::vector<std::string> concat(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Real names shown by profiles 1, 2, ... ("" keeps one hidden).
void showRealNames(ViewerRun& v, const std::vector<std::string>& realNames) {
    // Names count from 0 and the table from 1, so realNames[0] goes to profile 1. An empty string
    // skips the assignment and leaves that profile as ViewerRun made it.
    for (std::size_t i = 0; i < realNames.size(); ++i)
        if (!realNames[i].empty()) v.run.table[static_cast<long>(i) + 1].realName = realNames[i];
}

// The pause comes as soon as 14 lines are out, even when no profile follows. Enter after ALIAS14
// therefore leads to a second page without an alias: title, rule, closing rule and prompt.
TEST(UserList, FourteenAliasesFillOnePageAndEnterGivesAPageWithOnlyThePrompt) {
    ViewerRun v(numberedAliases(14), 1);
    v.play(listUsers);
    EXPECT_EQ(v.rows(0, 18),
              concat(concat({Title, TitleRule}, numberedAliases(14)), {More, PauseKeys}));
    EXPECT_TRUE(v.screen.rowShows(2, {{3, "ALIAS1"}}));
    EXPECT_TRUE(v.screen.rowShows(15, {{3, "ALIAS14"}}));
    EXPECT_TRUE(v.screen.rowShows(16, {{4, More}}));
    EXPECT_TRUE(v.screen.rowShows(17, {{15, "Press "},
                                       {10, "<ENTER>"},
                                       colouredBlanks(15),
                                       {15, "to continue, "},
                                       {10, "S"},
                                       {15, " to stop here, or "},
                                       {10, "X"},
                                       colouredBlanks(15),
                                       {15, "to abort."}}));

    ViewerRun next(numberedAliases(14), 1);
    next.play(listUsers, "\r");
    EXPECT_EQ(next.rows(0, 5), (std::vector<std::string>{Title, TitleRule, TitleRule, Prompt, ""}));
    EXPECT_TRUE(next.screen.rowShows(2, {{4, TitleRule}}));
    EXPECT_TRUE(next.screen.rowShows(3, PromptPieces));
    EXPECT_EQ(next.screen.con.color(), 14);     // the answer is typed in yellow
}

// Seven aliases with seven real names are 14 lines, so the pause comes before ALIAS8. The eighth
// profile is there to show that it stays off the page.
TEST(UserList, SevenProfilesWithRealNamesFillOnePage) {
    ViewerRun v(numberedAliases(8), 1);
    showRealNames(v, numberedAliases(7, "Real Name "));
    v.play(listUsers);
    std::vector<std::string> expected = {Title, TitleRule};
    for (int i = 1; i <= 7; ++i) {
        expected.push_back("ALIAS" + std::to_string(i));
        expected.push_back("Real Name " + std::to_string(i));
    }
    EXPECT_EQ(v.rows(0, 18), concat(expected, {More, PauseKeys}));
    EXPECT_TRUE(v.screen.rowShows(3, {{11, "Real Name 1"}}));
    EXPECT_TRUE(v.screen.rowShows(4, {{3, "ALIAS2"}}));
}

// The line count is compared after a whole profile, so an alias and its real name stay on one
// page. Here 13 aliases leave the count below 14, profile 14 adds two lines and makes it 15, and
// then the pause comes, with ALIAS15 left for the next page.
TEST(UserList, ARealNameAfterThirteenLinesMakesAPageOfFifteen) {
    ViewerRun v(numberedAliases(15), 1);
    v.run.table[14].realName = "Shown Name";
    v.play(listUsers);
    EXPECT_EQ(v.rows(0, 19), concat(concat({Title, TitleRule}, numberedAliases(14)),
                                    {"Shown Name", More, PauseKeys}));
}

TEST(UserList, ThirteenLinesNeedNoPause) {
    ViewerRun v(numberedAliases(13), 1);
    v.play(listUsers);
    EXPECT_EQ(v.rows(0, 17), concat(concat({Title, TitleRule}, numberedAliases(13)),
                                    {TitleRule, Prompt}));
}

TEST(UserList, ThirtyAliasesPauseAfterTheFourteenthAndTheTwentyEighth) {
    const std::vector<std::string> all = numberedAliases(30);
    const std::vector<std::string> second(all.begin() + 14, all.begin() + 28);

    ViewerRun v(all, 1);
    v.play(listUsers, "\r");
    EXPECT_EQ(v.rows(0, 18), concat(concat({Title, TitleRule}, second), {More, PauseKeys}));

    ViewerRun last(all, 1);
    last.screen.type("\r");  // each page waits for its own key, so each is seen
    last.play(listUsers, "\r");
    EXPECT_EQ(last.rows(0, 6),
              (std::vector<std::string>{Title, TitleRule, "ALIAS29", "ALIAS30", TitleRule, Prompt}));
    EXPECT_EQ(last.timesDrawn("List Users"), 3);
}

TEST(UserList, OtherKeysAtThePauseDoNothing) {
    // The quiet run gets no keys and stops at the pause. Equal output from both runs shows that
    // the keys drew nothing, which a look at the final screen alone could miss.
    ViewerRun quiet(numberedAliases(20), 1);
    ViewerRun v(numberedAliases(20), 1);
    quiet.play(listUsers);
    v.play(listUsers, "q1 \bD\x1b[B\x1b[6~");
    EXPECT_EQ(v.screen.terminal.output(), quiet.screen.terminal.output());
}

TEST(UserList, XAtAPauseReturnsToTheProfileShownBefore) {
    for (const char* key : {"X", "x"}) {
        ViewerRun v(numberedAliases(20), 1);
        v.run.state.viewedIndex = 5;
        EXPECT_TRUE(v.play(listUsers, key)) << key;
        EXPECT_EQ(v.run.state.viewedIndex, 5);
        EXPECT_TRUE(v.run.state.redrawViewer);
        EXPECT_EQ(v.timesDrawn("Which user"), 0);
    }
}

TEST(UserList, SAtAPauseSkipsToTheSearchPrompt) {
    for (const char* key : {"S", "s"}) {
        ViewerRun v(numberedAliases(20), 1);
        v.play(listUsers, key);
        // The prompt is written below the pause line without clearing the page: the pause keeps
        // rows 16 and 17, rule and prompt take 18 and 19.
        EXPECT_EQ(v.rows(16, 4), (std::vector<std::string>{More, PauseKeys, TitleRule, Prompt})) << key;
        EXPECT_EQ(v.timesDrawn("ALIAS15"), 0);
    }
}

TEST(UserList, AnEmptyAnswerReturnsToTheProfileShownBefore) {
    ViewerRun v(numberedAliases(3), 1);
    v.run.state.viewedIndex = 2;
    EXPECT_TRUE(v.play(listUsers, "\r"));
    EXPECT_EQ(v.run.state.viewedIndex, 2);
    EXPECT_TRUE(v.run.state.redrawViewer);
}

struct SearchCase {
    std::string answer;
    int picked;  // 0: no match
};

TEST(UserList, SearchComparesAliasThenRealNameOfEachProfileInAnyCase) {
    // 1 keeps his real name hidden; 4's alias is 2's real name; 5's alias
    // holds an accented capital.
    const std::vector<std::string> aliases = {"ALICE", "BOB", "CAROL", "ROBERT SMITH", "\x90MILE"};
    const std::vector<std::string> realNames = {"", "Robert Smith", "Bob", "", "Emile Roux"};
    // A profile's alias and real name are both tried before the next profile, and the first hit
    // wins. "bob" is the alias of 2 and the real name of 3, so 2 is picked; "robert smith" meets
    // the real name of 2 before the alias of 4. The whole text has to match, blanks included, so
    // "bob " and "rob" find nothing. A hidden real name is compared as the text shown for it, so
    // "< confidential >" gives 1. Bytes 82 and 90 hex are the small and capital accented e of code
    // page 437.
    const std::vector<SearchCase> cases = {
        {"bob", 2},
        {"BoB", 2},
        {"carol", 3},
        {"robert smith", 2},
        {"ROBERT SMITH", 2},
        {"bob ", 0},
        {" bob", 0},
        {"< confidential >", 1},
        {"< CONFIDENTIAL >", 1},
        {"\x82mile", 5},
        {"emile roux", 5},
        {"emile", 0},
        {"rob", 0},
    };
    for (const SearchCase& c : cases) {
        ViewerRun v(aliases, 1);
        showRealNames(v, realNames);
        // No case picks profile 4, so an unchanged index can't be mistaken for a match.
        v.run.state.viewedIndex = 4;
        const bool returned = v.play(listUsers, c.answer + "\r");
        if (c.picked != 0) {
            EXPECT_TRUE(returned) << c.answer;
            EXPECT_EQ(v.run.state.viewedIndex, c.picked) << c.answer;
        } else {
            // The message waits for Enter, so the keys run out before the list has returned.
            EXPECT_FALSE(returned) << c.answer;
            EXPECT_EQ(v.run.state.viewedIndex, 4) << c.answer;
            EXPECT_EQ(v.timesDrawn("No matches found."), 1) << c.answer;
        }
    }
}

TEST(UserList, NoMatchWaitsForEnterAndListsEveryProfileAgain) {
    ViewerRun v(numberedAliases(3), 1);
    v.play(listUsers, "nobody\r");
    EXPECT_EQ(v.rows(0, 11),
              (std::vector<std::string>{Title, TitleRule, "ALIAS1", "ALIAS2", "ALIAS3", TitleRule,
                                        Prompt + " nobody", "", "No matches found.", "",
                                        "Press <ENTER> to continue."}));
    std::vector<Piece> answered = PromptPieces;
    answered.push_back({14, " nobody"});
    EXPECT_TRUE(v.screen.rowShows(6, answered));
    EXPECT_TRUE(v.screen.rowShows(8, {{2, "No matches found."}}));

    ViewerRun again(numberedAliases(3), 1);
    // First the failed search, then its message: x and cursor up are ignored there, and Enter
    // lists again. If they were kept, they would become part of the next answer and "alias2" would
    // no longer match.
    again.screen.type("nobody\r");
    EXPECT_TRUE(again.play(listUsers, "x\x1b[A\ralias2\r"));
    EXPECT_EQ(again.run.state.viewedIndex, 2);
    EXPECT_EQ(again.timesDrawn("List Users"), 2);
    EXPECT_EQ(again.rows(0, 7), (std::vector<std::string>{Title, TitleRule, "ALIAS1", "ALIAS2",
                                                          "ALIAS3", TitleRule, Prompt + " alias2"}));
}

}  // namespace
}  // namespace tavoril::test
