/*
 * Offers two ways of saving purchase records: one writes inside hand_over, the other passes the
 * record to a worker thread. The threaded one has a single waiting slot guarded by a mutex;
 * hand_over fills it, run empties it, writes with the mutex released and queues an answer for
 * take_answers. Tickets rise by one per hand_over, so an answer can stand for the skipped ones
 * before it.
 */
#include "platform/services/purchasing_ledger_writer.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>

namespace services {

namespace {

class InlineLedgerWriter final : public PurchaseLedgerWriter {
public:
    explicit InlineLedgerWriter(std::shared_ptr<const PurchaseLedgerFile> file) : file_(std::move(file)) {}
    std::uint64_t hand_over(PurchaseRecord record) override {
        answers_.push_back({++last_ticket_, file_->save(record)});
        return last_ticket_;
    }
    std::vector<Answer> take_answers() override { return std::exchange(answers_, {}); }
    // The answer is already queued when hand_over returns.
    void wait() override {}

private:
    std::shared_ptr<const PurchaseLedgerFile> file_;
    std::uint64_t last_ticket_ = 0;
    std::vector<Answer> answers_;
};

class ThreadLedgerWriter final : public PurchaseLedgerWriter {
public:
    explicit ThreadLedgerWriter(std::shared_ptr<const PurchaseLedgerFile> file) : file_(std::move(file)) {}
    ~ThreadLedgerWriter() override {
        {
            std::lock_guard lock(mutex_);
            // Set under the mutex so that run cannot miss it between testing its condition and
            // going to sleep.
            stopping_ = true;
        }
        work_.notify_one();
        if (thread_.joinable()) thread_.join();
    }

    std::uint64_t hand_over(PurchaseRecord record) override {
        std::uint64_t ticket = 0;
        {
            std::lock_guard lock(mutex_);
            ticket = ++last_ticket_;
            waiting_ = std::move(record);  // an older one not yet begun is never written
            waiting_ticket_ = ticket;
            // The thread starts with the first save, so a writer that is never used has none.
            if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        }
        work_.notify_one();
        return ticket;
    }
    std::vector<Answer> take_answers() override {
        std::lock_guard lock(mutex_);
        return std::exchange(answers_, {});
    }
    void wait() override {
        std::unique_lock lock(mutex_);
        // Both are needed: while a record is being written the slot is empty, but its answer is
        // not queued yet.
        idle_.wait(lock, [this] { return !waiting_ && !busy_; });
    }

private:
    void run() {
        std::unique_lock lock(mutex_);
        for (;;) {
            work_.wait(lock, [this] { return stopping_ || waiting_; });
            if (!waiting_) return;  // stopping, and everything is written
            PurchaseRecord record = std::move(*waiting_);
            // A moved-from optional still holds a value; without the reset the loop would write
            // again.
            waiting_.reset();
            // Copied before the mutex is released, since hand_over may change it during the write.
            // If tickets 2 and 3 arrive while 1 is being written, 3 replaces 2 and the answers are
            // 1 and 3.
            const std::uint64_t ticket = waiting_ticket_;
            busy_ = true;
            lock.unlock();
            std::optional<std::string> error = file_->save(record);
            lock.lock();
            busy_ = false;
            answers_.push_back({ticket, std::move(error)});
            if (!waiting_) idle_.notify_all();
        }
    }

    std::shared_ptr<const PurchaseLedgerFile> file_;
    std::mutex mutex_;
    std::condition_variable work_, idle_;
    std::optional<PurchaseRecord> waiting_;
    std::uint64_t waiting_ticket_ = 0;
    std::uint64_t last_ticket_ = 0;
    std::vector<Answer> answers_;
    bool busy_ = false;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace

std::unique_ptr<PurchaseLedgerWriter> make_inline_ledger_writer(std::shared_ptr<const PurchaseLedgerFile> file) {
    return std::make_unique<InlineLedgerWriter>(std::move(file));
}

std::unique_ptr<PurchaseLedgerWriter> make_thread_ledger_writer(std::shared_ptr<const PurchaseLedgerFile> file) {
#if defined(__EMSCRIPTEN__)
    // No threads there: the browser's write returns at once and its commit
    // to disk is waited for without the frame waiting (storage_commit.h).
    return make_inline_ledger_writer(std::move(file));
#else
    return std::make_unique<ThreadLedgerWriter>(std::move(file));
#endif
}

}  // namespace services
