/*
 * Keeps the products a game asks for and those the store has built from them, both as short lists
 * in the order added and searched from the front by identifier.
 */
#include "platform/services/purchasing_catalogue.h"

#include <algorithm>

namespace services {

Product* ProductCollection::with_id(std::string_view id) {
    auto it = std::find_if(products_.begin(), products_.end(), [&](const auto& p) { return p->definition.id == id; });
    return it == products_.end() ? nullptr : it->get();
}

const Product* ProductCollection::with_id(std::string_view id) const {
    // The other overload only reads, so one search can serve both.
    return const_cast<ProductCollection*>(this)->with_id(id);
}

void ProductCollection::add(ProductDefinition definition, bool available) {
    auto product = std::make_unique<Product>();
    product->definition = std::move(definition);
    product->available_to_purchase = available;
    products_.push_back(std::move(product));
}

PurchasingConfiguration& PurchasingConfiguration::add_product(std::string_view id, ProductType type) {
    // Identifiers stay unique and keep their place: adding a, b and then a again leaves a, b.
    auto it = std::find_if(products_.begin(), products_.end(), [&](const Entry& e) { return e.id == id; });
    if (it != products_.end())
        it->type = type;
    else
        products_.push_back({std::string(id), type});
    return *this;
}

}  // namespace services
