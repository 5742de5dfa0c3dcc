/*
 * Translates the two kinds of failure reason to and from their names. Each enum has one table,
 * which serves both directions through a pair of linear searches, so a name and its reverse lookup
 * cannot drift apart.
 */
#include "platform/services/purchasing_reasons.h"

#include <array>
#include <utility>

namespace services {

namespace {

// A new enumerator needs a row here and a larger array size; without the row it is reported as
// "Unknown" and cannot be found by name.
constexpr std::array<std::pair<InitializationFailureReason, std::string_view>, 3> kInitializationNames{{
    {InitializationFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {InitializationFailureReason::NoProductsAvailable, "NoProductsAvailable"},
    {InitializationFailureReason::AppNotKnown, "AppNotKnown"},
}};

constexpr std::array<std::pair<PurchaseFailureReason, std::string_view>, 8> kPurchaseNames{{
    {PurchaseFailureReason::PurchasingUnavailable, "PurchasingUnavailable"},
    {PurchaseFailureReason::ExistingPurchasePending, "ExistingPurchasePending"},
    {PurchaseFailureReason::ProductUnavailable, "ProductUnavailable"},
    {PurchaseFailureReason::SignatureInvalid, "SignatureInvalid"},
    {PurchaseFailureReason::UserCancelled, "UserCancelled"},
    {PurchaseFailureReason::PaymentDeclined, "PaymentDeclined"},
    {PurchaseFailureReason::DuplicateTransaction, "DuplicateTransaction"},
    {PurchaseFailureReason::Unknown, "Unknown"},
}};

// The returned view points into a string literal of the table, so it stays valid for the whole
// run.
template <class Reason, std::size_t N>
std::string_view name_in(const std::array<std::pair<Reason, std::string_view>, N>& table, Reason reason) {
    for (const auto& [r, n] : table)
        if (r == reason) return n;
    return "Unknown";
}

// The comparison is exact and case-sensitive: "UserCancelled" is found, "usercancelled" is not.
template <class Reason, std::size_t N>
std::optional<Reason> reason_in(const std::array<std::pair<Reason, std::string_view>, N>& table,
                                std::string_view text) {
    for (const auto& [r, n] : table)
        if (n == text) return r;
    return std::nullopt;
}

}  // namespace

std::string_view name(InitializationFailureReason reason) { return name_in(kInitializationNames, reason); }
std::string_view name(PurchaseFailureReason reason) { return name_in(kPurchaseNames, reason); }

// "Unknown" yields nothing here, as this enum has no such value, while purchase_failure_named()
// finds one for it.
std::optional<InitializationFailureReason> initialization_failure_named(std::string_view text) {
    return reason_in(kInitializationNames, text);
}
std::optional<PurchaseFailureReason> purchase_failure_named(std::string_view text) {
    return reason_in(kPurchaseNames, text);
}

}  // namespace services
