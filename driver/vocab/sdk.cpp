/*
 * Compiles the `sdk` command and the `expect ad`, `expect banner` and `expect store` checks into
 * actions that run later against a session. Words are checked while compiling; the state of a
 * service is looked at only when the action runs. The `sdk` steps all pass through with_control
 * and step, which turn a missing service into an error and a refusal into a failed outcome. Ad
 * counts take another route: hooks at launch, launch end and mark keep running totals in the
 * session's AdWindow, and `expect ad` reads them.
 */
#include "driver/vocab/sdk.h"

#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "ads/AdmobRewardedVideo.h"
#include "ads/AdmobRewardedVideo_DoubleCoins.h"
#include "ads/AdmobRewardedVideo_UnlockNL.h"
#include "ads/AdsManager.h"
#include "driver/lang/words.h"
#include "driver/vocab/extensions.h"
#include "driver/vocab/verbs.h"
#include "platform/services/ad_sdk.h"
#include "platform/services/ad_sdk_control.h"
#include "platform/services/daily_rewards.h"
#include "platform/services/purchasing.h"
#include "platform/services/video_network.h"
#include "platform/services/video_network_control.h"

namespace commando::driver {

namespace {

constexpr const char* kSdkUsage =
    "sdk rewarded CLASS loaded|failed \"MSG\"|earn \"TYPE\" AMOUNT|closed|show-failed \"MSG\" | "
    "sdk interstitial loaded|failed \"MSG\"|opened|closed|left | sdk video ready PLACEMENT on|off | "
    "sdk video result Finished|Skipped|Failed | "
    "sdk store initialized|init-failed REASON|product ID available|unavailable|purchased|purchase-failed REASON | "
    "sdk daily claim DAY | sdk close-ad";
constexpr const char* kExpectAdUsage = "expect ad video|rewarded-video|interstitial|rewarded CLASS N";
constexpr const char* kExpectBannerUsage = "expect banner shown|hidden|none";
constexpr const char* kExpectStoreUsage = "expect store pending N";

using Refusal = std::optional<std::string>;

// ---- words --------------------------------------------------------------------------

bool is(const Word& word, std::string_view keyword) { return !word.quoted && word.text == keyword; }

// "a, b or c": the choices a message offers.
std::string one_of(std::span<const std::string_view> choices) {
    std::string out;
    for (std::size_t k = 0; k < choices.size(); ++k) {
        // The separator goes in front of each choice but the first: two choices give "a or b",
        // three give "a, b or c".
        if (k > 0) out += k + 1 == choices.size() ? " or " : ", ";
        out += choices[k];
    }
    return out;
}

// Does not return, which callers rely on twice: a parser may end on this call without producing an
// Action, and the lines after a failed check may use the checked value as good.
[[noreturn]] void bad_word(const ArgReader& args, std::string_view what, const Word& word, std::string_view choices) {
    args.usage_error("unknown " + std::string(what) + " " + quote_word(word.text) + " (" + std::string(choices) + ")");
}

// The controllers whose rewarded ads the SDK labels with their class name.
std::span<const std::string_view> rewarded_classes() {
    // Static because the returned span points into the array, which has to outlive the call.
    static const std::array<std::string_view, 4> names{
        AdmobRewardedVideo::kClassName,
        AdmobRewardedVideo_DoubleCoins::kClassName,
        AdmobRewardedVideo_UnlockNL::kClassName,
        AdsManager::reflect().name(),
    };
    return names;
}

std::string rewarded_class(ArgReader& args) {
    const Word& word = args.word("CLASS");
    const auto names = rewarded_classes();
    // Only the text is compared, so a quoted class name is accepted here, while a quoted keyword
    // is turned down by is().
    if (std::find(names.begin(), names.end(), word.text) == names.end())
        bad_word(args, "class", word, one_of(names));
    return word.text;
}

// ---- steps on the control faces -------------------------------------------------------

// What the driver drives each service through, and what a launch without it lacks.
services::AdSdkControl& control_of(services::AdSdk& sdk) { return sdk.control(); }
services::VideoNetworkControl& control_of(services::VideoNetwork& network) { return network.control(); }
// The store and the calendar have no separate control object here, so they are handed on as
// themselves. These overloads let with_control treat the four services alike.
services::PurchasingService& control_of(services::PurchasingService& store) { return store; }
services::DailyRewardsService& control_of(services::DailyRewardsService& calendar) { return calendar; }

// A service driven through with_control needs its own specialization below, because this name is
// what the script reads when the launch lacks the service.
template <class Service>
constexpr std::string_view kServiceName = "";
template <>
constexpr std::string_view kServiceName<services::AdSdk> = "ad SDK";
template <>
constexpr std::string_view kServiceName<services::VideoNetwork> = "video network";
template <>
constexpr std::string_view kServiceName<services::PurchasingService> = "purchasing service";
template <>
constexpr std::string_view kServiceName<services::DailyRewardsService> = "daily-rewards calendar";

// Runs `use` on the control face of the current launch's Service.
template <class Service, class Use>
Action with_control(Use use) {
    return [use = std::move(use)](Session& s) -> Outcome {
        // Looked up at each run and not while compiling, so the action holds no pointer to a
        // service of an earlier launch.
        Service* service = s.world().service<Service>();
        if (!service) return Outcome::error("this launch has no " + std::string(kServiceName<Service>));
        return use(control_of(*service));
    };
}

// A step the stand-in may refuse: the refusal is what the script got
// instead of what the step needed.
template <class Service, class Step>
Action step(std::string needed, Step take_step) {
    // The auto parameter takes whatever type control_of returns for the service, so one wrapper
    // serves them all. An empty refusal means that the step was taken.
    return with_control<Service>([needed = std::move(needed), take_step = std::move(take_step)](auto& control) {
        const Refusal refusal = take_step(control);
        return refusal ? Outcome::fail(needed, *refusal) : Outcome::ok();
    });
}

template <class Step>
Action ad_step(std::string needed, Step take_step) {
    return step<services::AdSdk>(std::move(needed), std::move(take_step));
}

using AdControl = services::AdSdkControl;

// ---- sdk rewarded CLASS ... -------------------------------------------------------------

Action rewarded(ArgReader& args) {
    const std::string owner = rewarded_class(args);
    const std::string ad = owner + "'s rewarded ad";
    const Word& event = args.word("loaded|failed|earn|closed|show-failed");
    // The lambdas here keep their own copy of the owner, since the action runs after this parser
    // has returned. Further arguments are read inside the branch of the event that carries them,
    // so `loaded` and `closed` ask for none.
    if (is(event, "loaded"))
        return ad_step("a pending load of " + ad, [owner](AdControl& c) { return c.rewarded_loaded(owner); });
    if (is(event, "failed"))
        return ad_step("a pending load of " + ad, [owner, message = args.text("MSG")](AdControl& c) {
            return c.rewarded_load_failed(owner, message);
        });
    if (is(event, "earn")) {
        // The script gives TYPE before AMOUNT, so the two reads must stay in this order.
        std::string type = args.text("TYPE");
        const double amount = args.number("AMOUNT");
        return ad_step(ad + " shown and its reward not yet paid", [owner, type = std::move(type), amount](AdControl& c) {
            return c.rewarded_earn(owner, type, amount);
        });
    }
    if (is(event, "closed")) return ad_step(ad + " on screen", [owner](AdControl& c) { return c.rewarded_closed(owner); });
    if (is(event, "show-failed"))
        return ad_step(ad + " on screen", [owner, message = args.text("MSG")](AdControl& c) {
            return c.rewarded_show_failed(owner, message);
        });
    bad_word(args, "rewarded-ad event", event, "loaded, failed, earn, closed or show-failed");
}

// ---- sdk interstitial ... ------------------------------------------------------------------

Action interstitial(ArgReader& args) {
    const Word& event = args.word("loaded|failed|opened|closed|left");
    // The two phrases are what a failed outcome reports as needed: `loaded` and `failed` answer a
    // load that was asked for, while the other events happen to an ad already showing.
    const std::string pending = "a pending interstitial load";
    const std::string on_screen = "an interstitial on screen";
    if (is(event, "loaded")) return ad_step(pending, [](AdControl& c) { return c.interstitial_loaded(); });
    if (is(event, "failed"))
        return ad_step(pending, [message = args.text("MSG")](AdControl& c) { return c.interstitial_load_failed(message); });
    if (is(event, "opened")) return ad_step(on_screen, [](AdControl& c) { return c.interstitial_opened(); });
    if (is(event, "closed")) return ad_step(on_screen, [](AdControl& c) { return c.interstitial_closed(); });
    if (is(event, "left")) return ad_step(on_screen, [](AdControl& c) { return c.interstitial_left(); });
    bad_word(args, "interstitial event", event, "loaded, failed, opened, closed or left");
}

// ---- sdk video ... ------------------------------------------------------------------------

constexpr std::pair<std::string_view, services::ShowResult> kShowResults[] = {
    {"Finished", services::ShowResult::Finished},
    {"Skipped", services::ShowResult::Skipped},
    {"Failed", services::ShowResult::Failed},
};

Action video_ready(ArgReader& args) {
    const Word& placement = args.word("PLACEMENT");
    // Checked while compiling, so a misspelt placement is reported as a usage error before any
    // step of this action runs.
    if (!services::VideoNetwork::is_placement(placement.text)) {
        const std::string_view placements[] = {services::VideoNetwork::kDefaultPlacement,
                                               services::VideoNetwork::kRewardedPlacement};
        bad_word(args, "placement", placement, one_of(placements));
    }
    const Word& state = args.word("on|off");
    // Past this line the word is one of the two, so testing for `on` alone settles the state
    // below.
    if (!is(state, "on") && !is(state, "off")) bad_word(args, "switch", state, "on or off");
    return step<services::VideoNetwork>(
        "a known placement", [placement = placement.text, ready = is(state, "on")](services::VideoNetworkControl& c) {
            return c.set_ready(placement, ready);
        });
}

// The lambdas below copy their structured binding through an init-capture:
// Clang 14 cannot capture a binding by name.
Action video_result(ArgReader& args) {
    const Word& word = args.word("Finished|Skipped|Failed");
    // The match is exact, capital letter included: `finished` ends in the usage error below.
    for (const auto& [name, result] : kShowResults)
        if (is(word, name))
            return step<services::VideoNetwork>(
                "a video on screen", [result = result](services::VideoNetworkControl& c) { return c.result(result); });
    bad_word(args, "show result", word, "Finished, Skipped or Failed");
}

Action video(ArgReader& args) {
    const Word& what = args.word("ready|result");
    if (is(what, "ready")) return video_ready(args);
    if (is(what, "result")) return video_result(args);
    bad_word(args, "video step", what, "ready or result");
}

// ---- sdk store ... ------------------------------------------------------------------------

using Store = services::PurchasingService;

template <class Step>
Action store_step(std::string needed, Step take_step) {
    return step<Store>(std::move(needed), std::move(take_step));
}

Action store_product(ArgReader& args) {
    std::string id = args.text("ID");
    const Word& state = args.word("available|unavailable");
    // Past this check, anything that is not `available` is `unavailable`. The ID gets no such
    // check here; the store may refuse it when the step runs.
    if (!is(state, "available") && !is(state, "unavailable"))
        bad_word(args, "product state", state, "available or unavailable");
    return store_step("a product the store can list",
                      [id = std::move(id), available = is(state, "available")](Store& store) {
                          return store.set_product_available(id, available);
                      });
}

Action store(ArgReader& args) {
    const Word& what = args.word("initialized|init-failed|product|purchased|purchase-failed");
    const std::string pending = "a pending store initialization";
    const std::string in_progress = "a purchase in progress";
    if (is(what, "initialized")) return store_step(pending, [](Store& s) { return s.answer_initialization(); });
    if (is(what, "init-failed")) {
        const Word& word = args.word("REASON");
        const auto reason = services::initialization_failure_named(word.text);
        // An unknown reason stops here, so the dereference in the next line has a value. The
        // lambda then keeps the plain reason and not the optional.
        if (!reason) bad_word(args, "initialization failure reason", word, "a reason the store reports, such as NoProductsAvailable");
        return store_step(pending, [reason = *reason](Store& s) { return s.fail_initialization(reason); });
    }
    if (is(what, "product")) return store_product(args);
    if (is(what, "purchased"))
        return store_step(in_progress, [](Store& s) {
            // The answer is given first and its refusal held over the wait, which is made whether
            // or not the store refused.
            Store::Refusal refusal = s.answer_purchase();
            // The charge reaches the game once its record is saved: a script waits for that save.
            s.wait_for_ledger();
            return refusal;
        });
    if (is(what, "purchase-failed")) {
        const Word& word = args.word("REASON");
        const auto reason = services::purchase_failure_named(word.text);
        if (!reason) bad_word(args, "purchase failure reason", word, "a reason the store reports, such as UserCancelled");
        return store_step(in_progress, [reason = *reason](Store& s) { return s.fail_purchase(reason); });
    }
    bad_word(args, "store step", what, "initialized, init-failed, product, purchased or purchase-failed");
}

// ---- sdk daily claim DAY ---------------------------------------------------------------------

Action daily(ArgReader& args) {
    const Word& what = args.word("claim");
    if (!is(what, "claim")) bad_word(args, "calendar step", what, "claim");
    // Any day: the game must ignore a day outside its grant table.
    const int day = args.integer("DAY");
    return step<services::DailyRewardsService>(
        "an active daily-rewards calendar", [day](services::DailyRewardsService& calendar) { return calendar.claim(day); });
}

// ---- sdk close-ad --------------------------------------------------------------------------

// The player's close button on the ad on top of the screen, whichever it is.
Action close_ad(ArgReader&) {
    return ad_step("an ad on screen", [](AdControl& c) { return c.close_ad_on_screen(); });
}

// The verb names are also spelled out in kSdkUsage and in the choices given to compile_verb, so a
// new row has to be added in those two places as well.
constexpr Verb kSdkVerbs[] = {
    {"rewarded", rewarded}, {"interstitial", interstitial}, {"video", video},
    {"store", store},       {"daily", daily},               {"close-ad", close_ad},
};

// ---- full-screen ads shown, counted since the mark -------------------------------------------

// One count of full-screen ads: a video placement, the interstitials, or
// one owner's rewarded ads.
struct AdCount {
    std::string label;  // as `expect ad` names it: "interstitial", "rewarded AdsManager"
    // One signature for all readers lets a single table cover every kind of ad. The second
    // argument is the owner below: a placement for videos, a class name for rewarded ads, and
    // unused for interstitials.
    int (*read)(engine::World&, std::string_view owner);
    std::string owner;
};

int videos_shown(engine::World& w, std::string_view placement) {
    auto* network = w.service<services::VideoNetwork>();
    // A launch without the network counts as zero instead of failing, so a tally has an entry for
    // every count whatever services are present.
    return network ? network->control().shown(placement) : 0;
}

int interstitials_shown(engine::World& w, std::string_view) {
    auto* sdk = w.service<services::AdSdk>();
    return sdk ? sdk->control().interstitials_shown() : 0;
}

int rewarded_shown(engine::World& w, std::string_view owner) {
    auto* sdk = w.service<services::AdSdk>();
    return sdk ? sdk->control().rewarded_shown(owner) : 0;
}

// Built on first use and not changed afterwards, so a position in it means the same count
// throughout. Tally, AdWindow and the index held by `expect ad` all depend on that.
const std::vector<AdCount>& ad_counts() {
    static const std::vector<AdCount> counts = [] {
        std::vector<AdCount> out{
            {"video", videos_shown, std::string(services::VideoNetwork::kDefaultPlacement)},
            {"rewarded-video", videos_shown, std::string(services::VideoNetwork::kRewardedPlacement)},
            {"interstitial", interstitials_shown, {}},
        };
        // Three fixed rows and four classes make seven counts, with the rewarded ones at positions
        // 3 to 6.
        for (std::string_view owner : rewarded_classes())
            out.push_back({"rewarded " + std::string(owner), rewarded_shown, std::string(owner)});
        return out;
    }();
    return counts;
}

using Tally = std::vector<int>;  // one entry per ad count, in ad_counts() order

Tally tally_now(engine::World& w) {
    Tally out;
    for (const AdCount& c : ad_counts()) out.push_back(c.read(w, c.owner));
    return out;
}

// The session's window on the ad counts. Each launch's SDK counts from its
// own start; what ended launches showed is kept, so that a count since the
// mark adds up across restart-app and crash-app.
struct AdWindow {
    // Sized from the table, so that a window first touched by any of the hooks or checks already
    // has an entry for each count.
    Tally ended = Tally(ad_counts().size(), 0);      // shown by launches that have ended
    Tally at_launch = Tally(ad_counts().size(), 0);  // the current launch's counts when it began
    Tally at_mark = Tally(ad_counts().size(), 0);    // the session's totals at the mark

    // What ended launches showed, plus what the current one has added since it began. With 2 kept
    // from ended launches, a count of 5 now and 1 at launch, the total is 2 + 5 - 1 = 6.
    int total(std::size_t k, const Tally& now) const { return ended[k] + now[k] - at_launch[k]; }
};

Action expect_ad(std::size_t count_index, int wanted) {
    return [count_index, wanted](Session& s) -> Outcome {
        const AdWindow& window = s.state<AdWindow>();
        // With a total of 6 and 4 at the mark, 2 ads were shown since. Before any mark the stored
        // totals are zero, so the count runs from the start of the session.
        const int since = window.total(count_index, tally_now(s.world())) - window.at_mark[count_index];
        // The number has to match exactly: one ad too many fails just as one too few does.
        if (since == wanted) return Outcome::ok();
        return Outcome::fail(std::to_string(wanted) + " shown", std::to_string(since) + " shown");
    };
}

Action compile_expect_ad(ArgReader& args) {
    const Word& kind = args.word("video|rewarded-video|interstitial|rewarded");
    std::string label = kind.text;
    // Only `rewarded` takes a second word. Joined with a space, the two spell the label of a table
    // row, such as "rewarded AdsManager".
    if (is(kind, "rewarded")) label += " " + rewarded_class(args);
    const auto& counts = ad_counts();
    // The quoted test sits in the predicate so that a quoted kind matches no row and gets the same
    // error as an unknown one.
    const auto found = std::find_if(counts.begin(), counts.end(),
                                    [&](const AdCount& c) { return !kind.quoted && c.label == label; });
    if (found == counts.end()) bad_word(args, "ad kind", kind, "video, rewarded-video, interstitial or rewarded");
    const int wanted = args.count("N");
    args.finish();
    return expect_ad(static_cast<std::size_t>(found - counts.begin()), wanted);
}

void keep_ad_window(DriverExtensions& extensions) {
    // The baseline is taken as the launch begins, so a count that already stands at that moment is
    // not credited to it.
    extensions.on_launch([](Session& s) { s.state<AdWindow>().at_launch = tally_now(s.world()); });
    extensions.on_launch_end([](Session& s) {
        AdWindow& window = s.state<AdWindow>();
        const Tally now = tally_now(s.world());
        // Folds the ending launch into the kept totals, which needs its world still in place for
        // the tally. The old baseline stays until the next launch hook replaces it; a total read
        // in between would add this launch twice: with 6 just kept, 5 now and 1 at launch it would
        // give 10.
        for (std::size_t k = 0; k < now.size(); ++k) window.ended[k] = window.total(k, now);
    });
    extensions.on_mark([](Session& s) {
        AdWindow& window = s.state<AdWindow>();
        const Tally now = tally_now(s.world());
        // Only the mark moves. The kept totals and the launch baseline stay as they are, so a
        // later mark simply starts the count afresh.
        for (std::size_t k = 0; k < now.size(); ++k) window.at_mark[k] = window.total(k, now);
    });
}

// ---- banner and store ------------------------------------------------------------------------

constexpr std::pair<std::string_view, services::BannerState> kBannerStates[] = {
    {"shown", services::BannerState::Shown},
    {"hidden", services::BannerState::Hidden},
    {"none", services::BannerState::None},
};

std::string describe(services::BannerState state) {
    switch (state) {
        case services::BannerState::Shown: return "banner shown";
        case services::BannerState::Hidden: return "banner hidden";
        // Leaves the switch for the shared return, which also covers a value that no case names.
        case services::BannerState::None: break;
    }
    return "no banner";
}

Action compile_expect_banner(ArgReader& args) {
    const Word& word = args.word("shown|hidden|none");
    for (const auto& [name, wanted] : kBannerStates)
        if (is(word, name)) {
            args.finish();
            return with_control<services::AdSdk>([wanted = wanted](const AdControl& c) {
                const services::BannerState now = c.banner_state();
                // Both sides go through describe, so a failure reads as "banner shown" against "no
                // banner".
                return now == wanted ? Outcome::ok() : Outcome::fail(describe(wanted), describe(now));
            });
        }
    bad_word(args, "banner state", word, "shown, hidden or none");
}

Action compile_expect_store(ArgReader& args) {
    const Word& what = args.word("pending");
    if (!is(what, "pending")) args.unknown(what);
    const int wanted = args.count("N");
    args.finish();
    // Kept as an action of its own because with_control hands its lambda the store alone, while
    // the settling below needs the session's world.
    const Action count = with_control<Store>([wanted](const Store& store) {
        // The cast puts a signed type on both sides of the comparison with `wanted`.
        const auto now = static_cast<long long>(store.pending_count());
        if (now == wanted) return Outcome::ok();
        return Outcome::fail(std::to_string(wanted) + " pending", std::to_string(now) + " pending");
    });
    // Settling has to come before the count: read the other way round, a purchase whose grant is
    // still being written could show as pending.
    return [count](Session& s) {
        // A purchase is completed once its grant is durable: the script waits for the writer.
        s.world().store().settle();
        return count(s);
    };
}

}  // namespace

void register_sdk_commands(DriverExtensions& extensions) {
    extensions.add_command("sdk", kSdkUsage, [](ArgReader& args) {
        return compile_verb(args, "rewarded|interstitial|video|store|daily|close-ad", kSdkVerbs);
    });
    extensions.add_expectation("ad", kExpectAdUsage, compile_expect_ad);
    extensions.add_expectation("banner", kExpectBannerUsage, compile_expect_banner);
    extensions.add_expectation("store", kExpectStoreUsage, compile_expect_store);
    // The hooks belong with the `ad` expectation: without them its totals would hold nothing from
    // ended launches and no mark would move its starting point.
    keep_ad_window(extensions);
}

}  // namespace commando::driver
