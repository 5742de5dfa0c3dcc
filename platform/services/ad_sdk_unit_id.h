#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace services {

// An ad unit id names one ad slot: "ca-app-pub-", a 16-digit publisher
// number, "/", a 10-digit unit number.
bool is_well_formed_ad_unit_id(std::string_view id);

// The message a load of a malformed id fails with; nothing for a good id.
std::optional<std::string> ad_unit_id_problem(std::string_view id);

}  // namespace services
