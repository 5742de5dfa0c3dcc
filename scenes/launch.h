#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/combat/combat_kit.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/world.h"
#include "platform/services/player_settings.h"
#include "platform/services/progress_backup.h"
#include "platform/services/purchasing_record.h"

namespace commando {

// What outlives one launch of the program on this machine: the preferences
// file (or, for tests and scenarios, storage held in memory), and the records
// that the platform services keep outside the game, as their real
// counterparts keep them on a server or in their own files. (The
// daily-rewards calendar's claims live in the preferences, saved with the
// grants they pay.)
struct Device {
    // Set: the player's SQLite store at that path. Empty: memory_prefs, so
    // that scenarios and tests never touch a player's saves.
    std::optional<std::filesystem::path> prefs_path;
    // The SQLite VFS the store file is opened through; empty: the default.
    // Tests name a fault-injecting one.
    std::string prefs_vfs;
    std::shared_ptr<engine::MemoryPrefsStorage> memory_prefs = std::make_shared<engine::MemoryPrefsStorage>();
    // Without a prefs_path, when set: makes each launch's backend in place of
    // the one over memory_prefs (tests that watch or fail commits).
    std::function<std::unique_ptr<engine::PrefsBackend>()> make_prefs_backend;
    // The store's record of this player's purchases (its servers, really).
    // Beside a store file it is also kept in "<prefs_path>.store-ledger",
    // read afresh at every launch.
    std::shared_ptr<services::PurchaseRecord> purchases = std::make_shared<services::PurchaseRecord>();
};

// The running platforms the game knows, by the names it reads.
inline constexpr std::array<std::string_view, 4> kPlatformNames{"LinuxPlayer", "Android", "IPhonePlayer", "OSXPlayer"};

struct LaunchOptions {
    std::uint32_t seed = 1;
    std::string platform_name = "LinuxPlayer";
    bool ads_auto = false;    // ads load and close by themselves
    bool store_auto = false;  // purchases complete by themselves
    bool launch_urls = false; // hand opened pages to the desktop's opener
    bool log_to_stderr = false;
    // When the enemies begin to fight back: a person's play starts the fight
    // at once; a script's, once something plays the level for real (its
    // playing words, the built-in player), so that a scripted wait is never
    // disturbed.
    combat::CombatStart combat_start = combat::CombatStart::WhenPlayed;
    // The daily-rewards calendar's today, in days since 1970-01-01 (a
    // recording replays on the day it was made); empty: the system clock.
    std::optional<std::int64_t> day;
    // Attached to the world's log before anything is logged, so that it also
    // hears the lines of the launch itself (a store moved aside, the start
    // scene's awake).
    engine::Log::Sink log_sink;
    // The player's PC settings, shared by every launch of the run (the
    // window applies them, the Settings panel edits and saves them). Empty:
    // each launch has the defaults, saved nowhere.
    std::shared_ptr<services::PlayerSettingsService> settings;
    // Where the front end offers it (the browser), the copy of the progress
    // the player keeps as a file, attached to every launch of the run.
    std::shared_ptr<services::ProgressBackupService> progress_backup;
};

// Takes the player from the awake main menu into mission level `level`, as
// its level button does; nothing when no menu is up.
void play_level_from_menu(int level);
// The same for survival: the menu's Survival button, then its Play.
void play_survival_from_menu();

// The player's store: $XDG_DATA_HOME/commando/prefs.sqlite3, else
// ~/.local/share/commando/prefs.sqlite3.
std::filesystem::path default_prefs_path();

// The device's store file cannot be used now: another process holds it, or
// a disk, space or permission error stopped the open. The file is left as it
// is. what() is one line naming the file and the reason.
class StoreOpenError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A fresh launch: every cross-scene flag and static of the game back at its
// start value, the store opened from the device, the services attached, the
// scenes registered and the start scene "Main_Menu" loaded (objects created
// and awake, no frame run yet). A file proven not to be a store is moved
// aside with one error line (on the world's log and standard error) and the
// launch goes on with a fresh store; a store that cannot be used now throws
// StoreOpenError before anything else happens.
std::unique_ptr<engine::World> launch(Device& device, const LaunchOptions& options);

// An orderly exit: the store flushes what is still pending, also what
// earlier failed saves kept; a refused flush is reported as one error line
// (log and standard error). The world may be dropped afterwards.
void exit_orderly(engine::World& world);

}  // namespace commando
