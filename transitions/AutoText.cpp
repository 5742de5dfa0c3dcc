/*
 * Picks the briefing for the mission being played and puts it in the text widget. The object's own
 * briefing comes first; otherwise the selected level, read from the world's store, picks an entry
 * of a fixed table. When neither gives a text, the widget is left alone.
 */
#include "transitions/AutoText.h"

#include <array>

#include "platform/engine/world.h"
#include "progress/keys.h"

namespace commando {

namespace {

// Word for word as the missions brief the player, spellings included.
constexpr std::array<std::string_view, keys::kMissionLevels> kBriefings = {
    "- There are 2 groups of Enemies.\n- Each group cosnsist of 5 Terrorist.\n- Commandor Kill all 10 terrorists.",
    "- Commandor there are 3 groups of Enemies now.\n- Each group cosnsist of 5 Terrorist.\n- So you have to kill "
    "all 15 terrorists.",
    "- This time enemies brought a TANK to destroy us.\n- You will initiate a bomb in TANK. \n- But first finish all "
    "terrorists.",
    "- You are in US Army base, terrorist attacked on it. \n- There are 4 differrent groups of terrorists.\n- Go and "
    "kill all of them.",
    "- Terrorist are attacking again on our basecamp. \n- Show no mercy and fight till your last bullet.",
    "- Commandor Be carefull this time, terrorists with helicopter. \n- You kill all terrrorist first. \n- Then "
    "initiate a bomb in helicopter.",
    "- Missions are now going to be difficult but not impossible. \n- Kill all group of terrorist.",
    "- Commandor clear the base camp from all terroists. \n- They are comming in different groups kill all of them.",
    "- Terrorists are taking help from missile launcher truck. \n- Kill all terroists carefully. \n- then plant a "
    "bomb in truck and destry it.",
    "commandor this is difficult mission \n Go and kill all terrorists.",
    "Clear the base camp from all terroists",
    "Kill all terrorists \n plant bomb in enemies weapon truck.",
    "Commandor you are last hope for \n this mission.",
    "Mission Impossible \n Commandor you have to do it.",
};

}  // namespace

std::string_view AutoText::briefing(int level) {
    // Keeps the index below inside the table: level 0 would otherwise turn into a huge unsigned
    // index.
    if (level < 1 || level > keys::kMissionLevels) return {};
    // Levels count from 1 and the table from 0, so level 14 reads entry 13. The view points at a
    // string literal and stays valid for the whole run.
    return kBriefings[static_cast<std::size_t>(level - 1)];
}

void AutoText::start() {
    const int level = world().store().get_int(keys::Selected_Level, keys::kSelectedLevelCompareDefault);
    // A view on ownBriefing borrows its characters, so that string must not change before the copy
    // below. A non-empty one wins even when the stored level is outside the table.
    const std::string_view text = ownBriefing.empty() ? briefing(level) : std::string_view(ownBriefing);
    if (text.empty()) return;  // not a mission level: the widget keeps what the scene gave it
    // The widget gets its own copy of the text; with no widget bound, nothing is written.
    if (engine::Text* widget = objectiveText.get()) widget->text = std::string(text);
}

const engine::ClassInfo& AutoText::reflect() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every call gives the same object.
    static const engine::ClassInfo info =
        engine::ClassBuilder<AutoText>("AutoText")
                                               .field("objectiveText", &AutoText::objectiveText)
                                               .field("ownBriefing", &AutoText::ownBriefing)
                                               .build();
    return info;
}

ENGINE_REGISTER_CLASS(AutoText)

}  // namespace commando
