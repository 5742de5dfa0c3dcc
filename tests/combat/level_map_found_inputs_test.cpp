// Map files that fuzzing found (kept under fuzz/corpus/level_map/, where every
// fuzz run replays them): each is refused with one MapError line, never with
// another exception that would end the program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/combat/level_map.h"

namespace {

struct FoundMap {
    const char* file;
    const char* refusal;  // the end of the one line
};

TEST(LevelMapFoundInputs, EachIsRefusedInOneLine) {
    const FoundMap found[] = {
        // A number beyond the range of a double: the JSON reader's overflow is not a syntax error.
        {"number_overflow.tmj", ": map: not valid JSON: number overflow parsing '1e400'"},
    };
    const std::filesystem::path dir = std::filesystem::path(COMMANDO_SOURCE_DIR) / "fuzz" / "corpus" / "level_map";
    for (const FoundMap& f : found) {
        try {
            combat::load_level_map(dir / f.file, {2, "", 0});
            ADD_FAILURE() << f.file << " was accepted";
        } catch (const combat::MapError& e) {
            const std::string what = e.what();
            EXPECT_TRUE(what.ends_with(f.refusal)) << f.file << ": " << what;
            EXPECT_EQ(what.find('\n'), std::string::npos) << what;
        } catch (const std::exception& e) {
            ADD_FAILURE() << f.file << " raised " << e.what();
        }
    }
}

}  // namespace
