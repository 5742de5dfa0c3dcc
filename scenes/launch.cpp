#include "scenes/launch.h"

#include <cstdio>

#include "menu/Main_Menu.h"
#include "platform/engine/prefs_writer.h"
#include "platform/engine/safe_file.h"
#include "platform/engine/sqlite_prefs_backend.h"
#include "platform/services/purchasing.h"
#include "platform/services/purchasing_ledger_file.h"
#include "progress/scene_names.h"
#include "scenes/scenes.h"
#include "scenes/services_setup.h"

namespace commando {

namespace {

constexpr const char* kPrefsFileName = "prefs.sqlite3";

struct OpenedStore {
    std::unique_ptr<engine::PrefsStore> store;
    std::vector<std::string> moved_aside;  // error lines to log once the world exists (store and ledger)
};

// The purchasing stand-in's ledger beside the store file, read once the
// store's lock is held, so that no other copy of the game is writing it.
void load_purchase_ledger(Device& device, std::vector<std::string>& log_lines) {
    const services::PurchaseLedgerFile ledger(services::PurchaseLedgerFile::beside(*device.prefs_path));
    // What a kill left half-written is of no use: the ledger is the renamed file.
    engine::remove_stale_temporaries(ledger.path());
    services::PurchaseLedgerFile::Loaded loaded = ledger.load();
    if (loaded.error) throw StoreOpenError(*loaded.error);
    log_lines.insert(log_lines.end(), loaded.moved_aside.begin(), loaded.moved_aside.end());
    device.purchases = std::make_shared<services::PurchaseRecord>(std::move(loaded.record));
}

OpenedStore open_store(Device& device) {
    if (!device.prefs_path) {
        std::unique_ptr<engine::PrefsBackend> backend = device.make_prefs_backend
                                                            ? device.make_prefs_backend()
                                                            : std::make_unique<engine::MemoryPrefsBackend>(device.memory_prefs);
        return {std::make_unique<engine::PrefsStore>(std::move(backend)), {}};
    }
    engine::SqlitePrefsOpening opening = engine::SqlitePrefsBackend::open(*device.prefs_path, {device.prefs_vfs});
    if (!opening.backend) throw StoreOpenError(opening.error);
    // The file's commits wait on the disk: a thread of their own, off the frame.
    OpenedStore opened{std::make_unique<engine::PrefsStore>(engine::make_thread_writer(std::move(opening.backend))),
                       std::move(opening.moved_aside)};
    load_purchase_ledger(device, opened.moved_aside);
    return opened;
}

void register_scenes(engine::World& world) {
    register_main_menu_scene(world);
    register_load_screen_scene(world);
    register_gameplay_scene(world);
}

}  // namespace

std::filesystem::path default_prefs_path() { return engine::user_data_directory("commando") / kPrefsFileName; }

std::unique_ptr<engine::World> launch(Device& device, const LaunchOptions& options) {
    OpenedStore opened = open_store(device);
    engine::WorldConfig config;
    config.store = std::move(opened.store);
    config.seed = options.seed;
    config.platform_name = options.platform_name;
    config.launch_urls = options.launch_urls;
    auto world = std::make_unique<engine::World>(std::move(config));
    if (options.log_sink) world->log().add_sink(options.log_sink);
    if (options.log_to_stderr) world->log().add_sink(engine::stderr_log_sink());
    // The store's troubles reach the player in every mode: the log, and
    // standard error unless the log already goes there.
    world->store().set_reporter([&log = world->log(), to_stderr = !options.log_to_stderr](std::string_view line) {
        log.error(line);
        if (to_stderr) std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    });
    for (const std::string& line : opened.moved_aside) world->store().report(line);
    attach_services(*world, device, options);
    register_scenes(*world);
    world->load_scene_now(scene_names::kStartScene);
    return world;
}

void exit_orderly(engine::World& world) {
    engine::PrefsStore& store = world.store();
    const bool flushed = store.flush();
    // Completions not yet in the store's record get their last try.
    if (auto* purchasing = world.service<services::PurchasingService>()) purchasing->flush_ledger();
    // Not durable yet, and not refused: the browser's commit to disk, begun,
    // ends after the page's code returns; nothing is lost.
    if (flushed || store.flush_error().empty()) return;
    store.report("Progress could not be saved at exit (" + store.flush_error() + "); " +
                 std::to_string(store.pending_changes()) + " unsaved changes are lost");
}

void play_level_from_menu(int level) {
    if (Main_Menu* menu = Main_Menu::instance.get()) menu->playLevel(level);
}

void play_survival_from_menu() {
    if (Main_Menu* menu = Main_Menu::instance.get()) {
        menu->play_survival();
        menu->select_weaponSelection();
    }
}

}  // namespace commando
