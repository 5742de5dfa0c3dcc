/*
 * Checks the shape of an ad unit id and words the message for one that does not fit.
 */
#include "platform/services/ad_sdk_unit_id.h"

#include <algorithm>

namespace services {

namespace {

constexpr std::string_view kPrefix = "ca-app-pub-";
constexpr std::size_t kPublisherDigits = 16;
constexpr std::size_t kUnitDigits = 10;

bool all_digits(std::string_view s) {
    // An empty view would pass, but the caller has already fixed the lengths at 16 and 10.
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool is_well_formed_ad_unit_id(std::string_view id) {
    if (!id.starts_with(kPrefix)) return false;
    id.remove_prefix(kPrefix.size());
    // After the 11-character prefix, 16 + 1 + 10 = 27 characters must remain. The length is tested
    // first so that index 16 exists.
    if (id.size() != kPublisherDigits + 1 + kUnitDigits || id[kPublisherDigits] != '/') return false;
    return all_digits(id.substr(0, kPublisherDigits)) && all_digits(id.substr(kPublisherDigits + 1));
}

std::optional<std::string> ad_unit_id_problem(std::string_view id) {
    if (is_well_formed_ad_unit_id(id)) return std::nullopt;
    return "Invalid ad unit id \"" + std::string(id) + "\": expected ca-app-pub-<16 digits>/<10 digits>";
}

}  // namespace services
