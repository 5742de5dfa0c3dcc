#pragma once

#include <optional>
#include <string_view>

namespace services {

// Why the purchasing service could not initialise.
enum class InitializationFailureReason { PurchasingUnavailable, NoProductsAvailable, AppNotKnown };

// Why a purchase did not go through.
enum class PurchaseFailureReason {
    PurchasingUnavailable,
    ExistingPurchasePending,
    ProductUnavailable,
    SignatureInvalid,
    UserCancelled,
    PaymentDeclined,
    DuplicateTransaction,
    Unknown,
};

// The reason's name as the service reports it ("NoProductsAvailable").
std::string_view name(InitializationFailureReason reason);
std::string_view name(PurchaseFailureReason reason);

// The reason with that exact name, for tools; empty for any other text.
std::optional<InitializationFailureReason> initialization_failure_named(std::string_view text);
std::optional<PurchaseFailureReason> purchase_failure_named(std::string_view text);

}  // namespace services
