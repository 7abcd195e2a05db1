// The line dropped at random points of a scripted visit and of a scripted
// questionnaire, in each of the ways hosts tell a program (SIGHUP, the
// pty closed, SIGTERM): either once the program has taken a step's keys,
// or while they are still on their way. Each program ends by itself within
// a second; the door's database then holds exactly what the caller had
// confirmed, the questionnaire's holds nothing new unless its save had
// begun, and no temporary file is left.

#include <gtest/gtest.h>

#include <csignal>
#include <thread>

#include "fault_support.hpp"
#include "pty_session.hpp"
#include "scripted_visits.hpp"

namespace tavoril::test {
namespace {

using namespace std::chrono_literals;

enum class Drop { HangUp, LineClosed, Terminated };
constexpr const char* DropNames[] = {"sighup", "pty_closed", "sigterm"};

void drop(PtySession& session, Drop how) {
    switch (how) {
    case Drop::HangUp: session.hangUp(); break;
    case Drop::LineClosed: session.dropLine(); break;
    case Drop::Terminated: session.terminate(); break;
    }
}

void dropAtRandomPoints(const Script& script, const std::string& test, int runs) {
    FaultRandom random;
    SCOPED_TRACE(random.trace());
    Figures figures(test, {"runs", "faults", "files_lost", "still_running", "ended_within_a_second",
                           "stored_as_confirmed", "sighup", "pty_closed", "sigterm", "keys_in_flight"});
    DoorFolder data({});
    const int last = static_cast<int>(script.steps.size()) - 1;

    for (int run = 0; run < runs; ++run) {
        data.setDatabase(script.initialDatabase);
        // Drop after step `at` has shown, or while the keys of the next one
        // are on their way.
        const int at = random.between(0, last);
        const bool inFlight = at < last && random.between(0, 1) == 1;
        const auto how = static_cast<Drop>(random.between(0, 2));
        SCOPED_TRACE("run " + std::to_string(run) + ": after step " + std::to_string(at) +
                     (inFlight ? " with the next keys in flight" : "") + ", " + DropNames[int(how)]);

        PtySession session(script.program, {script.alias}, data.path());
        bool reached = true;
        for (int step = 0; step <= at && reached; ++step) {
            session.send(script.steps[step].keys);
            reached = session.waitForText(script.steps[step].shows);
        }
        ASSERT_TRUE(reached) << session.screenText();
        if (inFlight) session.send(script.steps[at + 1].keys);
        std::this_thread::sleep_for(random.delayUpTo(inFlight ? 3ms : 30ms));
        drop(session, how);
        ++figures["runs"];
        ++figures["faults"];
        ++figures[DropNames[int(how)]];
        if (inFlight) ++figures["keys_in_flight"];

        const std::optional<int> status = session.waitExit(1s);
        if (!status) {
            ++figures["still_running"];
            ADD_FAILURE() << "still running a second after the line dropped";
            continue;
        }
        ++figures["ended_within_a_second"];
        // Also a program already on its way out when the line drops ends
        // by itself, never by the hang-up's signal.
        EXPECT_EQ(*status, 0);

        const std::string now = data.database();
        const bool confirmed = now == script.steps[at].database ||
                               (inFlight && now == script.steps[at + 1].database);
        if (confirmed) {
            ++figures["stored_as_confirmed"];
        } else {
            ++figures["files_lost"];
            ADD_FAILURE() << "TAVUSERS.DAT does not hold what was confirmed (" << now.size() << " bytes)";
        }
        EXPECT_EQ(strayFiles(data.path()), std::vector<std::string>{});
    }
}

TEST(DroppedLine, TheDoorKeepsWhatTheCallerConfirmedAndEnds) {
    dropAtRandomPoints(doorVisit(), "dropped_line_door", scaledRuns(60));
}

TEST(DroppedLine, TheQuestionnaireWritesNothingAndEnds) {
    dropAtRandomPoints(questionnaire(), "dropped_line_questionnaire", scaledRuns(60));
}

}  // namespace
}  // namespace tavoril::test
