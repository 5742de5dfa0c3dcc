#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/services/purchasing_ledger_file.h"
#include "platform/services/purchasing_record.h"

namespace services {

// Saves the purchase ledger so that the frame never waits on the disk: a
// save is known by its ticket (increasing), and its answer comes later.
// Only the newest record matters: a writer that finds several waiting
// writes the newest, and its answer stands for every ticket up to it.
class PurchaseLedgerWriter {
public:
    struct Answer {
        std::uint64_t ticket = 0;  // every save up to this one
        std::optional<std::string> error;  // set: none of them reached the disk
    };

    virtual ~PurchaseLedgerWriter() = default;
    virtual std::uint64_t hand_over(PurchaseRecord record) = 0;
    // The answers since the last call, oldest first; never blocks long.
    virtual std::vector<Answer> take_answers() = 0;
    // Blocks until every save handed over has its answer.
    virtual void wait() = 0;
};

// Saves in hand_over itself: tests and the browser, which has no threads.
std::unique_ptr<PurchaseLedgerWriter> make_inline_ledger_writer(std::shared_ptr<const PurchaseLedgerFile> file);
// Saves on a thread of its own (the desktop). Destroying it waits for what
// was handed over.
std::unique_ptr<PurchaseLedgerWriter> make_thread_ledger_writer(std::shared_ptr<const PurchaseLedgerFile> file);

}  // namespace services
