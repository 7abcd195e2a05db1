// Each kind of screen drawn on a live console over a caller who never
// types: the program's drawing, the renderer's choice of bytes and the
// flush, up to the wait for a key. Screens are redrawn on one console, as
// in a visit, so the terminal's colour is known after the first.

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>

#include "admin/config_editor.hpp"
#include "terminal/console.hpp"
#include "door/session_state.hpp"
#include "door/user_list.hpp"
#include "door/viewer.hpp"
#include "editors/birthday_editor.hpp"
#include "editors/description_editor.hpp"
#include "editors/edit_menu.hpp"
#include "editors/editor_context.hpp"
#include "editors/gender_editor.hpp"
#include "editors/questionnaire_screens.hpp"
#include "editors/real_name_editor.hpp"
#include "editors/text_editors.hpp"
#include "sample_data.hpp"
#include "screen_terminal.hpp"
#include "temp_dir.hpp"

namespace tavoril::bench {
namespace {

// A visit of the sample caller: his own profile on the screen, 100 stored.
struct Visit {
    Visit() {
        const std::vector<ProfileRecord> profiles = livedInProfiles();
        for (const ProfileRecord& p : profiles) run.table.append(p);
        run.config = installerDefaults();
        run.config.usersAllowedToDelete = "YES";
        run.dropFile.callerFullName = "Jon Rover";
        run.state.currentYear = 2026;
        run.state.currentUserIndex = run.state.viewedIndex = run.state.editIndex = 1;
    }
    EditorContext editor() {
        return EditorContext{.con = con, .table = run.table, .config = run.config,
                             .dropFile = run.dropFile, .currentYear = 2026, .editIndex = run.state.editIndex};
    }

    ScreenTerminal terminal;
    Console con{terminal, "12-22-2026", {CallerAlias}};
    DoorRun run{con};
};

// Draws the screen again and again, up to its wait for a key.
void drawUntilWait(benchmark::State& state, ScreenTerminal& terminal, const std::function<void()>& draw) {
    auto once = [&] {
        try {
            draw();
        } catch (const ScreenShown&) {
        }
    };
    once();
    const std::size_t bytes = terminal.takeSent();
    for (auto _ : state) once();
    terminal.takeSent();
    state.counters["bytes_sent"] = static_cast<double>(bytes);
}

void ViewerCard(benchmark::State& state) {
    Visit v;
    drawUntilWait(state, v.terminal, [&] { runViewer(v.run); });
}
BENCHMARK(ViewerCard)->Unit(benchmark::kMicrosecond);

void UserListPage(benchmark::State& state) {
    Visit v;
    drawUntilWait(state, v.terminal, [&] { listUsers(v.run); });
}
BENCHMARK(UserListPage)->Unit(benchmark::kMicrosecond);

void EditMenu(benchmark::State& state) {
    Visit v;
    EditorContext ctx = v.editor();
    MenuSession session{.viewedIndex = v.run.state.viewedIndex, .currentUserIndex = 1,
                        .redrawViewer = v.run.state.redrawViewer};
    drawUntilWait(state, v.terminal, [&] { editMenu(ctx, session); });
}
BENCHMARK(EditMenu)->Unit(benchmark::kMicrosecond);

void Editor(benchmark::State& state, void (*editor)(EditorContext&)) {
    Visit v;
    EditorContext ctx = v.editor();
    drawUntilWait(state, v.terminal, [&] { editor(ctx); });
}
BENCHMARK_CAPTURE(Editor, 1_alias, editAlias)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 2_real_name, editRealName)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 3_email, editEmail)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 4_web_address, editWebAddress)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 5_birthday, editBirthday)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 6_gender, editGender)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 7_education, editEducation)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 8_occupation, editOccupation)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(Editor, 9_description, editDescription)->Unit(benchmark::kMicrosecond);

void QuestionnaireWelcome(benchmark::State& state) {
    ScreenTerminal terminal;
    Console con(terminal, "12-22-2026", {"NEWBIE"});
    drawUntilWait(state, terminal, [&] {
        showWelcomeScreen(con);
        con.flush();
    });
}
BENCHMARK(QuestionnaireWelcome)->Unit(benchmark::kMicrosecond);

// The summary reads TAVORIL.CFG each time, as /CONFIG does.
void ConfigurationSummary(benchmark::State& state) {
    test::TempDir folder;
    test::writeFile("TAVORIL.CFG", configBytes("/bbs/node1/DOOR.SYS"));
    ScreenTerminal terminal;
    Console con(terminal, "12-22-2026", {"/CONFIG"});
    drawUntilWait(state, terminal, [&] { runConfigure(con); });
}
BENCHMARK(ConfigurationSummary)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tavoril::bench
