#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/purchasing_record.h"

namespace services {

// The purchasing stand-in's record of this player's purchases, kept in a
// small file of its own beside the preferences file (one per store file),
// as a real store keeps it on its servers: a purchase charged but not yet
// completed by the game is delivered again at the next launch, even when
// the game was killed in between.
//
// The file is JSON, replaced whole on every save: written to a temporary
// file, synced, renamed over the old one, and the folder synced, so that a
// crash leaves either the old record or the new one, never a mix.
class PurchaseLedgerFile {
public:
    struct Loaded {
        PurchaseRecord record;
        // Set when the file could not be read at all (an I/O or permission
        // error): nothing is known, and nothing may be written over it.
        std::optional<std::string> error;
        // Lines for the log: a damaged file moved aside.
        std::vector<std::string> moved_aside;
    };

    explicit PurchaseLedgerFile(std::filesystem::path path) : path_(std::move(path)) {}
    virtual ~PurchaseLedgerFile() = default;

    // The ledger beside that preferences file: "<prefs>.store-ledger".
    static std::filesystem::path beside(const std::filesystem::path& prefs_file);

    // An absent file is an empty record. A file whose content is not a
    // ledger is never dropped in silence: it is renamed to
    // "<file>.damaged-<n>" (the first n not taken) with one error line naming both paths,
    // and the record starts empty.
    Loaded load() const;
    // Durably replaces the file with the record; the reason on failure.
    // Virtual so that tests can count or fail the writes.
    virtual std::optional<std::string> save(const PurchaseRecord& record) const;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace services
