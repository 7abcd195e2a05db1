#pragma once
// What a field editor works with. The door and the questionnaire run the
// same editors; the questionnaire passes its own form and first-visit flags.

#include "terminal/console.hpp"
#include "data/door_config.hpp"
#include "data/drop_file.hpp"
#include "data/profile_table.hpp"

namespace tavoril {

enum class EditorForm {
    Door,           // TAVORIL: its header, SYSOP paths where rights allow
    Questionnaire,  // TAVJOIN: its header, no SYSOP paths, first-visit forms
};

// Set by each questionnaire editor on its first run; the short first-visit
// form is shown only while its flag is clear.
struct FirstVisitFlags {
    bool nameVisited = false;
    bool emailVisited = false;
    bool webVisited = false;
    bool educationVisited = false;
    bool occupationVisited = false;
};

struct EditorContext {
    Console& con;
    ProfileTable& table;
    const DoorConfig& config;
    const DropFileInfo& dropFile;
    float currentYear = 0;
    // The profile every editor reads and changes: the door's editIndex, the
    // questionnaire's new profile.
    int& editIndex;
    bool sysopMode = false;
    EditorForm form = EditorForm::Door;
    FirstVisitFlags* visits = nullptr;  // the questionnaire's flags

    ProfileRecord& profile() { return table[editIndex]; }
    bool questionnaire() const { return form == EditorForm::Questionnaire; }
    // The questionnaire has no SYSOP, whatever rights the context carries.
    bool sysopRights() const { return sysopMode && !questionnaire(); }
    // True on the questionnaire's first run of the editor owning `flag`;
    // the flag is set at once, so every later run is the full form.
    bool takeFirstVisit(bool FirstVisitFlags::*flag) {
        if (!questionnaire() || visits == nullptr || visits->*flag) return false;
        visits->*flag = true;
        return true;
    }
};

}  // namespace tavoril
