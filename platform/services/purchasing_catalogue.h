#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace services {

// How the store treats a product: bought again and again, bought once, or
// renewed. The game registers only the first two.
enum class ProductType { Consumable, NonConsumable, Subscription };

struct ProductDefinition {
    std::string id;                 // the identifier the game registers and buys by
    std::string store_specific_id;  // what this store's listing calls it (usually the same)
    ProductType type = ProductType::Consumable;
};

// A registered product as the store sees it after initialisation.
struct Product {
    ProductDefinition definition;
    bool available_to_purchase = true;
    // The transaction being delivered with this product, if any.
    std::string transaction_id;
};

// The products of an initialised store, looked up by identifier.
class ProductCollection {
public:
    // nullptr when the store has no product with that identifier.
    Product* with_id(std::string_view id);
    const Product* with_id(std::string_view id) const;
    const std::vector<std::unique_ptr<Product>>& all() const { return products_; }

    void add(ProductDefinition definition, bool available);
    void clear() { products_.clear(); }

private:
    std::vector<std::unique_ptr<Product>> products_;  // stable addresses for the handles handed out
};

// The store module a configuration is built on. There is one, the
// platform's standard module.
class PurchasingModule {
public:
    std::string_view store_name() const { return "StandardStore"; }
};

// The products a game asks the store for, built on a module.
class PurchasingConfiguration {
public:
    struct Entry {
        std::string id;
        ProductType type;
    };

    explicit PurchasingConfiguration(const PurchasingModule& module) : module_(&module) {}

    // A later entry with the same identifier replaces the earlier one's type.
    PurchasingConfiguration& add_product(std::string_view id, ProductType type);

    const std::vector<Entry>& products() const { return products_; }
    const PurchasingModule& module() const { return *module_; }

private:
    const PurchasingModule* module_;
    std::vector<Entry> products_;
};

}  // namespace services
