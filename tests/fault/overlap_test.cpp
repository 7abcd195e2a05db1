// Several nodes on one data folder at once, as a busy board has them: door
// against door, a questionnaire against a door, the SYSOP deleting a
// profile while another caller is in, many new callers at the same moment,
// and nodes working through visits with random think times. The visits'
// steps are taken in a random order across the nodes, so their loads and
// saves overlap every way. Then two changes of one profile, both loaded
// before either saves and saved in each order: a rename against an edit
// and against a deletion, two fields from two nodes, twins, an import
// against a visit; and a save whose terminal is never read. Afterwards the
// database holds every confirmed change and every new profile, none lost
// and none twice, in a whole file.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <deque>
#include <filesystem>
#include <csignal>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <thread>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "scripted_visits.hpp"

namespace tavoril::test {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

const std::string SysopPassword = "QZMB";  // configFor's
const std::string Occupation = "Do you wish to change this information";

// The profiles the file must end with, by alias.
using Expected = std::map<std::string, Profile>;

// One step of a visit; false when the screen never showed what it should.
using Action = std::function<bool(PtySession&)>;

Action keys(const std::string& sent, const std::string& shows) {
    return [=](PtySession& s) {
        s.send(sent);
        return s.waitForText(shows);
    };
}

struct Visit {
    std::string program;
    std::string tail;
    std::vector<Action> actions;  // the program ends after the last one
    std::function<void(Expected&)> effect;
};

Visit newCaller(const std::string& alias) {
    return {"tavoril", alias, {keys("", "View Profiles"), keys("X", "Returning to the BBS")},
            [=](Expected& e) { e[alias] = Profile{.alias = alias}; }};
}

Visit browse(const std::string& alias) {
    return {"tavoril", alias,
            {keys("", "View Profiles"), keys("]", "User:"), keys("X", "Returning to the BBS")},
            [](Expected&) {}};
}

// The caller sets his own occupation, confirms it and leaves.
Visit newOccupation(const std::string& alias, const std::string& job) {
    return {"tavoril", alias,
            {keys("", "View Profiles"), keys("\r", "Which option"), keys("8", Occupation),
             keys("Y\r", "What is your current occupation?"), keys(job + "\r", "Is this correct?"),
             keys("Y\r", "[8] Occupation: " + job), keys("\x1b", "View Profiles"),
             keys("X", "Returning to the BBS")},
            [=](Expected& e) { e[alias].occupation = job; }};
}

// The viewer scrolls on to the next profile. Two profiles of one alias
// show other cards, unless they are equal twins.
bool scrollOn(PtySession& s) {
    const std::string before = s.screenText();
    s.send("]");
    return s.waitUntil([&] { return s.screenText() != before && s.rowWith("Delete: D") >= 0; });
}

// The SYSOP scrolls forward to the first profile with the alias.
Action seek(const std::string& alias) {
    return [=](PtySession& s) {
        for (int i = 0; i <= 101; ++i) {
            if (s.row(2) == "User: " + alias) return true;
            if (!scrollOn(s)) return false;
        }
        return false;
    };
}

// From the last profile, where a SYSOP's visit opens, to the first.
const Action toTheFirst = scrollOn;

// The steps of a SYSOP's visit, each on the first profile with the alias
// from where he stands.
using Steps = std::vector<Action>;

// Deletes it.
Steps deletes(const std::string& alias) {
    return {seek(alias), keys("D", "ABSOLUTELY SURE"), keys("Y\r", "View Profiles")};
}

// Gives it another alias.
Steps renames(const std::string& alias, const std::string& newAlias) {
    return {seek(alias), keys("\r", "Which option"), keys("1", "What should the new alias be"),
            keys(newAlias + "\r", "the new alias " + newAlias), keys("y\r", "[1] User: " + newAlias),
            keys("\x1b", "View Profiles")};
}

// Sets its e-mail address.
Steps setsEmail(const std::string& alias, const std::string& address) {
    return {seek(alias), keys("\r", "Which option"), keys("3", "Do you wish to change this information"),
            keys("Y\r", "Do you currently have an internet email address"),
            keys("Y\r", "What should the new email address be?"), keys(address + "\r", "as your email address."),
            keys("Y\r", "[3] Email Address: " + address), keys("\x1b", "View Profiles")};
}

Steps setsOccupation(const std::string& alias, const std::string& job) {
    return {seek(alias), keys("\r", "Which option"), keys("8", Occupation),
            keys("Y\r", "What is your current occupation?"), keys(job + "\r", "Is this correct?"),
            keys("Y\r", "[8] Occupation: " + job), keys("\x1b", "View Profiles")};
}

Steps setsGender(const std::string& alias, const std::string& answer, const std::string& gender) {
    return {seek(alias), keys("\r", "Which option"), keys("6", "NDISCLOSED?"), keys(answer + "\r", "correct"),
            keys("Y\r", "[6] Gender: " + gender), keys("\x1b", "View Profiles")};
}

Steps setsRealName(const std::string& alias, const std::string& name) {
    return {seek(alias), keys("\r", "Which option"), keys("2", "real name to be displayed"),
            keys("Y\r", "What should the new name be?"), keys(name + "\r", "the new name"),
            keys("Y\r", "[2] Real Name: " + name), keys("\x1b", "View Profiles")};
}

// One SYSOP visit doing each thing in turn, then leaving.
Visit sysop(const std::vector<Steps>& work) {
    Visit visit{"tavoril", SysopPassword, {keys("", "Delete: D")}, [](Expected&) {}};
    for (const Steps& steps : work) visit.actions.insert(visit.actions.end(), steps.begin(), steps.end());
    visit.actions.push_back(keys("X", "Returning to the BBS"));
    return visit;
}

Visit sysopDeletes(const std::string& alias) {
    Visit visit = sysop({deletes(alias)});
    visit.effect = [=](Expected& e) { e.erase(alias); };
    return visit;
}

Visit sysopRenames(const std::string& alias, const std::string& newAlias) { return sysop({renames(alias, newAlias)}); }

Visit sysopSetsEmail(const std::string& alias, const std::string& address) {
    return sysop({setsEmail(alias, address)});
}

// The questionnaire saves before its last pause, so its last step is the
// review's end and the Enter after it: a test that orders the saves
// orders the questionnaire's with its last step, as a door's.
Visit joins(const std::string& alias) {
    Visit visit{"tavjoin", alias, {}, [=](Expected& e) { e[alias] = answeredQuestionnaire(alias); }};
    const std::vector<Step> steps = questionnaire().steps;
    for (std::size_t i = 0; i + 1 < steps.size(); ++i) visit.actions.push_back(keys(steps[i].keys, steps[i].shows));
    const Action save = keys(steps.back().keys, steps.back().shows);
    visit.actions.push_back([save](PtySession& s) {
        if (!save(s)) return false;
        s.send("\r");
        return true;
    });
    return visit;
}

Expected expectedOf(const std::vector<Profile>& profiles) {
    Expected e;
    for (const Profile& p : profiles) e[p.alias] = p;
    return e;
}

// Nodes, each working through its own visits one after the other. Every
// step goes to a node picked at random, after a random think time.
class Board {
public:
    Board(const std::vector<Profile>& stored, Figures& figures)
        : data_(stored), expected_(expectedOf(stored)), figures_(figures) {}

    void addNode(std::vector<Visit> visits) { nodes_.push_back(Node{{visits.begin(), visits.end()}, nullptr, 0}); }

    // False with a failure added when a visit went wrong.
    bool run(FaultRandom& random, std::chrono::microseconds longestThought) {
        for (;;) {
            std::vector<Node*> busy;
            for (Node& node : nodes_)
                if (!node.visits.empty()) busy.push_back(&node);
            if (busy.empty()) return true;
            Node& node = *busy[static_cast<size_t>(random.between(0, static_cast<int>(busy.size()) - 1))];
            if (!step(node)) return false;
            std::this_thread::sleep_for(random.delayUpTo(longestThought));
        }
    }

    // Every node's first step, which loads the file, in a random order;
    // then the other steps, each on a node picked at random: the saves
    // come in an order of chance, all after every load.
    bool runLoadingFirst(FaultRandom& random, std::chrono::microseconds longestThought) {
        std::vector<std::size_t> order(nodes_.size());
        for (std::size_t n = 0; n < order.size(); ++n) order[n] = n;
        std::shuffle(order.begin(), order.end(), random.engine());
        for (const std::size_t n : order) {
            if (!step(nodes_[n])) return false;
        }
        return run(random, longestThought);
    }

    // The nodes, in the order their visits saved.
    const std::vector<std::size_t>& saveOrder() const { return saved_; }

    // Every node's visit up to its last step, so that each has loaded the
    // file; then the last steps, in `order`: the saves come in that order.
    bool runSavingInOrder(const std::vector<std::size_t>& order) {
        for (Node& node : nodes_) {
            do {
                if (!step(node)) return false;
            } while (node.next + 1 < node.visits.front().actions.size());
        }
        return std::all_of(order.begin(), order.end(), [&](std::size_t n) { return step(nodes_[n]); });
    }

    const DoorFolder& folder() const { return data_; }

    // What the file must end with, in place of the visits' effects.
    void expect(const std::vector<Profile>& profiles) { result_ = profiles; }

    // Counts what the file lost or doubled against every confirmed change.
    void check() {
        const std::string file = data_.database();
        const auto profiles = profilesIn(file);
        if (!profiles) {
            ++figures_["files_lost"];
            ADD_FAILURE() << "TAVUSERS.DAT is not whole (" << file.size() << " bytes)";
            return;
        }
        std::vector<std::string> want;
        for (const auto& [alias, profile] : expected_) want.push_back(profile.lines());
        if (result_) want.clear();
        for (const Profile& profile : result_.value_or(std::vector<Profile>{})) want.push_back(profile.lines());
        std::vector<std::string> have = *profiles;
        std::sort(want.begin(), want.end());
        std::sort(have.begin(), have.end());
        std::vector<std::string> missing;
        std::vector<std::string> extra;
        std::set_difference(want.begin(), want.end(), have.begin(), have.end(), std::back_inserter(missing));
        std::set_difference(have.begin(), have.end(), want.begin(), want.end(), std::back_inserter(extra));
        figures_["profiles_expected"] += static_cast<long>(want.size());
        figures_["profiles_lost_or_unchanged"] += static_cast<long>(missing.size());
        figures_["profiles_extra_or_twice"] += static_cast<long>(extra.size());
        for (const std::string& p : missing) ADD_FAILURE() << "missing:\n" << p.substr(0, p.find('\r'));
        for (const std::string& p : extra) ADD_FAILURE() << "not expected:\n" << p.substr(0, p.find('\r'));
        EXPECT_EQ(strayFiles(data_.path()), std::vector<std::string>{});
    }

private:
    struct Node {
        std::deque<Visit> visits;
        std::unique_ptr<PtySession> session;
        size_t next = 0;
    };

    bool step(Node& node) {
        Visit& visit = node.visits.front();
        if (!node.session) {
            node.session = std::make_unique<PtySession>(visit.program, std::vector<std::string>{visit.tail},
                                                        data_.path());
            node.next = 0;
        }
        PtySession& session = *node.session;
        if (!visit.actions[node.next++](session)) {
            ADD_FAILURE() << visit.program << " " << visit.tail << ", step " << node.next << ":\n"
                          << session.screenText();
            return false;
        }
        if (node.next < visit.actions.size()) return true;
        const std::optional<int> status = session.waitExit();
        if (status != 0) {
            ADD_FAILURE() << visit.program << " " << visit.tail << " ended with "
                          << (status ? std::to_string(*status) : "nothing") << ":\n" << session.screenText();
            return false;
        }
        visit.effect(expected_);
        saved_.push_back(static_cast<std::size_t>(&node - nodes_.data()));
        ++figures_["runs"];
        // A save while another node is in: the overlap under test.
        if (std::any_of(nodes_.begin(), nodes_.end(), [&](const Node& n) { return &n != &node && n.session; })) {
            ++figures_["faults"];
        }
        node.session.reset();
        node.visits.pop_front();
        return true;
    }

    DoorFolder data_;
    Expected expected_;
    std::optional<std::vector<Profile>> result_;
    Figures& figures_;
    std::vector<Node> nodes_;
    std::vector<std::size_t> saved_;
};

Figures overlapFigures(const std::string& test) {
    return {test, {"runs", "faults", "files_lost", "profiles_expected", "profiles_lost_or_unchanged",
                   "profiles_extra_or_twice"}};
}

std::string numbered(const std::string& stem, int n) { return stem + std::to_string(n); }

// Rounds of one overlap pattern, each on a fresh board: `nodes` puts the
// round's visits on it, they run with thoughts of up to `longestThought`,
// and the file must then hold every confirmed change.
void overlapRounds(const std::string& test, int rounds, int stored, std::chrono::microseconds longestThought,
                   const std::function<void(Board&, FaultRandom&, int round)>& nodes) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures = overlapFigures(test);
    for (int round = 0, all = scaledRuns(rounds); round < all; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        Board board(numberedProfiles(stored), figures);
        nodes(board, random, round);
        ASSERT_TRUE(board.run(random, longestThought));
        board.check();
    }
}

TEST(Overlap, DoorAgainstDoor) {
    overlapRounds("overlap_door_door", 15, 6, 2ms, [](Board& board, FaultRandom& random, int round) {
        // One caller changes his occupation and leaves; the other only looks
        // around, or changes his own, and leaves before or after him.
        board.addNode({newOccupation("USER1", "Sailor " + std::to_string(round))});
        board.addNode({random.between(0, 1) == 0 ? browse("USER2") : newOccupation("USER2", "Welder")});
        board.addNode({newCaller(numbered("NEW", round))});
    });
}

TEST(Overlap, QuestionnaireAgainstDoor) {
    overlapRounds("overlap_questionnaire_door", 10, 6, 2ms, [](Board& board, FaultRandom&, int) {
        board.addNode({joins("JOINER")});
        board.addNode({newOccupation("USER3", "Baker"), newCaller("NEWBIE"), browse("USER4")});
    });
}

TEST(Overlap, ADeletionAgainstAnOpenVisit) {
    overlapRounds("overlap_deletion", 15, 8, 1ms, [](Board& board, FaultRandom&, int) {
        board.addNode({sysopDeletes("USER5")});
        board.addNode({browse("USER6")});
        board.addNode({newOccupation("USER7", "Tinker")});
        board.addNode({newCaller("NEWBIE")});
    });
}

TEST(Overlap, ManyNewCallersAtOnce) {
    overlapRounds("overlap_many_new", 2, 10, 0us, [](Board& board, FaultRandom&, int) {
        for (int n = 1; n <= 20; ++n) board.addNode({newCaller(numbered("NEW", n))});
        for (int n = 1; n <= 5; ++n) board.addNode({joins(numbered("JOIN", n))});
    });
}

// Three nodes, each with a day's visits: new callers, questionnaires, own
// occupations changed, callers looking around and the SYSOP deleting. Each
// stored caller is served by one node only, so what his profile ends with
// is his last visit's change whatever the others did meanwhile.
TEST(Overlap, SeveralNodesWithRandomThinkTimes) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures = overlapFigures("overlap_nodes");
    constexpr int Nodes = 3;
    const int visitsPerNode = scaledRuns(30);
    Board board(numberedProfiles(9), figures);
    int made = 0;
    for (int node = 0; node < Nodes; ++node) {
        std::vector<Visit> visits;
        for (int v = 0; v < visitsPerNode; ++v) {
            const std::string own = numbered("USER", 1 + node + Nodes * random.between(0, 1));
            // Room is left in the table for all of them.
            const int kind = made < 60 ? random.between(0, 5) : random.between(2, 5);
            switch (kind) {
            case 0: visits.push_back(newCaller(numbered("NEW", ++made))); break;
            case 1: visits.push_back(joins(numbered("JOIN", ++made))); break;
            case 2: case 3: visits.push_back(newOccupation(own, numbered("Job ", v))); break;
            default: visits.push_back(browse(own)); break;
            }
        }
        // The third of each node's stored callers leaves the board.
        visits.insert(visits.begin() + random.between(0, visitsPerNode), sysopDeletes(numbered("USER", 7 + node)));
        board.addNode(std::move(visits));
    }
    ASSERT_TRUE(board.run(random, 20ms));
    board.check();
}

// Visits that all load the file before any saves, and what the file must
// then hold after the saves came in a given order (the visits' indexes).
struct Pattern {
    std::vector<Profile> stored;
    std::vector<Visit> visits;
    std::function<std::vector<Profile>(const std::vector<std::size_t>& saveOrder)> result;
    bool named = true;  // TAVUSERS.IDS names the stored profiles
};

// A node for each of the pattern's visits.
void addVisits(Board& board, const Pattern& pattern) {
    if (!pattern.named) board.folder().forgetIdentities();
    for (const Visit& visit : pattern.visits) board.addNode({visit});
}

void inOrders(const std::string& test, const Pattern& pattern, const std::vector<std::vector<std::size_t>>& orders) {
    Figures figures = overlapFigures(test);
    for (int round = 0, all = scaledRuns(1); round < all; ++round) {
        for (const std::vector<std::size_t>& order : orders) {
            std::string trace = "saved in the order";
            for (const std::size_t n : order) trace.append(" ").append(std::to_string(n));
            SCOPED_TRACE(trace);
            Board board(pattern.stored, figures);
            addVisits(board, pattern);
            board.expect(pattern.result(order));
            ASSERT_TRUE(board.runSavingInOrder(order));
            board.check();
        }
    }
}

void inBothOrders(const std::string& test, const Pattern& pattern) { inOrders(test, pattern, {{0, 1}, {1, 0}}); }

// Two visits that both load the file before either saves, saved in each
// order; `result` says what the file must then hold.
using Result = std::function<std::vector<Profile>(bool firstSavesFirst)>;

void inBothOrders(const std::string& test, const std::vector<Profile>& stored, const Visit& first,
                  const Visit& second, const Result& result) {
    inBothOrders(test, {stored, {first, second}, [=](const std::vector<std::size_t>& order) {
                            return result(order.front() == 0);
                        }});
}

Profile with(Profile profile, const std::function<void(Profile&)>& change) {
    change(profile);
    return profile;
}

// One caller's profile under one alias, with both changes, whoever saves
// last; a deletion saved after the rename removes it, a rename saved after
// the deletion brings it back (the later save wins).
TEST(Overlap, ARenameAgainstAnEditAndAgainstADeletion) {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile& one = stored[0];
    const Profile& three = stored[2];
    const Profile roamer = with(stored[1], [](Profile& p) { p.alias = "ROAMER"; });
    const Profile sailor = with(roamer, [](Profile& p) { p.occupation = "Sailor"; });
    inBothOrders("overlap_rename_edit", stored, sysopRenames("USER2", "ROAMER"), newOccupation("USER2", "Sailor"),
                 [&](bool) { return std::vector<Profile>{one, sailor, three}; });
    inBothOrders("overlap_rename_deletion", stored, sysopRenames("USER2", "ROAMER"), sysopDeletes("USER2"),
                 [&](bool renameFirst) {
                     return renameFirst ? std::vector<Profile>{one, three} : std::vector<Profile>{one, three, roamer};
                 });
}

TEST(Overlap, TwoFieldsOfOneProfileFromTwoNodes) {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile both = with(stored[1], [](Profile& p) {
        p.email = "new@example.org";
        p.occupation = "Sailor";
    });
    inBothOrders("overlap_two_fields", stored, sysopSetsEmail("USER2", "new@example.org"),
                 newOccupation("USER2", "Sailor"),
                 [&](bool) { return std::vector<Profile>{stored[0], both, stored[2]}; });
}

// Two identical profiles (one new caller on two nodes at once): the SYSOP
// deletes the first, the caller, whose own is the last, edits his.
TEST(Overlap, TwinsOneDeletedTheOtherEdited) {
    const Profile twin = with(numberedProfiles(1)[0], [](Profile& p) { p.alias = "TWIN"; });
    const Profile other = numberedProfiles(2)[1];
    const Profile sailor = with(twin, [](Profile& p) { p.occupation = "Sailor"; });
    inBothOrders("overlap_twins", {twin, twin, other}, sysopDeletes("TWIN"), newOccupation("TWIN", "Sailor"),
                 [&](bool) { return std::vector<Profile>{sailor, other}; });
}

// The same in a file without identities, as an older version leaves it:
// the profiles are told apart by their contents.
TEST(Overlap, ARenameAgainstAnEditInAFileWithoutIdentities) {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile sailor = with(stored[1], [](Profile& p) {
        p.alias = "ROAMER";
        p.occupation = "Sailor";
    });
    Pattern pattern{stored, {sysopRenames("USER2", "ROAMER"), newOccupation("USER2", "Sailor")},
                    [&](const std::vector<std::size_t>&) { return std::vector<Profile>{stored[0], sailor, stored[2]}; },
                    false};
    inBothOrders("overlap_rename_edit_unnamed", pattern);
}

// The patterns that likeness alone got wrong, each a function of the order
// the saves came in.

// The SYSOP deletes USER2 while USER2 changes his occupation and a second
// SYSOP sets his e-mail address: the changes saved after the deletion
// bring him back, once, with all of them.
Pattern deletionAgainstTwoEdits() {
    const std::vector<Profile> stored = numberedProfiles(3);
    return {stored,
            {sysopDeletes("USER2"), newOccupation("USER2", "Sailor"), sysopSetsEmail("USER2", "new@example.org")},
            [stored](const std::vector<std::size_t>& order) {
                std::vector<Profile> result = {stored[0], stored[2]};
                const auto deletion = std::find(order.begin(), order.end(), 0U);
                if (deletion + 1 == order.end()) return result;
                Profile back = stored[1];
                for (auto n = deletion + 1; n != order.end(); ++n) {
                    if (*n == 1) back.occupation = "Sailor";
                    if (*n == 2) back.email = "new@example.org";
                }
                result.push_back(back);
                return result;
            }};
}

// The SYSOP deletes USER1 and gives his alias to USER2 while USER1 changes
// his occupation: the deletion stands, and USER2 keeps what he had.
Pattern aliasGivenAway() {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile renamed = with(stored[1], [](Profile& p) { p.alias = "USER1"; });
    return {stored, {sysop({deletes("USER1"), renames("USER2", "USER1")}), newOccupation("USER1", "Painter")},
            [=](const std::vector<std::size_t>&) { return std::vector<Profile>{renamed, stored[2]}; }};
}

// USER1 renamed PIX and USER2 renamed USER1 while USER2 changes his
// occupation: it lands on his own profile, under its new alias.
Pattern crossedRenames() {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile pix = with(stored[0], [](Profile& p) { p.alias = "PIX"; });
    const Profile sailor = with(stored[1], [](Profile& p) {
        p.alias = "USER1";
        p.occupation = "Sailor";
    });
    return {stored, {sysop({renames("USER1", "PIX"), renames("USER2", "USER1")}), newOccupation("USER2", "Sailor")},
            [=](const std::vector<std::size_t>&) { return std::vector<Profile>{pix, sailor, stored[2]}; }};
}

// One new caller on two nodes at once, in the door on both or in the
// questionnaire on one: one profile, with whatever he gave.
Pattern newCallerTwice(bool questionnaire) {
    const std::vector<Profile> stored = numberedProfiles(2);
    const Profile made = questionnaire ? answeredQuestionnaire("STARGAZER") : Profile{.alias = "STARGAZER"};
    return {stored, {questionnaire ? joins("STARGAZER") : newCaller("STARGAZER"), newCaller("STARGAZER")},
            [=](const std::vector<std::size_t>&) { return std::vector<Profile>{stored[0], stored[1], made}; }};
}

// B (occupation W), ANN, B (occupation S): the SYSOP gives the first B
// the occupation S, which makes it equal to the second as loaded, changes
// ANN's gender and the second B's real name, while ANN changes his
// occupation. Each change stays on its own profile.
Pattern equalRecordElsewhere() {
    const Profile b = with(numberedProfiles(1)[0], [](Profile& p) {
        p.alias = "B";
        p.occupation = "W";
    });
    const Profile ann = with(numberedProfiles(2)[1], [](Profile& p) { p.alias = "ANN"; });
    const Profile secondB = with(b, [](Profile& p) { p.occupation = "S"; });
    std::vector<Profile> result = {secondB, with(ann, [](Profile& p) {
                                             p.gender = "Female";
                                             p.occupation = "Sailor";
                                         }),
                                         with(secondB, [](Profile& p) { p.realName = "BEA"; })};
    return {{b, ann, secondB},
            {sysop({{toTheFirst}, setsOccupation("B", "S"), setsGender("ANN", "F", "Female"), setsRealName("B", "BEA")}),
             newOccupation("ANN", "Sailor")},
            [=](const std::vector<std::size_t>&) { return result; }};
}

TEST(Overlap, ADeletionAgainstTwoEditsOfTheProfile) {
    // The deletion saved first, then the two edits in each order.
    inOrders("overlap_deletion_two_edits", deletionAgainstTwoEdits(), {{0, 1, 2}, {0, 2, 1}});
}

TEST(Overlap, ADeletedAliasGivenToAnotherProfile) { inBothOrders("overlap_alias_given_away", aliasGivenAway()); }

TEST(Overlap, TwoRenamesCrossingAgainstAnEdit) { inBothOrders("overlap_crossed_renames", crossedRenames()); }

TEST(Overlap, OneNewCallerOnTwoNodes) {
    inBothOrders("overlap_new_caller_twice", newCallerTwice(false));
    inBothOrders("overlap_new_caller_questionnaire", newCallerTwice(true));
}

TEST(Overlap, AnEqualRecordElsewhereInTheFile) { inBothOrders("overlap_equal_record", equalRecordElsewhere()); }

// A caller's door runs on after he hung up unseen and saves an occupation
// he confirmed before the one he confirmed since on another node: the
// later confirmation stays, whichever door saves last.
TEST(Overlap, TheChangeConfirmedLastStays) {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile fresh = with(stored[1], [](Profile& p) { p.occupation = "Fresh B"; });
    inBothOrders("overlap_confirmed_last",
                 {stored, {newOccupation("USER2", "Stale A"), newOccupation("USER2", "Fresh B")},
                  [&](const std::vector<std::size_t>&) { return std::vector<Profile>{stored[0], fresh, stored[2]}; }});
}

// The patterns above, each round one of them, every node's load first and
// then the steps in an order of chance, so the saves come in any order.
TEST(Overlap, ThesePatternsInRandomOrders) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures = overlapFigures("overlap_identity_random");
    const std::vector<std::function<Pattern()>> patterns = {
        deletionAgainstTwoEdits, aliasGivenAway, crossedRenames, equalRecordElsewhere,
        [] { return newCallerTwice(false); }, [] { return newCallerTwice(true); }};
    for (int round = 0, all = scaledRuns(12); round < all; ++round) {
        const int drawn = random.between(0, static_cast<int>(patterns.size()) - 1);
        SCOPED_TRACE("round " + std::to_string(round) + ", pattern " + std::to_string(drawn));
        const Pattern pattern = patterns[static_cast<std::size_t>(drawn)]();
        Board board(pattern.stored, figures);
        addVisits(board, pattern);
        ASSERT_TRUE(board.runLoadingFirst(random, 1ms));
        board.expect(pattern.result(board.saveOrder()));
        board.check();
    }
}

// The save lock taken here, as another node's save holds it for a moment.
class SaveLock {
public:
    explicit SaveLock(const fs::path& folder)
        : fd_(::open((folder / "TAVORIL.LCK").c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0600)) {}
    ~SaveLock() { letGo(); }
    SaveLock(const SaveLock&) = delete;
    SaveLock& operator=(const SaveLock&) = delete;
    bool take() const { return fd_ >= 0 && ::flock(fd_, LOCK_EX) == 0; }
    void letGo() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

private:
    int fd_;
};

// What the process has read so far, files and keys together.
long charactersRead(pid_t pid) {
    std::ifstream io("/proc/" + std::to_string(pid) + "/io");
    std::string key;
    for (long value = 0; io >> key >> value;) {
        if (key == "rchar:") return value;
    }
    return -1;
}

// Holds the lock until the import has read the password, NEWUSER.DAT and
// the database, then stops the import where it waits for the lock. (The
// identities file it reads only at its save, under the lock.)
void importHeldAtItsSave(PtySession& admin, const DoorFolder& data) {
    SaveLock lock(data.path());
    ASSERT_TRUE(lock.take());
    const long before = charactersRead(admin.pid());
    const auto toRead = static_cast<long>(fs::file_size(data.path() / "NEWUSER.DAT") + data.database().size() +
                                          SysopPassword.size() + 1);
    admin.send(SysopPassword + "\r");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (charactersRead(admin.pid()) - before < toRead && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(2ms);
    }
    ::kill(admin.pid(), SIGSTOP);
    lock.letGo();
}

// /import with `entries` while a door visit runs, saved in each order. The
// import runs through without a pause, so for the door to save in
// between, the import is held at its save.
void importAgainstAVisit(const std::string& test, const std::vector<Profile>& stored, const std::string& entries,
                         const Visit& visit, const std::vector<Profile>& result) {
    Figures figures = overlapFigures(test);
    std::vector<std::string> want;
    for (const Profile& profile : result) want.push_back(profile.lines());
    for (int round = 0, all = scaledRuns(1); round < all; ++round) {
        for (const bool importFirst : {true, false}) {
            SCOPED_TRACE(importFirst ? "the import saves first" : "the door saves first");
            DoorFolder data(stored);
            writeFile(data.path() / "NEWUSER.DAT", entries);
            PtySession door(visit.program, {visit.tail}, data.path());
            for (std::size_t i = 0; i + 1 < visit.actions.size(); ++i) {
                ASSERT_TRUE(visit.actions[i](door)) << door.screenText();
            }
            PtySession admin("tavoril", {"/import"}, data.path());
            ASSERT_TRUE(admin.waitForText("Enter the SYSOP password:")) << admin.screenText();
            if (importFirst) {
                admin.send(SysopPassword + "\r");
            } else {
                importHeldAtItsSave(admin, data);
                ASSERT_TRUE(visit.actions.back()(door)) << door.screenText();
                EXPECT_EQ(door.waitExit(), 0) << door.screenText();
                ::kill(admin.pid(), SIGCONT);
            }
            ASSERT_TRUE(admin.waitForText("Import complete.")) << admin.screenText();
            EXPECT_EQ(admin.waitExit(), 0);
            if (importFirst) {
                ASSERT_TRUE(visit.actions.back()(door)) << door.screenText();
            }
            EXPECT_EQ(door.waitExit(), 0);
            figures["runs"] += 2;
            ++figures["faults"];
            const auto profiles = profilesIn(data.database());
            EXPECT_EQ(profiles, want);
            figures["profiles_expected"] += static_cast<long>(want.size());
            if (profiles != want) ++figures["profiles_lost_or_unchanged"];
        }
    }
}

// /import updates a caller's e-mail address while he changes his
// occupation in the door: both changes.
TEST(Overlap, AnImportAgainstAVisit) {
    const std::vector<Profile> stored = numberedProfiles(3);
    const Profile both = with(stored[1], [](Profile& p) {
        p.email = "new@example.org";
        p.occupation = "Sailor";
    });
    importAgainstAVisit("overlap_import_visit", stored, "ALIAS\r\nUSER2\r\nEMAIL\r\nnew@example.org\r\nEND\r\n",
                        newOccupation("USER2", "Sailor"), {stored[0], both, stored[2]});
}

// /import adds STARGAZER while STARGAZER, new, is in the door and gives
// his occupation: one profile, with both. (An imported profile's
// description lines are empty.)
TEST(Overlap, AnImportAddingANewCallerWhoIsInTheDoor) {
    const std::vector<Profile> stored = numberedProfiles(2);
    const Profile star{.alias = "STARGAZER", .email = "star@example.org", .occupation = "Astronomer",
                       .description = std::vector<std::string>(10, "")};
    importAgainstAVisit("overlap_import_new_caller", stored,
                        "ALIAS\r\nSTARGAZER\r\nEMAIL\r\nstar@example.org\r\nEND\r\n",
                        newOccupation("STARGAZER", "Astronomer"), {stored[0], stored[1], star});
}

// A caller's client that stops reading while his save runs: the save's
// marks wait for him, the lock does not. The marks are held back here
// until the line is full, and the other node's save still goes through.
TEST(Overlap, ASaveWhoseTerminalIsNeverReadLetsTheLockGo) {
    Figures figures = overlapFigures("overlap_unread_terminal");
    const std::vector<Profile> stored = numberedProfiles(3);
    DoorFolder data(stored);
    PtySession stalled("tavoril", {"NEWONE"}, data.path());
    PtySession other("tavoril", {"NEWTWO"}, data.path());
    ASSERT_TRUE(stalled.waitForText("View Profiles")) << stalled.screenText();
    ASSERT_TRUE(other.waitForText("View Profiles")) << other.screenText();

    SaveLock lock(data.path());
    ASSERT_TRUE(lock.take());
    stalled.send("X");
    ASSERT_TRUE(stalled.waitForText("Returning to the BBS")) << stalled.screenText();
    stalled.fillOutput();
    lock.letGo();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (data.database().find("NEWONE") == std::string::npos && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(2ms);
    }

    other.send("X");
    EXPECT_EQ(other.waitExit(), 0) << other.screenText();
    EXPECT_EQ(stalled.waitExit(), 0);
    EXPECT_EQ(stalled.row(3), "Returning to the BBS . . . .") << "a mark for each of the 4 profiles it wrote";
    figures["runs"] += 2;
    ++figures["faults"];
    const std::vector<Profile> want = {stored[0], stored[1], stored[2], Profile{.alias = "NEWONE"},
                                       Profile{.alias = "NEWTWO"}};
    EXPECT_EQ(data.database(), database(want));
    figures["profiles_expected"] += 5;
    if (data.database() != database(want)) ++figures["profiles_lost_or_unchanged"];
}

}  // namespace
}  // namespace tavoril::test
