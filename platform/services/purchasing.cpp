#include "platform/services/purchasing.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "platform/engine/storage_commit.h"

namespace services {

bool is_apple_platform(std::string_view platform_name) {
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
    products_.clear();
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
        std::vector<std::string> unfinished;
        for (const auto& t : record_->unfinished) unfinished.push_back(t.transaction_id);
        for (const auto& id : unfinished) deliver(l, id);
    });
    return std::nullopt;
}

PurchasingService::Refusal PurchasingService::fail_initialization(InitializationFailureReason reason) {
    if (state_ != State::Initializing) return "no initialization is pending";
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
    if (state_ != State::Uninitialized && !configured)
        return "no product '" + std::string(id) + "' is registered with the store";
    return std::nullopt;
}

PurchasingService::Refusal PurchasingService::set_product_available(std::string_view id, bool available) {
    if (auto refusal = check_listing_id(id)) return refusal;
    listing_available_.insert_or_assign(std::string(id), available);
    if (Product* p = products_.with_id(id)) p->available_to_purchase = available;
    return std::nullopt;
}

PurchasingService::Refusal PurchasingService::set_store_specific_id(std::string_view id, std::string store_id) {
    if (auto refusal = check_listing_id(id)) return refusal;
    if (store_id.empty()) return "a store-specific identifier is needed";
    if (Product* p = products_.with_id(id)) p->definition.store_specific_id = store_id;
    listing_store_ids_.insert_or_assign(std::string(id), std::move(store_id));
    return std::nullopt;
}

void PurchasingService::purchase(Product& product) {
    auto fail = [this, &product](PurchaseFailureReason reason) { report_failure(product.definition.id, reason); };
    if (state_ != State::Initialized) return fail(PurchaseFailureReason::PurchasingUnavailable);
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
    in_progress_ = id;
}

PurchasingService::Refusal PurchasingService::answer_purchase() {
    if (!in_progress_) return "no purchase is in progress";
    const std::string id = *std::exchange(in_progress_, std::nullopt);
    const Product* product = products_.with_id(id);
    // Paid for from here on: on the record before the game hears of it.
    const PurchaseRecord before = *record_;
    const std::string transaction = new_transaction_id();
    record_->unfinished.push_back({id, transaction});
    if (product && product->definition.type == ProductType::NonConsumable) record_->owned.insert(id);
    if (!save_record()) {
        // Not charged: a record the store cannot keep would lose the purchase.
        *record_ = before;
        report_failure(id, PurchaseFailureReason::PurchasingUnavailable);
        return std::nullopt;
    }
    // The game hears of it once the record is on disk (in the browser, a
    // moment after the write returns).
    const std::uint64_t mark = engine::storage_mark();
    const bool newly_owned = record_->owned.size() != before.owned.size();
    if (engine::storage_commit(mark) == engine::StorageCommit::Durable)
        report([this, transaction](StoreListener& l) { deliver(l, transaction); });
    else
        charges_on_the_way_.push_back({mark, id, transaction, newly_owned});
    return std::nullopt;
}

void PurchasingService::deliver_recorded_charges() {
    std::erase_if(charges_on_the_way_, [this](const ChargeOnTheWay& c) {
        const engine::StorageCommit state = engine::storage_commit(c.mark);
        if (state == engine::StorageCommit::Pending) return false;
        if (state == engine::StorageCommit::Durable) {
            report([this, transaction = c.transaction](StoreListener& l) { deliver(l, transaction); });
            return true;
        }
        // The record of the charge never reached the disk: not charged.
        world_.store().report("The store's purchase ledger could not be saved: " + engine::storage_commit_error());
        std::erase_if(record_->unfinished, [&](const auto& t) { return t.transaction_id == c.transaction; });
        if (c.newly_owned) record_->owned.erase(c.product_id);
        completion_made();
        report_failure(c.product_id, PurchaseFailureReason::PurchasingUnavailable);
        return true;
    });
}

PurchasingService::Refusal PurchasingService::fail_purchase(PurchaseFailureReason reason) {
    if (!in_progress_) return "no purchase is in progress";
    const std::string id = *std::exchange(in_progress_, std::nullopt);
    report_failure(id, reason);
    return std::nullopt;
}

void PurchasingService::deliver(StoreListener& listener, const std::string& transaction_id) {
    auto it = std::find_if(record_->unfinished.begin(), record_->unfinished.end(),
                           [&](const auto& t) { return t.transaction_id == transaction_id; });
    if (it == record_->unfinished.end()) return;  // completed in the meantime
    Product* product = products_.with_id(it->product_id);
    if (!product) return;  // not registered in this launch: it waits on the record
    product->transaction_id = transaction_id;
    if (listener.ProcessPurchase(PurchaseEvent{*product}) == ProcessingResult::Complete) finish(transaction_id);
}

void PurchasingService::finish(const std::string& transaction_id) {
    if (std::erase_if(record_->unfinished, [&](const auto& t) { return t.transaction_id == transaction_id; }) > 0)
        completion_made();
}

void PurchasingService::confirm(const Product& product) {
    auto it = std::find_if(record_->unfinished.begin(), record_->unfinished.end(),
                           [&](const auto& t) { return t.product_id == product.definition.id; });
    if (it == record_->unfinished.end()) return;
    record_->unfinished.erase(it);
    completion_made();
}

bool PurchasingService::save_record() {
    if (!ledger_) return true;
    const std::optional<std::string> error = ledger_->save(*record_);
    if (!error) {
        ledger_behind_ = false;
        ledger_failed_at_flush_.reset();
        ledger_error_reported_.clear();
        return true;
    }
    ledger_failed_at_flush_ = world_.store().flush_count();
    // A full disk fails every try until it has room: one line for a run of them.
    if (*error != ledger_error_reported_) world_.store().report("The store's purchase ledger could not be saved: " + *error);
    ledger_error_reported_ = *error;
    return false;
}

bool PurchasingService::settle_ledger() { return !ledger_behind_ || save_record(); }

void PurchasingService::restore(std::function<void(bool)> on_done) {
    report([this, on_done = std::move(on_done)](StoreListener& l) {
        if (state_ != State::Initialized || !is_apple_platform(world_.platform_name())) {
            if (on_done) on_done(false);
            return;
        }
        const std::vector<std::string> owned(record_->owned.begin(), record_->owned.end());
        for (const auto& id : owned) {
            // What is still unfinished comes with every initialisation already.
            const bool unfinished = std::any_of(record_->unfinished.begin(), record_->unfinished.end(),
                                                [&](const auto& t) { return t.product_id == id; });
            Product* product = products_.with_id(id);
            if (unfinished || !product) continue;
            const std::string transaction = new_transaction_id();
            product->transaction_id = transaction;
            if (l.ProcessPurchase(PurchaseEvent{*product}) == ProcessingResult::Pending) {
                record_->unfinished.push_back({id, transaction});
                completion_made();
            }
        }
        if (on_done) on_done(true);
    });
}

std::string PurchasingService::new_transaction_id() {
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
    if (ledger_behind_ && (!ledger_failed_at_flush_ || world.store().flush_count() != *ledger_failed_at_flush_))
        save_record();
}

std::optional<PurchasingService::Confirmation> PurchasingService::confirmation() const {
    if (!in_progress_) return std::nullopt;
    const std::string_view id = *in_progress_;
    const std::size_t dot = id.rfind('.');
    std::string title(dot == std::string_view::npos ? id : id.substr(dot + 1));
    std::replace(title.begin(), title.end(), '_', ' ');
    if (!title.empty()) title[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(title[0])));
    return Confirmation{std::move(title), std::string(kListingPrice)};
}

}  // namespace services
