/*
 * Puts a scripted StoreFS on the JavaScript global for as long as a FakeBrowserCommit lives, so
 * the test decides how commits end.
 */
#if defined(__EMSCRIPTEN__)
#include "tests/platform/fake_browser_commit.h"

#include <emscripten.h>

namespace {

// Marks count up from 1, but commitState ignores which one is asked about, so one set call settles
// earlier and later marks alike.
EM_JS(void, commando_fake_commit_install, (), {
    globalThis.StoreFS = {
        marks: 0,
        state: 1,
        mark: function() { return ++this.marks; },
        commitState: function() { return this.state; },
        commitError: function() { return "QuotaExceededError: the quota is used up"; },
    };
});
EM_JS(void, commando_fake_commit_remove, (), { delete globalThis.StoreFS; });
EM_JS(void, commando_fake_commit_set, (int state), { globalThis.StoreFS.state = state; });

}  // namespace

namespace testing_support {

FakeBrowserCommit::FakeBrowserCommit() { commando_fake_commit_install(); }
FakeBrowserCommit::~FakeBrowserCommit() { commando_fake_commit_remove(); }
void FakeBrowserCommit::set(engine::StorageCommit state) { commando_fake_commit_set(static_cast<int>(state)); }

}  // namespace testing_support

#endif
