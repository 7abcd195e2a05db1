#!/usr/bin/env bash
# Runs the fault-injection tests of the built programs and the fuzz
# targets, then writes the figures of this run into docs/reliability.md:
#   scripts/reliability.sh        the counts the test command uses
#   scripts/reliability.sh 10     ten times the runs, 200 s of fuzzing each
# A failing run stops here and leaves the document as it was.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
cd "$root"
scale="${1:-1}"
case "$scale" in '' | *[!0-9]* | 0) echo "usage: scripts/reliability.sh [scale]" >&2; exit 2 ;; esac

scripts/setup.sh --test
cmake --preset release >/dev/null
echo "Building the release build in build/"
cmake --build --preset release -j "$(nproc)" >/dev/null
figures="$root/build/reliability"
rm -rf "$figures"
TAVORIL_FAULT_SCALE="$scale" ctest --preset release -L fault -j "$(nproc)"
scripts/fuzz.sh "$((20 * scale))"

# One figure of a test's file, or "-" when the test has none.
figure() { awk -v name="$2" '$1 == name { print $2; found = 1 } END { if (!found) print "-" }' "$figures/$1.txt"; }

# The figures past runs, faults and files lost, in words.
details() {
  awk '$1 != "runs" && $1 != "faults" && $1 != "files_lost" { gsub("_", " ", $1); printf "%s%s: %s", sep, $1, $2; sep = "; " }' \
    "$figures/$1.txt"
}

row() {
  local file="$1" title="$2"
  [ -f "$figures/$file.txt" ] || { echo "no figures from $file" >&2; exit 1; }
  echo "| $title | $(figure "$file" runs) | $(figure "$file" faults) | $(figure "$file" files_lost) | $(details "$file") |"
}

table="$(mktemp)"
trap 'rm -f "$table"' EXIT
{
  echo "<!-- figures: written by scripts/reliability.sh $scale on $(date -u +%Y-%m-%d) -->"
  echo
  echo "| Fault test | Runs | Faults | Files lost | Details |"
  echo "|---|---|---|---|---|"
  row kill_during_save "Door killed while it saves"
  row full_disk_door "Full disk (file-size limit), door"
  row full_disk_questionnaire "Full disk (file-size limit), questionnaire"
  if [ -f "$figures/full_disk_file_system.txt" ]; then
    row full_disk_file_system "Full disk (small file system), door"
  fi
  row concurrent_save "Two doors saving at once"
  row overlap_door_door "Overlap: door against door"
  row overlap_questionnaire_door "Overlap: questionnaire against doors"
  row overlap_deletion "Overlap: a deletion against open visits"
  row overlap_many_new "Overlap: many new callers at once"
  row overlap_nodes "Overlap: three nodes, random think times"
  row overlap_rename_edit "Overlap: a rename against an edit, both orders"
  row overlap_rename_deletion "Overlap: a rename against a deletion, both orders"
  row overlap_two_fields "Overlap: two fields of one profile from two nodes, both orders"
  row overlap_twins "Overlap: twins, one deleted and the other edited, both orders"
  row overlap_import_visit "Overlap: an import against a visit, both orders"
  row overlap_rename_edit_unnamed "Overlap: a rename against an edit, no identities file, both orders"
  row overlap_deletion_two_edits "Overlap: a deletion, then two edits of the profile in each order"
  row overlap_alias_given_away "Overlap: a deleted alias given to another profile, both orders"
  row overlap_crossed_renames "Overlap: two renames crossing each other against an edit, both orders"
  row overlap_equal_record "Overlap: an equal record elsewhere in the file, both orders"
  row overlap_new_caller_twice "Overlap: one new caller in the door on two nodes, both orders"
  row overlap_new_caller_questionnaire "Overlap: one new caller in the questionnaire and the door, both orders"
  row overlap_import_new_caller "Overlap: an import adding a new caller who is in the door, both orders"
  row overlap_confirmed_last "Overlap: one field confirmed on two nodes, saved in each order"
  row overlap_identity_random "Overlap: the identity patterns, saves in random orders"
  row overlap_unread_terminal "Overlap: a save whose terminal is never read"
  row dropped_line_door "Line dropped during a visit"
  row dropped_line_questionnaire "Line dropped during the questionnaire"
  row control_bytes_sysop "Hostile profile fields, SYSOP's screens"
  row control_bytes_caller "Hostile settings and BBS name, caller's screens"
  row hostile_links "A link in a data file's place"
  row hostile_special_files "A FIFO, /dev/zero or an endless line as a file"
  row hostile_node_fifo "A FIFO as the drop file given to tavoril-node"
  row hostile_count_lines "A count line that is no number"
  row hostile_aliases "Line ends and Ctrl-Z in the alias"
  row hostile_long_tails "A command tail too long for an alias"
  row hostile_identities "Anything in the place of TAVUSERS.IDS"
  row hostile_folder_lock "The lock file held by a process of the programs' user"
  if [ -f "$figures/hostile_other_user_lock.txt" ]; then
    row hostile_other_user_lock "Another user holding the folder and trying the lock file"
    row hostile_root_lock_file "A lock file root left readable, opened by another user"
    row hostile_unsafe_lock_file "A lock file that cannot be made anew, at start"
    row root_run_links "A run as root, links at the lock file and the log"
  fi
  row caller_time_door "A visit with 70 s left"
  row caller_time_questionnaire "A questionnaire with 70 s left"
  row idle_door_alone "A door left alone, idle limit 1 minute"
  row idle_door_answered "A door answered after the idle warning"
  row caller_time_none "A visit the BBS gives no time"
  echo
  echo "| Fuzz target | Seconds | Inputs | Faults |"
  echo "|---|---|---|---|"
  while read -r name seconds runs faults; do
    echo "| fuzz_$name | $seconds | $runs | $faults |"
  done <"$root/build-fuzz/fuzz-figures.txt"
  echo
  echo "<!-- end of figures -->"
} >"$table"

doc="$root/docs/reliability.md"
awk -v table="$table" '
  /^<!-- figures/ { while ((getline line < table) > 0) print line; skip = 1; next }
  /^<!-- end of figures -->/ { skip = 0; next }
  !skip { print }
' "$doc" >"$doc.new"
mv "$doc.new" "$doc"
echo "Figures written to docs/reliability.md"
