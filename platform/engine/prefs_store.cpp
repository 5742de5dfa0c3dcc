#include "platform/engine/prefs_store.h"

#include <cstdio>

namespace engine {

PrefsStore::PrefsStore(std::unique_ptr<PrefsBackend> backend) : backend_(std::move(backend)) {
    values_ = backend_->load();
    durable_ = values_;
}

PrefsStore::~PrefsStore() = default;

const PrefValue* PrefsStore::find(std::string_view key) const {
    auto it = values_.find(key);
    return it == values_.end() ? nullptr : &it->second;
}

std::int32_t PrefsStore::get_int(std::string_view key, std::int32_t fallback) const {
    const PrefValue* v = find(key);
    if (!v) return fallback;
    const auto* i = std::get_if<std::int32_t>(v);
    return i ? *i : fallback;
}

std::string_view PrefsStore::get_string(std::string_view key, std::string_view fallback) const {
    const PrefValue* v = find(key);
    if (!v) return fallback;
    const auto* s = std::get_if<std::string>(v);
    return s ? std::string_view(*s) : fallback;
}

bool PrefsStore::has_key(std::string_view key) const { return find(key) != nullptr; }

void PrefsStore::set_int(std::string_view key, std::int32_t value) { write(key, value); }

void PrefsStore::set_string(std::string_view key, std::string_view value) { write(key, std::string(value)); }

void PrefsStore::write(std::string_view key, PrefValue value) {
    auto it = values_.find(key);
    if (it == values_.end()) it = values_.emplace(std::string(key), PrefValue{}).first;
    it->second = value;
    auto d = dirty_.find(key);
    if (d == dirty_.end()) d = dirty_.emplace(std::string(key), PrefValue{}).first;
    d->second = std::move(value);
}

bool PrefsStore::flush() {
    ++flush_count_;
    last_flush_failed_ = false;
    if (dirty_.empty()) return true;
    if (!backend_->commit(dirty_)) {
        last_flush_failed_ = true;
        ++failed_flushes_;
        return false;
    }
    for (auto& [k, v] : dirty_) durable_.insert_or_assign(k, v);
    dirty_.clear();
    reported_error_.clear();
    return true;
}

void PrefsStore::save() {
    if (flush()) return;
    // A full disk fails every save until it has room again: one line says so.
    std::string why = flush_error();
    if (why == reported_error_) return;
    report("Progress could not be saved (" + why + "); the changes are kept and saved with the next save");
    reported_error_ = std::move(why);
}

void PrefsStore::report(std::string_view line) const {
    if (reporter_) reporter_(line);
    else std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

std::string PrefsStore::flush_error() const {
    if (!last_flush_failed_) return {};
    std::string why = backend_->last_error();
    return why.empty() ? "the backend refused the commit" : why;
}

const PrefValue* PrefsStore::find_durable(std::string_view key) const {
    auto it = durable_.find(key);
    return it == durable_.end() ? nullptr : &it->second;
}

bool MemoryPrefsBackend::commit(const PrefMap& changes) {
    if (storage_->refuse_commits) return false;
    for (const auto& [k, v] : changes) storage_->committed.insert_or_assign(k, v);
    ++storage_->commits;
    return true;
}

}  // namespace engine
