#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>

#include "platform/engine/prefs_store.h"

namespace offers_test {

// A preferences backend whose commits a test watches: before each one, and
// after each one that succeeded.
class WatchedBackend : public engine::PrefsBackend {
public:
    using Watch = std::function<void(const engine::PrefMap& changes, bool committed)>;
    WatchedBackend(std::unique_ptr<engine::PrefsBackend> inner, Watch watch)
        : inner_(std::move(inner)), watch_(std::move(watch)) {}
    engine::PrefMap load() override { return inner_->load(); }
    bool commit(const engine::PrefMap& changes) override {
        watch_(changes, false);
        const bool ok = inner_->commit(changes);
        if (ok) watch_(changes, true);
        return ok;
    }
    std::string last_error() const override { return inner_->last_error(); }

private:
    std::unique_ptr<engine::PrefsBackend> inner_;
    Watch watch_;
};

}  // namespace offers_test
