#include "platform/engine/storage_commit.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstdlib>

// StoreFS is there only in the site's program; without it (node's programs,
// on the machine's own files) every write is durable when it returns.
EM_JS(double, commando_storage_mark, (), {
    return typeof StoreFS === "object" ? StoreFS.mark() : 0;
});
EM_JS(int, commando_storage_commit, (double mark), {
    return typeof StoreFS === "object" ? StoreFS.commitState(mark) : 0;
});
EM_JS(char*, commando_storage_commit_error, (), {
    return allocateUTF8(typeof StoreFS === "object" ? StoreFS.commitError() : "");
});
#endif

namespace engine {

#if defined(__EMSCRIPTEN__)

std::uint64_t storage_mark() { return static_cast<std::uint64_t>(commando_storage_mark()); }

StorageCommit storage_commit(std::uint64_t mark) {
    switch (commando_storage_commit(static_cast<double>(mark))) {
        case 0: return StorageCommit::Durable;
        case 1: return StorageCommit::Pending;
        default: return StorageCommit::Failed;
    }
}

std::string storage_commit_error() {
    char* text = commando_storage_commit_error();
    std::string out(text);
    std::free(text);
    return out;
}

#else

std::uint64_t storage_mark() { return 0; }
StorageCommit storage_commit(std::uint64_t) { return StorageCommit::Durable; }
std::string storage_commit_error() { return {}; }

#endif

}  // namespace engine
