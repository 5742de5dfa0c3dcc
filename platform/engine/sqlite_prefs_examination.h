#pragma once

#include <filesystem>
#include <string>

namespace engine {

// What looking at a store file came to. Only proof sets a file aside: a
// failure to look (an I/O, space, lock or permission error) proves nothing.
struct StoreExamination {
    enum class Verdict {
        Ours,       // a readable store of this game
        NotOurs,    // proven not to be one: not a database, damaged, another schema or table
        Undecided,  // could not be judged now; the file must be left as it is
    };
    Verdict verdict = Verdict::Undecided;
    std::string reason;  // one line: the proof, or what stopped the look
};

// Looks at the store file at `path` without writing to it or to the files
// beside it: a file without journal content is opened immutable; one with a
// -wal or -journal is judged from a copy of the three (taken into a private
// temp folder), so that nothing is checkpointed, rolled back or deleted and a
// file set aside afterwards is the file that was found. The caller holds the
// store's lock. `vfs`: the SQLite VFS to read through (empty: the default).
StoreExamination examine_store_file(const std::filesystem::path& path, const std::string& vfs);

// Removes the temp folders of examinations that a kill stopped half-way
// (each a copy of a store): this user's, and unlocked, so that an
// examination under way is never disturbed (nor one just made and not yet
// locked: an empty folder is left for a few seconds).
void remove_abandoned_examinations();

}  // namespace engine
