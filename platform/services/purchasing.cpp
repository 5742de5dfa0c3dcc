#include "platform/services/purchasing.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine/storage_commit.h"

namespace services {

bool is_apple_platform(std::string_view platform_name) {
    // An exact, case-sensitive match; any other name, the empty one included, gives false.
    return platform_name == "IPhonePlayer" || platform_name == "OSXPlayer";
}

// ---- handles ------------------------------------------------------------------

ProductCollection& StoreController::products() { return service_.products_; }

void StoreController::initiate_purchase(Product& product) { service_.purchase(product); }

void StoreController::confirm_pending_purchase(Product& product) { service_.confirm(product); }

void AppleStoreExtension::restore_transactions(std::function<void(bool)> on_done) { service_.restore(std::move(on_done)); }

// ---- the service ----------------------------------------------------------------

PurchasingService::PurchasingService(engine::World& world, std::shared_ptr<PurchaseRecord> record, Mode mode)
    : world_(world), record_(std::move(record)), mode_(mode), controller_(*this), extensions_(*this) {}

void PurchasingService::initialize(StoreListener& listener, std::weak_ptr<const void> listener_alive,
                                   const PurchasingConfiguration& configuration) {
    // A new initialisation replaces whatever the store was doing.
    listener_ = &listener;
    listener_alive_ = std::move(listener_alive);
    configuration_ = configuration.products();
    // This destroys the Product objects, so pointers the game kept from an earlier initialisation
    // are no longer valid. The collection stays empty until the answer comes.
    products_.clear();
    // A purchase still waiting for its answer is dropped without a report. It was not yet on the
    // record, so nothing paid for is lost.
    in_progress_.reset();
    state_ = State::Initializing;
    initialize_asked_at_ = world_.real_time();
}

PurchasingService::Refusal PurchasingService::answer_initialization() {
    if (state_ != State::Initializing) return "no initialization is pending";
    build_products();
    const bool any_available = std::any_of(products_.all().begin(), products_.all().end(),
                                           [](const auto& p) { return p->available_to_purchase; });
    if (!any_available) {
        state_ = State::Failed;
        report([](StoreListener& l) { l.OnInitializeFailed(InitializationFailureReason::NoProductsAvailable); });
        return std::nullopt;
    }
    state_ = State::Initialized;
    report([this](StoreListener& l) {
        l.OnInitialized(controller_, extensions_);
        // Everything paid for and never completed comes again, oldest first.
        deliver_unfinished(l);
    });
    return std::nullopt;
}

PurchasingService::Refusal PurchasingService::fail_initialization(InitializationFailureReason reason) {
    if (state_ != State::Initializing) return "no initialization is pending";
    // build_products() has not run for this initialisation, so the collection stays empty after
    // this failure.
    state_ = State::Failed;
    report([reason](StoreListener& l) { l.OnInitializeFailed(reason); });
    return std::nullopt;
}

void PurchasingService::build_products() {
    products_.clear();
    for (const auto& entry : configuration_)
        products_.add({entry.id, store_specific_id(entry.id), entry.type}, available_in_listing(entry.id));
}

bool PurchasingService::available_in_listing(std::string_view id) const {
    auto it = listing_available_.find(id);
    // An identifier with no entry counts as available; the map holds only those that
    // set_product_available() was called for.
    return it == listing_available_.end() || it->second;
}

std::string PurchasingService::store_specific_id(std::string_view id) const {
    auto it = listing_store_ids_.find(id);
    return it == listing_store_ids_.end() ? std::string(id) : it->second;
}

PurchasingService::Refusal PurchasingService::check_listing_id(std::string_view id) const {
    if (id.empty()) return "a product identifier is needed";
    // Once the game has said what it sells, any other identifier is a mistake.
    const bool configured = std::any_of(configuration_.begin(), configuration_.end(),
                                        [&](const auto& e) { return e.id == id; });
    // The check also holds after a failed initialisation, since configuration_ keeps the list the
    // game gave.
    if (state_ != State::Uninitialized && !configured)
        return "no product '" + std::string(id) + "' is registered with the store";
    return std::nullopt;
}

PurchasingService::Refusal PurchasingService::set_product_available(std::string_view id, bool available) {
    if (auto refusal = check_listing_id(id)) return refusal;
    // The map carries the mark into later build_products() calls. A product already built is
    // changed as well, so the next purchase sees it.
    listing_available_.insert_or_assign(std::string(id), available);
    if (Product* p = products_.with_id(id)) p->available_to_purchase = available;
    return std::nullopt;
}

PurchasingService::Refusal PurchasingService::set_store_specific_id(std::string_view id, std::string store_id) {
    if (auto refusal = check_listing_id(id)) return refusal;
    if (store_id.empty()) return "a store-specific identifier is needed";
    // This copy has to come before the move below, or it would read a moved-from string.
    if (Product* p = products_.with_id(id)) p->definition.store_specific_id = store_id;
    listing_store_ids_.insert_or_assign(std::string(id), std::move(store_id));
    return std::nullopt;
}

void PurchasingService::purchase(Product& product) {
    // Failures are queued too, so the game's call returns before OnPurchaseFailed is heard.
    auto fail = [this, &product](PurchaseFailureReason reason) { report_failure(product.definition.id, reason); };
    if (state_ != State::Initialized) return fail(PurchaseFailureReason::PurchasingUnavailable);
    // One purchase at a time for the whole store, whichever product it is for.
    if (in_progress_) return fail(PurchaseFailureReason::ExistingPurchasePending);
    if (!product.available_to_purchase) return fail(PurchaseFailureReason::ProductUnavailable);
    const std::string& id = product.definition.id;
    // The store will not take a second payment for something the game has
    // not yet completed, nor for a non-consumable the player already owns.
    if (std::any_of(record_->unfinished.begin(), record_->unfinished.end(),
                    [&](const auto& t) { return t.product_id == id; }))
        return fail(PurchaseFailureReason::ExistingPurchasePending);
    if (product.definition.type == ProductType::NonConsumable && record_->owned.contains(id))
        return fail(PurchaseFailureReason::DuplicateTransaction);
    // Nothing is recorded until the answer. The identifier is kept and not a pointer, because an
    // initialisation replaces the Product objects.
    in_progress_ = id;
}

PurchasingService::Refusal PurchasingService::answer_purchase() {
    if (!in_progress_) return "no purchase is in progress";
    const std::string id = *std::exchange(in_progress_, std::nullopt);
    const Product* product = products_.with_id(id);
    // Paid for from here on: on the record before the game hears of it.
    const std::string transaction = new_transaction_id();
    record_->unfinished.push_back({id, transaction});
    const bool newly_owned = product && product->definition.type == ProductType::NonConsumable && record_->owned.insert(id).second;
    const bool was_behind = ledger_behind_;
    const std::uint64_t ticket = save_record();
    if (ledger_failed(ticket)) {
        // Not charged: a record the store cannot keep would lose the purchase.
        // The file holds what it held before, so nothing new waits for it.
        take_back(id, transaction, newly_owned);
        ledger_behind_ = was_behind;
        report_failure(id, PurchaseFailureReason::PurchasingUnavailable);
        return std::nullopt;
    }
    // The game hears of it once the record is on disk: when the ledger's
    // writer says so, and in the browser a moment after the write returns.
    const std::uint64_t mark = engine::storage_mark();
    if (ledger_durable(ticket) && engine::storage_commit(mark) == engine::StorageCommit::Durable)
        report([this, transaction](StoreListener& l) { deliver(l, transaction); });
    else
        charges_on_the_way_.push_back({ticket, mark, id, transaction, newly_owned});
    return std::nullopt;
}

void PurchasingService::take_back(const std::string& product_id, const std::string& transaction, bool newly_owned) {
    if (const std::size_t at = find_unfinished(transaction, record_->unfinished.size() - 1); at != std::string::npos)
        record_->unfinished.erase(record_->unfinished.begin() + static_cast<std::ptrdiff_t>(at));
    if (newly_owned) record_->owned.erase(product_id);
}

void PurchasingService::deliver_recorded_charges() {
    std::erase_if(charges_on_the_way_, [this](const ChargeOnTheWay& c) {
        if (ledger_failed(c.ticket)) {
            // Reported already by the ledger's answer.
            take_back(c.product_id, c.transaction, c.newly_owned);
            report_failure(c.product_id, PurchaseFailureReason::PurchasingUnavailable);
            return true;
        }
        if (!ledger_durable(c.ticket)) return false;
        const engine::StorageCommit state = engine::storage_commit(c.mark);
        if (state == engine::StorageCommit::Pending) return false;
        if (state == engine::StorageCommit::Durable) {
            report([this, transaction = c.transaction](StoreListener& l) { deliver(l, transaction); });
            return true;
        }
        // The record of the charge never reached the disk: not charged.
        world_.store().report("The store's purchase ledger could not be saved: " + engine::storage_commit_error());
        take_back(c.product_id, c.transaction, c.newly_owned);
        completion_made();
        report_failure(c.product_id, PurchaseFailureReason::PurchasingUnavailable);
        return true;
    });
}

PurchasingService::Refusal PurchasingService::fail_purchase(PurchaseFailureReason reason) {
    if (!in_progress_) return "no purchase is in progress";
    // The record needs no undoing, as a purchase is written there only on success.
    const std::string id = *std::exchange(in_progress_, std::nullopt);
    report_failure(id, reason);
    return std::nullopt;
}

std::size_t PurchasingService::find_unfinished(std::string_view transaction_id, std::size_t hint) const {
    const auto& all = record_->unfinished;
    hint = std::min(hint, all.size());
    for (std::size_t k = hint; k < all.size(); ++k)
        if (all[k].transaction_id == transaction_id) return k;
    for (std::size_t k = 0; k < hint; ++k)
        if (all[k].transaction_id == transaction_id) return k;
    return std::string::npos;
}

void PurchasingService::deliver(StoreListener& listener, const std::string& transaction_id) {
    // Completed in the meantime when it is not there.
    if (const std::size_t at = find_unfinished(transaction_id); at != std::string::npos) deliver_at(listener, at);
}

void PurchasingService::deliver_unfinished(StoreListener& listener) {
    std::vector<std::string> ids;
    ids.reserve(record_->unfinished.size());
    for (const auto& t : record_->unfinished) ids.push_back(t.transaction_id);
    // Each is looked for where the last one was left: the game completes or
    // keeps them in order, so every lookup is short.
    std::size_t hint = 0;
    for (const std::string& id : ids) {
        const std::size_t at = find_unfinished(id, hint);
        if (at == std::string::npos) continue;  // completed in the meantime
        deliver_at(listener, at);
        hint = at < record_->unfinished.size() && record_->unfinished[at].transaction_id == id ? at + 1 : at;
    }
}

void PurchasingService::deliver_at(StoreListener& listener, std::size_t at) {
    const std::string transaction_id = record_->unfinished[at].transaction_id;
    Product* product = products_.with_id(record_->unfinished[at].product_id);
    if (!product) return;  // not registered in this launch: it waits on the record
    product->transaction_id = transaction_id;
    if (listener.ProcessPurchase(PurchaseEvent{*product}) != ProcessingResult::Complete) return;
    // The listener may have completed others meanwhile: looked for from where it was.
    if (const std::size_t now = find_unfinished(transaction_id, at); now != std::string::npos) {
        record_->unfinished.erase(record_->unfinished.begin() + static_cast<std::ptrdiff_t>(now));
        completion_made();
    }
}

void PurchasingService::confirm(const Product& product) {
    // New entries go on the end, so the first match is the oldest. With none left, the call does
    // nothing.
    auto it = std::find_if(record_->unfinished.begin(), record_->unfinished.end(),
                           [&](const auto& t) { return t.product_id == product.definition.id; });
    if (it == record_->unfinished.end()) return;
    record_->unfinished.erase(it);
    completion_made();
}

std::uint64_t PurchasingService::save_record() {
    if (!ledger_) return 0;
    ledger_handed_ = ledger_->hand_over(*record_);
    ledger_behind_ = false;
    take_ledger_answers();  // a writer that saves in the call has answered already
    return ledger_handed_;
}

void PurchasingService::take_ledger_answers() {
    if (!ledger_) return;
    for (PurchaseLedgerWriter::Answer& a : ledger_->take_answers()) {
        ledger_answered_ = std::max(ledger_answered_, a.ticket);
        if (!a.error) {
            ledger_durable_ = std::max(ledger_durable_, a.ticket);
            ledger_failed_at_flush_.reset();
            ledger_error_reported_.clear();
            continue;
        }
        if (ledger_durable(a.ticket)) continue;
        // A later save holds the same changes, and more: its answer decides.
        if (a.ticket == ledger_handed_) {
            ledger_behind_ = true;
            ledger_failed_at_flush_ = world_.store().flush_count();
        }
        // A full disk fails every try until it has room: one line for a run of them.
        if (*a.error != ledger_error_reported_) world_.store().report("The store's purchase ledger could not be saved: " + *a.error);
        ledger_error_reported_ = *a.error;
    }
}

bool PurchasingService::settle_ledger() {
    take_ledger_answers();
    // One save at a time: what changes meanwhile goes in the next one.
    if (ledger_behind_ && !ledger_in_flight()) save_record();
    return !ledger_behind_;
}

void PurchasingService::wait_for_ledger() {
    if (!ledger_) return;
    ledger_->wait();
    take_ledger_answers();
}

bool PurchasingService::flush_ledger() {
    wait_for_ledger();
    if (ledger_behind_) {
        save_record();
        wait_for_ledger();
    }
    return !ledger_behind_;
}

void PurchasingService::restore(std::function<void(bool)> on_done) {
    report([this, on_done = std::move(on_done)](StoreListener& l) {
        // Checked when the report runs and not when the restore was asked for, so a request made
        // during initialisation can still go through.
        if (state_ != State::Initialized || !is_apple_platform(world_.platform_name())) {
            if (on_done) on_done(false);
            return;
        }
        // A copy keeps the loop valid should a callback lead to a change in the owned set.
        const std::vector<std::string> owned(record_->owned.begin(), record_->owned.end());
        for (const auto& id : owned) {
            // What is still unfinished comes with every initialisation already.
            const bool unfinished = std::any_of(record_->unfinished.begin(), record_->unfinished.end(),
                                                [&](const auto& t) { return t.product_id == id; });
            Product* product = products_.with_id(id);
            if (unfinished || !product) continue;
            const std::string transaction = new_transaction_id();
            product->transaction_id = transaction;
            // The entry is added only after a Pending answer, the reverse of a purchase: ownership
            // is already on the record, so the product can be restored again. completion_made()
            // serves here just to mark the ledger as behind.
            if (l.ProcessPurchase(PurchaseEvent{*product}) == ProcessingResult::Pending) {
                record_->unfinished.push_back({id, transaction});
                completion_made();
            }
        }
        if (on_done) on_done(true);
    });
}

std::string PurchasingService::new_transaction_id() {
    // With the counter at 41 this returns T42 and leaves 42. The counter lives in the record, so
    // copying the record back also rewinds it.
    return "T" + std::to_string(++record_->transactions_made);
}

void PurchasingService::report(std::function<void(StoreListener&)> deliver) { reports_.push_back(std::move(deliver)); }

void PurchasingService::report_failure(const std::string& product_id, PurchaseFailureReason reason) {
    // Looked up at delivery: a new initialisation may have replaced the products.
    report([this, product_id, reason](StoreListener& l) {
        if (Product* p = products_.with_id(product_id)) l.OnPurchaseFailed(*p, reason);
    });
}

void PurchasingService::on_frame(engine::World& world) {
    if (mode_ == Mode::Automatic && state_ == State::Initializing &&
        world.real_time() - initialize_asked_at_ >= kAutoInitializeSeconds - 1e-9)
        answer_initialization();
    take_ledger_answers();
    deliver_recorded_charges();
    // Reports queued while these run wait for the next frame.
    std::vector<std::function<void(StoreListener&)>> due;
    due.swap(reports_);
    for (auto& r : due) {
        if (!listener_ || listener_alive_.expired()) break;
        r(*listener_);
    }
    // Everything this frame completed, in one write; after a failure, the
    // next try waits for the game's next flush, as its own saves do.
    if (ledger_behind_ && !ledger_in_flight() &&
        (!ledger_failed_at_flush_ || world.store().flush_count() != *ledger_failed_at_flush_))
        save_record();
}

std::optional<PurchasingService::Confirmation> PurchasingService::confirmation() const {
    if (!in_progress_) return std::nullopt;
    const std::string_view id = *in_progress_;
    const std::size_t dot = id.rfind('.');
    // Without a dot the whole identifier is used: "coins_100" becomes "Coins 100".
    std::string title(dot == std::string_view::npos ? id : id.substr(dot + 1));
    std::replace(title.begin(), title.end(), '_', ' ');
    // An identifier that ends in a dot leaves an empty title, hence the guard. The cast is needed
    // because toupper is undefined for negative char values.
    if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return Confirmation{std::move(title), std::string(kListingPrice)};
}

}  // namespace services
