/*
 * Turns a purchase record into JSON text and back, and keeps that text in one file. Besides
 * success, loading has three outcomes: an absent file gives an empty record, an unreadable one
 * sets the error, and a damaged one is renamed out of the way so that the next save cannot replace
 * it. The text is checked in full before the caller's record is touched. Saving passes the whole
 * record to the engine's file replacement each time; nothing is appended.
 */
#include "platform/services/purchasing_ledger_file.h"

#include <nlohmann/json.hpp>
#include <set>

#include "platform/engine/safe_file.h"

namespace services {

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Written by to_json and demanded by from_json, so a file with another number counts as damaged
// and is moved aside. The refusal text spells the number out and has to change with it.
constexpr int kFormatVersion = 1;

std::string quoted(const fs::path& p) { return "\"" + p.string() + "\""; }

// Far more than any player's purchases: a few tens of bytes each.
constexpr std::size_t kMaxLedgerBytes = std::size_t{64} << 20;

json to_json(const PurchaseRecord& record) {
    // Starts as an array because a default json is null: with no unfinished purchases, null would
    // be saved and from_json would refuse the file.
    json unfinished = json::array();
    for (const auto& t : record.unfinished) unfinished.push_back({{"product", t.product_id}, {"transaction", t.transaction_id}});
    return {{"version", kFormatVersion},
            {"unfinished", std::move(unfinished)},
            {"owned", record.owned},
            {"transactions_made", record.transactions_made}};
}

// The record the text holds, or the reason it is not a ledger.
std::optional<std::string> from_json(const std::string& text, PurchaseRecord& out) {
    // With exceptions turned off, bad text comes back as a discarded value.
    const json doc = json::parse(text, nullptr, false);
    if (doc.is_discarded()) return "not JSON";
    if (!doc.is_object() || doc.value("version", json()) != kFormatVersion) return "not a ledger of version 1";
    // A missing key yields null here, so the type checks below catch absent and mistyped fields
    // alike. value() needs an object, hence the is_object test first.
    const json& unfinished = doc.value("unfinished", json());
    const json& owned = doc.value("owned", json());
    const json& made = doc.value("transactions_made", json());
    if (!unfinished.is_array() || !owned.is_array() || !made.is_number_unsigned()) return "a field is missing or of the wrong type";
    PurchaseRecord record;
    std::set<std::string, std::less<>> transactions;
    for (const json& t : unfinished) {
        if (!t.is_object() || !t.value("product", json()).is_string() || !t.value("transaction", json()).is_string())
            return "an unfinished purchase is malformed";
        std::string transaction = t["transaction"].get<std::string>();
        // The store never reuses one: a second entry could be delivered twice.
        if (!transactions.insert(transaction).second) return "the transaction " + transaction + " is there twice";
        record.unfinished.push_back({t["product"].get<std::string>(), std::move(transaction)});
    }
    for (const json& id : owned) {
        if (!id.is_string()) return "an owned product is malformed";
        record.owned.insert(id.get<std::string>());
    }
    record.transactions_made = made.get<std::uint64_t>();
    out = std::move(record);
    return std::nullopt;
}

}  // namespace

fs::path PurchaseLedgerFile::beside(const fs::path& prefs_file) { return fs::path(prefs_file.string() + ".store-ledger"); }

PurchaseLedgerFile::Loaded PurchaseLedgerFile::load() const {
    Loaded out;
    engine::FileRead read = engine::read_regular_file(path_, kMaxLedgerBytes);
    if (read.missing) return out;
    if (!read.ok()) {
        out.error = "the store's purchase ledger cannot be read: " + read.error;
        return out;
    }
    const std::string& text = read.bytes;
    const std::optional<std::string> damage = from_json(text, out.record);
    if (!damage) return out;
    // Kept for whoever can recover it; the game goes on with an empty record.
    const std::string base = path_.string() + ".damaged-";
    std::error_code ec;
    fs::path aside(base + "1");
    // With "-1" and "-2" taken, n = 2 gives "-2", n = 3 gives "-3", and the loop stops there.
    for (int n = 2; fs::exists(aside, ec) && n < 1000; ++n) aside = base + std::to_string(n);
    fs::rename(path_, aside, ec);
    // The damaged file is still in place, so this is reported as an error, which forbids writing
    // over it.
    if (ec) {
        out.error = "the store's purchase ledger " + quoted(path_) + " is damaged (" + *damage +
                    ") and cannot be moved aside: " + ec.message();
        return out;
    }
    out.moved_aside.push_back("the store's purchase ledger " + quoted(path_) + " is damaged (" + *damage +
                              "); moved it to " + quoted(aside) + " and started an empty one");
    return out;
}

std::optional<std::string> PurchaseLedgerFile::save(const PurchaseRecord& record) const {
    std::string error = engine::replace_file(path_, to_json(record).dump() + "\n");
    if (error.empty()) return std::nullopt;
    return error;
}

}  // namespace services
