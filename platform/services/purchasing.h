#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/world.h"
#include "platform/services/purchasing_catalogue.h"
#include "platform/services/purchasing_ledger_file.h"
#include "platform/services/purchasing_ledger_writer.h"
#include "platform/services/purchasing_listener.h"
#include "platform/services/purchasing_reasons.h"
#include "platform/services/purchasing_record.h"

namespace services {

class PurchasingService;

// True for the platforms whose store can restore earlier purchases.
bool is_apple_platform(std::string_view platform_name);

// The game's handle on an initialised store: its products and purchases.
class StoreController : public engine::Object {
public:
    explicit StoreController(PurchasingService& service) : service_(service) {}
    ProductCollection& products();
    // The outcome comes later, during a frame: ProcessPurchase or OnPurchaseFailed.
    void initiate_purchase(Product& product);
    // Completes the oldest purchase of that product that the game left pending.
    void confirm_pending_purchase(Product& product);

private:
    PurchasingService& service_;
};

// The Apple store's own operations.
class AppleStoreExtension {
public:
    explicit AppleStoreExtension(PurchasingService& service) : service_(service) {}
    // Brings back the non-consumables this player owns, each through
    // ProcessPurchase, then tells the callback whether the restore ran
    // (false off Apple platforms or before initialisation).
    void restore_transactions(std::function<void(bool)> on_done);

private:
    PurchasingService& service_;
};

class ExtensionProvider : public engine::Object {
public:
    explicit ExtensionProvider(PurchasingService& service) : apple_(service) {}
    AppleStoreExtension& apple_store_extension() { return apple_; }

private:
    AppleStoreExtension apple_;
};

// The in-app purchasing service. It keeps the store's side of every
// purchase in a PurchaseRecord that outlives the launch, and reports to its
// listener only from on_frame, on the main thread.
//
// Control face (tests, the scenario driver, a player-facing client): answer
// the pending initialisation, mark products available or not, answer the
// purchase in progress with success or a failure reason, read the count of
// purchases the store holds unfinished. Each control call returns a refusal
// text when there is nothing for it to act on.
//
// Modes: Manual waits for the control face. Automatic is for play: the
// initialisation succeeds kAutoInitializeSeconds (real time) after it was
// asked for. A purchase waits in both modes, as the store's confirmation
// dialog waits for the player: the client that shows confirmation() answers
// it through the control face (answer_purchase for Buy, fail_purchase with
// UserCancelled for Cancel).
class PurchasingService : public engine::Service {
public:
    enum class Mode { Manual, Automatic };
    enum class State { Uninitialized, Initializing, Initialized, Failed };
    using Refusal = std::optional<std::string>;

    static constexpr double kAutoInitializeSeconds = 0.5;

    PurchasingService(engine::World& world, std::shared_ptr<PurchaseRecord> record, Mode mode = Mode::Manual);

    // Keeps the record in a ledger file as well, saved by `writer` (a
    // thread of its own on the desktop, so that no sync holds a frame). A
    // charge is saved there before the game hears of it, and refused
    // (PurchasingUnavailable) when it cannot be. Completions are saved
    // together, one save at a time, so that a launch that delivers many
    // purchases settles them in one or two writes. A completion that cannot
    // be saved is reported (one line, on the store's reporter, which reaches
    // standard error) and stays to be saved: it is tried again after the
    // game's next flush, and at exit. Until then the file still holds the
    // purchase as unfinished, so it is delivered again rather than lost.
    void keep_ledger(std::unique_ptr<PurchaseLedgerWriter> writer) { ledger_ = std::move(writer); }
    // The same, saved in the call itself.
    void keep_ledger(std::shared_ptr<const PurchaseLedgerFile> ledger) { keep_ledger(make_inline_ledger_writer(std::move(ledger))); }

    // ---- the game's face ------------------------------------------------------
    const PurchasingModule& standard_module() const { return module_; }
    // Returns at once; OnInitialized or OnInitializeFailed follows in a frame.
    // listener_alive is the listener's life token: reports to a listener that
    // is gone are dropped (what the store recorded stays recorded).
    void initialize(StoreListener& listener, std::weak_ptr<const void> listener_alive,
                    const PurchasingConfiguration& configuration);

    // ---- control face -------------------------------------------------------------
    Refusal answer_initialization();
    Refusal fail_initialization(InitializationFailureReason reason);
    // Applies to the store listing and is kept for later initialisations.
    // Before the first initialisation any identifier is taken; afterwards
    // only those the game registered.
    Refusal set_product_available(std::string_view id, bool available);
    // What the listing calls a product on this store (defaults to its identifier).
    Refusal set_store_specific_id(std::string_view id, std::string store_specific_id);
    Refusal answer_purchase();
    Refusal fail_purchase(PurchaseFailureReason reason);

    std::size_t pending_count() const { return record_->unfinished.size(); }
    State state() const { return state_; }
    // The product whose purchase waits for an answer.
    const std::optional<std::string>& purchase_in_progress() const { return in_progress_; }
    // What the store's confirmation dialog asks about the purchase in
    // progress: the listing's title (made from the identifier's last part,
    // "games.x.unlock_all_levels" is "Unlock all levels") and its price.
    struct Confirmation {
        std::string title;
        std::string price;
    };
    static constexpr std::string_view kListingPrice = "1.99";
    std::optional<Confirmation> confirmation() const;
    Mode mode() const { return mode_; }
    void set_mode(Mode mode) { mode_ = mode; }
    const PurchaseRecord& record() const { return *record_; }
    // True while completions wait to be saved to the ledger file, or their save is under way.
    bool ledger_behind() const { return ledger_behind_ || ledger_in_flight(); }
    // Starts saving the completions that wait, now, without waiting for the
    // disk; false when the last save failed (reported).
    bool settle_ledger();
    // Saves the completions that wait and waits for the disk (an orderly
    // exit); false (reported) on failure.
    bool flush_ledger();
    // Waits for the saves under way to be answered (a script that answers a
    // purchase goes on once the game can hear of it).
    void wait_for_ledger();

    void on_frame(engine::World& world) override;

private:
    friend class StoreController;
    friend class AppleStoreExtension;

    void purchase(Product& product);
    void confirm(const Product& product);
    void restore(std::function<void(bool)> on_done);

    Refusal check_listing_id(std::string_view id) const;
    bool available_in_listing(std::string_view id) const;
    std::string store_specific_id(std::string_view id) const;
    void build_products();
    // Queues a report for the next on_frame; dropped if the listener is gone by then.
    void report(std::function<void(StoreListener&)> deliver);
    void report_failure(const std::string& product_id, PurchaseFailureReason reason);
    void deliver(StoreListener& listener, const std::string& transaction_id);
    // Everything unfinished, oldest first, in time linear in its number.
    void deliver_unfinished(StoreListener& listener);
    // Delivers the unfinished purchase at that place; its place afterwards
    // when it is still unfinished.
    void deliver_at(StoreListener& listener, std::size_t at);
    // Where that transaction is among the unfinished (looked for from
    // `hint` on first); npos when it is not.
    std::size_t find_unfinished(std::string_view transaction_id, std::size_t hint = 0) const;
    std::string new_transaction_id();
    // Hands the record to the ledger's writer; the save's ticket. 0 without a ledger.
    std::uint64_t save_record();
    // Takes the writer's answers: what is durable, what failed (reported).
    void take_ledger_answers();
    bool ledger_in_flight() const { return ledger_handed_ > ledger_answered_; }
    bool ledger_durable(std::uint64_t ticket) const { return ticket <= ledger_durable_; }
    // Its save failed and no later save that holds it is under way.
    bool ledger_failed(std::uint64_t ticket) const {
        return !ledger_durable(ticket) && ticket <= ledger_answered_ && !ledger_in_flight();
    }
    // A completion changed the record: saved at the end of this frame's on_frame.
    void completion_made() { ledger_behind_ = ledger_ != nullptr; }
    // Takes a refused charge back off the record.
    void take_back(const std::string& product_id, const std::string& transaction, bool newly_owned);
    // Charges whose record waits for the browser's commit to disk: each is
    // delivered once it is there, and refused if the browser will not keep it.
    void deliver_recorded_charges();
    struct ChargeOnTheWay {
        std::uint64_t ticket;  // the ledger's save
        std::uint64_t mark;    // the browser's commit of it
        std::string product_id;
        std::string transaction;
        bool newly_owned;
    };
    std::vector<ChargeOnTheWay> charges_on_the_way_;

    engine::World& world_;
    std::shared_ptr<PurchaseRecord> record_;
    std::unique_ptr<PurchaseLedgerWriter> ledger_;
    bool ledger_behind_ = false;
    std::uint64_t ledger_handed_ = 0, ledger_answered_ = 0, ledger_durable_ = 0;
    // After a failed save, the store's flush count then: the next try waits for a new flush.
    std::optional<std::uint64_t> ledger_failed_at_flush_;
    std::string ledger_error_reported_;
    Mode mode_;
    State state_ = State::Uninitialized;
    PurchasingModule module_;
    StoreController controller_;
    ExtensionProvider extensions_;
    ProductCollection products_;

    StoreListener* listener_ = nullptr;
    std::weak_ptr<const void> listener_alive_;
    std::vector<PurchasingConfiguration::Entry> configuration_;
    double initialize_asked_at_ = 0;

    std::optional<std::string> in_progress_;

    std::map<std::string, bool, std::less<>> listing_available_;
    std::map<std::string, std::string, std::less<>> listing_store_ids_;
    std::vector<std::function<void(StoreListener&)>> reports_;
};

}  // namespace services
