/*
 * Exports a map of progress values to a new store file and imports such a file into a live store.
 * Both directions go through SqlitePrefsBackend, so the export has the format the import reads. An
 * import examines the file, loads it whole and closes it before the first setter runs, so each
 * refusal leaves the store as it was.
 */
#include "platform/engine/progress_file.h"

#include <system_error>
#include <type_traits>

#include "platform/engine/sqlite_prefs_backend.h"
#include "platform/engine/sqlite_prefs_examination.h"

namespace engine {

namespace fs = std::filesystem;

std::string write_progress_file(const PrefMap& progress, const fs::path& path) {
    std::error_code ec;
    // symlink_status looks at the name itself, so even a dangling link counts as present. A status
    // that cannot be read is refused too.
    if (fs::symlink_status(path, ec).type() != fs::file_type::not_found)
        return path.string() + " is already there: the progress is written only to a new file";
    SqlitePrefsOpening opening = SqlitePrefsBackend::open(path);
    if (!opening.backend) return opening.error;
    if (!opening.backend->commit(progress)) return path.string() + ": " + opening.backend->last_error();
    // Closed, so that the file holds every commit on its own (no -wal beside it).
    opening.backend.reset();
    return {};
}

std::string import_progress_file(PrefsStore& store, const fs::path& path, const std::string& where,
                                 PrefsStore::Ticket& ticket) {
    const StoreExamination exam = examine_store_file(path, {});
    if (exam.verdict == StoreExamination::Verdict::NotOurs)
        return where + " is not this game's progress (" + exam.reason + "); nothing was changed";
    if (exam.verdict == StoreExamination::Verdict::Undecided)
        return where + " cannot be read (" + exam.reason + "); nothing was changed";
    SqlitePrefsOpening opening = SqlitePrefsBackend::open(path);
    if (!opening.backend) return where + " cannot be read (" + opening.error + "); nothing was changed";
    const PrefMap progress = opening.backend->load();
    opening.backend.reset();
    for (const auto& [key, value] : progress) {
        // The value's held type picks the setter: a string goes to set_string, anything else to
        // set_int.
        std::visit(
            [&, &k = key](const auto& v) {
                if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>) store.set_string(k, v);
                else store.set_int(k, v);
            },
            value);
    }
    // Set on success only; a refused import leaves the caller's ticket untouched.
    ticket = store.hand_over();
    return {};
}

}  // namespace engine
