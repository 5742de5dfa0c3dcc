#pragma once

#if defined(__EMSCRIPTEN__)
#include "platform/engine/storage_commit.h"

namespace testing_support {

// Stands in for the site's saves folder, whose storage commits to disk after
// the write returns: every mark stands where the test puts them all
// (Pending at first).
class FakeBrowserCommit {
public:
    FakeBrowserCommit();
    ~FakeBrowserCommit();
    FakeBrowserCommit(const FakeBrowserCommit&) = delete;
    FakeBrowserCommit& operator=(const FakeBrowserCommit&) = delete;

    void set(engine::StorageCommit state);
};

}  // namespace testing_support

#endif
