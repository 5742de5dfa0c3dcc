/*
 * Runs one launch of a game: it turns real seconds into frames, walks objects through their
 * callbacks and swaps scenes. An object starts inert, becomes live through spawn, and leaves in
 * two stages, marked at once by destroy and freed when the frame ends. Callbacks may create,
 * destroy, hide or enable things while a loop is running, so the loops walk by index, take queues
 * out before draining them, and null list entries instead of erasing them. Per-behaviour flags
 * record which callbacks have been delivered, so awake and start come once while enable and
 * disable can repeat. A thread-local stack of Worlds lets static names find the one whose code is
 * running.
 */
#include "platform/engine/world.h"

#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <thread>
#include <utility>
#include <vector>

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

// A page of its own, which learns nothing of ours.
EM_JS(void, commando_open_page, (const char* url), {
    if (typeof window !== "undefined") window.open(UTF8ToString(url), "_blank", "noopener");
});
#endif

extern char** environ;

namespace engine {

// Both counters start at zero and only climb. Relaxed order is enough because callers need a
// distinct number, not a view of other memory; each caller keeps its number in a function-local
// static, so it draws once per type.
std::size_t World::next_slot(SlotSpace space) {
    static std::array<std::atomic<std::size_t>, 2> next{};
    return next[static_cast<std::size_t>(space)].fetch_add(1, std::memory_order_relaxed);
}

namespace {

// This thread's live Worlds, oldest first, and the one a Use scope names.
thread_local std::vector<World*> t_live_worlds;
// Null while no Use scope is open on this thread; neither variable owns a World.
thread_local World* t_used_world = nullptr;

}  // namespace

World::World(WorldConfig config)
    : store_(config.store ? std::move(config.store)
                          : std::make_unique<PrefsStore>(std::make_unique<MemoryPrefsBackend>())),
      random_(config.seed),
      launch_urls_(config.launch_urls),
      platform_name_(std::move(config.platform_name)) {
    t_live_worlds.push_back(this);
}

// Must run on the thread that built the World, since only that thread's list holds the pointer
// erased at the end.
World::~World() {
    {
        // Destructors that ask for World::current() must get this World, even when a newer one is
        // live on the thread.
        const Use use(*this);
        // Tear down in scene order without running game callbacks: the launch is over.
        sequences_.clear();
        objects_.clear();
        textures_.clear();
    }
    std::erase(t_live_worlds, this);
}

// With A built before B this gives B, but A inside a Use of A, and A again once B is gone.
World& World::current() {
    if (t_used_world) return *t_used_world;
    if (t_live_worlds.empty()) throw std::logic_error("no World is live on this thread");
    return *t_live_worlds.back();
}

// Scopes nest by remembering the one they replace, so they must close in the reverse order of
// opening.
World::Use::Use(World& world) : previous_(t_used_world) { t_used_world = &world; }

World::Use::~Use() { t_used_world = previous_; }

// ---- objects ------------------------------------------------------------------

GameObject& World::create_object(std::string name, GameObject* parent) {
    auto owned = std::make_unique<GameObject>(*this, std::move(name));
    GameObject& o = *owned;
    // Counted up before use, so the first object gets 1.
    o.serial_ = ++serial_;
    // The vector moves only the owning pointers as it grows, so the reference taken above stays
    // good.
    objects_.push_back(std::move(owned));
    // Linked before the spawn below, so that the new object's place in the hierarchy is settled
    // when awake runs.
    if (parent) o.set_parent(parent);
    // A child made under a live parent joins the living at once.
    if (parent && parent->live_) spawn(o);
    return o;
}

// The whole tree becomes live before the first awake runs, so an awake can already find its
// children and siblings. Inactive objects become live too, but stay asleep until they are
// activated.
void World::spawn(GameObject& root) {
    std::vector<GameObject*> tree;
    collect_tree(root, tree);
    for (GameObject* o : tree) o->live_ = true;
    if (root.active_in_hierarchy()) activate(root);
}

GameObject& World::instantiate(const std::function<GameObject&(World&)>& make, Vec3 position, Quat rotation) {
    GameObject& copy = make(*this);
    // Placed before the spawn so that awake sees the final position. If the template built the
    // copy under a live parent, create_object has already spawned it, and the check below avoids a
    // second time.
    copy.position = position;
    copy.rotation = rotation;
    if (!copy.live_) spawn(copy);
    return copy;
}

// Lists parents before their children and appends to out without clearing it.
void World::collect_tree(GameObject& root, std::vector<GameObject*>& out) {
    out.push_back(&root);
    for (GameObject* c : root.children()) collect_tree(*c, out);
}

// Marking the whole tree makes a later destroy of a child a no-op. In the other order, child then
// parent, both are queued, and the Ref in the queue tells end_of_frame whether an object is still
// there.
void World::destroy(GameObject& object) {
    if (object.pending_destroy_) return;
    std::vector<GameObject*> tree;
    collect_tree(object, tree);
    for (GameObject* o : tree) o->pending_destroy_ = true;
    destroy_queue_.emplace_back(&object);
}

// The queued pointers are only compared with the owners in textures_, not followed.
void World::destroy(Texture& texture) {
    if (std::find(texture_destroy_queue_.begin(), texture_destroy_queue_.end(), &texture) ==
        texture_destroy_queue_.end())
        texture_destroy_queue_.push_back(&texture);
}

Texture& World::create_texture() {
    textures_.push_back(std::make_unique<Texture>());
    return *textures_.back();
}

// Works in passes over the whole tree: disable, then destroy callbacks, then unlinking, then
// freeing. All objects therefore still exist while any on_destroy runs.
void World::destroy_now(GameObject& object) {
    std::vector<GameObject*> tree;
    collect_tree(object, tree);
    // on_disable for what was enabled, then on_destroy for what had woken.
    for (GameObject* o : tree)
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get()); b && b->enabled_live_) disable_behaviour(*b);
    for (GameObject* o : tree)
        for (const auto& c : o->components())
            if (auto* b = dynamic_cast<Behaviour*>(c.get())) {
                // Stopped again after on_destroy, because that callback may start a sequence whose
                // owner is about to be freed.
                sequences_.stop_all(*b);
                if (b->awoken_) b->on_destroy();
                sequences_.stop_all(*b);
                // Nulled, not erased, so that positions hold for a loop that is walking these
                // lists by index.
                for (std::vector<Behaviour*>* list : {&behaviours_, &updaters_, &fixed_updaters_})
                    std::replace(list->begin(), list->end(), b, static_cast<Behaviour*>(nullptr));
                lists_have_holes_ = true;
            }
    // A surviving parent must not keep a child pointer to freed memory.
    object.set_parent(nullptr);
    for (GameObject* o : tree) {
        o->parent_ = nullptr;
        o->children_.clear();
    }
    std::erase_if(objects_, [&](const std::unique_ptr<GameObject>& p) {
        return std::find(tree.begin(), tree.end(), p.get()) != tree.end();
    });
}

GameObject* World::find(std::string_view name) const {
    for (const auto& o : objects_)
        if (o->live_ && !o->pending_destroy_ && o->name() == name && o->active_in_hierarchy()) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::objects() const {
    std::vector<GameObject*> out;
    out.reserve(objects_.size());
    for (const auto& o : objects_)
        if (o->live_ && !o->pending_destroy_) out.push_back(o.get());
    return out;
}

std::vector<GameObject*> World::roots() const {
    std::vector<GameObject*> out;
    for (const auto& o : objects_)
        if (o->live_ && !o->pending_destroy_ && !o->parent_) out.push_back(o.get());
    return out;
}

// ---- lifecycle ------------------------------------------------------------------

void World::on_component_attached(GameObject& owner, Component& component, FrameHooks hooks) {
    auto* b = dynamic_cast<Behaviour*>(&component);
    if (!b) return;
    behaviours_.push_back(b);
    if (hooks.update) updaters_.push_back(b);
    if (hooks.fixed_update) fixed_updaters_.push_back(b);
    // On an object that is not yet live or is inactive, the behaviour only joins the lists;
    // activate wakes it later.
    if (owner.live_ && !owner.pending_destroy_ && owner.active_in_hierarchy() && b->enabled_) enable_behaviour(*b);
}

// Only a change of the effective state counts: switching an object on under a hidden parent does
// nothing until the parent is shown.
void World::on_active_changed(GameObject& object, bool was_active) {
    const bool now_active = object.active_in_hierarchy();
    if (!was_active && now_active) activate(object);
    if (was_active && !now_active) deactivate(object);
}

// enabled_ is what the game asked for, and enabled_live_ is whether on_enable has been delivered
// without a matching on_disable. On an object that is not live or active the two may differ, and
// activate settles them later.
void World::on_behaviour_enabled_changed(Behaviour& b) {
    const GameObject& o = b.game_object();
    if (!o.live_ || o.pending_destroy_ || !o.active_in_hierarchy()) return;
    if (b.enabled_ && !b.enabled_live_) enable_behaviour(b);
    if (!b.enabled_ && b.enabled_live_) disable_behaviour(b);
}

void World::enable_behaviour(Behaviour& b) {
    if (!b.awoken_) {
        // Set before the call, so that a re-entrant enable from inside awake cannot run it twice.
        b.awoken_ = true;
        b.awake();
        // awake may have hidden its own object or disabled itself
        if (!b.is_active_and_enabled()) return;
    }
    b.enabled_live_ = true;
    b.on_enable();
    // The frame stamp holds start back to a later frame: a behaviour enabled during frame 5 starts
    // in frame 6, before that frame's updates. start_pending_ keeps one that is switched off and
    // on again from being queued twice.
    if (!b.started_ && !b.start_pending_) {
        b.start_pending_ = true;
        pending_starts_.push_back({Ref<Behaviour>(&b), frame_});
    }
}

// The flag drops first so that a nested call cannot deliver on_disable again, and sequences stop
// last so that those begun in on_disable end too.
void World::disable_behaviour(Behaviour& b) {
    b.enabled_live_ = false;
    b.on_disable();
    sequences_.stop_all(b);
}

void World::activate(GameObject& object) {
    if (!object.active_self_ || object.pending_destroy_) return;
    // Components may be added while we walk; index, don't iterate.
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components()[i].get());
        // Activity is asked again for each component, since an earlier awake or on_enable may have
        // hidden the object.
        if (b && b->enabled_ && !b->enabled_live_ && object.active_in_hierarchy()) enable_behaviour(*b);
    }
    // Copied because callbacks may add or move children during the walk.
    const std::vector<GameObject*> kids = object.children();
    for (GameObject* c : kids)
        if (c->active_self_ && object.active_in_hierarchy()) activate(*c);
}

// Needs no check of active_self_: below an already hidden child, enabled_live_ is false and
// nothing is called.
void World::deactivate(GameObject& object) {
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        auto* b = dynamic_cast<Behaviour*>(object.components()[i].get());
        if (b && b->enabled_live_) disable_behaviour(*b);
    }
    const std::vector<GameObject*> kids = object.children();
    for (GameObject* c : kids) deactivate(*c);
}

// ---- frame loop ------------------------------------------------------------------

void World::step(double real_seconds) {
    const Use use(*this);
    // What the frame does to its own input is no hand's.
    const Input::Unheard unheard(input_);
    // Advanced before any callback, so starts queued before the first step, stamped 0, are due in
    // frame 1.
    ++frame_;
    ++frames_in_scene_;
    real_delta_ = real_seconds;
    real_time_ += real_seconds;
    // A 0.016 second frame at scale 0.5 adds 0.008 seconds of game time; at scale 0 physics and
    // game time stand still while real time runs on.
    game_delta_ = real_seconds * time_scale_;
    game_time_ += game_delta_;
    sequences_.set_clock(frame_, game_time_);
    // What the store's writer has made durable since the last frame.
    store_->poll();

    run_physics();
    run_starts();
    run_updates();
    // The size is read on each pass, so a service added by on_frame gets its first call in this
    // same frame.
    for (std::size_t i = 0; i < services_.size(); ++i) services_[i]->on_frame(*this);
    sequences_.resume_due(frame_, game_time_);
    dispatcher_.drain();
    end_of_frame();
    input_.end_frame();
}

void World::run_physics() {
    // Whole steps of game time that have elapsed; counted, not summed, so
    // rounding never drops or adds one.
    const auto target = static_cast<std::uint64_t>(std::floor((game_time_ + 1e-9) / kFixedStep));
    while (physics_steps_ < target) {
        ++physics_steps_;
        // Behaviours added during the step wait for the next one; the list
        // only shrinks at a scene load, which the bound check survives.
        const std::size_t n = fixed_updaters_.size();
        for (std::size_t i = 0; i < n && i < fixed_updaters_.size(); ++i) {
            Behaviour* b = fixed_updaters_[i];
            if (b && b->started_ && b->is_active_and_enabled()) b->fixed_update();
        }
        std::vector<TriggerEntry> entries;
        // Entries made by fixed_update above are delivered in this step; those made by the
        // handlers below go to the fresh queue and wait for the next.
        entries.swap(trigger_queue_);
        for (auto& e : entries) {
            GameObject* mover = e.mover.get();
            GameObject* volume = e.volume.get();
            if (!mover || !volume || mover->pending_destroy_ || volume->pending_destroy_) continue;
            if (!mover->active_in_hierarchy() || !volume->active_in_hierarchy()) continue;
            for (std::size_t i = 0; i < mover->components().size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(mover->components()[i].get()); b && b->is_active_and_enabled())
                    b->on_trigger_enter(*volume);
            // The mover's handlers may have destroyed either object. A volume marked for
            // destruction hears nothing, but a mover that is merely marked is still reported to
            // it.
            if (!e.volume.get() || e.volume->pending_destroy_ || !e.mover.get()) continue;
            for (std::size_t i = 0; i < volume->components().size(); ++i)
                if (auto* b = dynamic_cast<Behaviour*>(volume->components()[i].get()); b && b->is_active_and_enabled())
                    b->on_trigger_enter(*mover);
        }
    }
}

void World::run_starts() {
    std::vector<PendingStart> due;
    std::vector<PendingStart> later;
    for (auto& p : pending_starts_) (p.frame < frame_ ? due : later).push_back(p);
    // Stored back before any start runs, so behaviours enabled by a start are queued safely and
    // not overwritten.
    pending_starts_ = std::move(later);
    for (auto& p : due) {
        Behaviour* b = p.behaviour.get();
        if (!b) continue;
        // Cleared before the checks below, or a behaviour that is inactive now could not be queued
        // again on its next activation.
        b->start_pending_ = false;
        if (b->started_) continue;
        if (!b->is_active_and_enabled()) {
            // Not active any more: start waits for the next activation.
            continue;
        }
        b->started_ = true;
        b->start();
    }
}

void World::run_updates() {
    // Drag handlers run ahead of the updates and, unlike them, do not wait for start.
    if (GameObject* dragged = input_.drag_target(); dragged && dragged->active_in_hierarchy()) {
        for (std::size_t i = 0; i < dragged->components().size(); ++i)
            if (auto* b = dynamic_cast<Behaviour*>(dragged->components()[i].get()); b && b->is_active_and_enabled())
                b->on_mouse_drag();
    }
    // Behaviours added by an update lie beyond n and wait for a later frame; the second bound
    // covers a list that shrinks meanwhile.
    const std::size_t n = updaters_.size();
    for (std::size_t i = 0; i < n && i < updaters_.size(); ++i) {
        Behaviour* b = updaters_[i];
        if (b && b->started_ && b->is_active_and_enabled()) b->update();
    }
}

void World::end_of_frame() {
    // Repeats until the queue stays empty, because on_destroy may destroy further objects; they go
    // in the same frame.
    while (!destroy_queue_.empty()) {
        std::vector<Ref<GameObject>> batch;
        batch.swap(destroy_queue_);
        for (auto& r : batch)
            if (GameObject* o = r.get()) destroy_now(*o);
    }
    // Comes after the objects, so a texture that an on_destroy gives up is freed in this frame
    // too.
    for (Texture* t : texture_destroy_queue_)
        std::erase_if(textures_, [t](const std::unique_ptr<Texture>& p) { return p.get() == t; });
    texture_destroy_queue_.clear();
    if (std::exchange(lists_have_holes_, false))
        for (std::vector<Behaviour*>* list : {&behaviours_, &updaters_, &fixed_updaters_}) std::erase(*list, nullptr);

    if (!requested_scene_.empty()) {
        // Emptied before building, so that a load_scene called by the builder or an awake survives
        // as the request for the next frame's end.
        const std::string name = std::exchange(requested_scene_, {});
        build_scene(name);
    }
}

// ---- scenes ---------------------------------------------------------------------

void World::register_scene(std::string name, SceneBuilder builder) { scenes_.insert_or_assign(std::move(name), std::move(builder)); }

bool World::has_scene(std::string_view name) const { return scenes_.find(name) != scenes_.end(); }

// The last valid request in a frame wins; an unknown name is logged and leaves an earlier request
// standing.
void World::load_scene(std::string_view name) {
    if (!has_scene(name)) {
        log_.error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return;
    }
    requested_scene_ = std::string(name);
}

// A request already made through load_scene is kept and still replaces this scene at the end of
// the next step.
void World::load_scene_now(std::string_view name) {
    const Use use(*this);
    if (!has_scene(name)) {
        log_.error("Scene '" + std::string(name) + "' couldn't be loaded because it has not been registered");
        return;
    }
    build_scene(std::string(name));
}

void World::build_scene(const std::string& name) {
    // Everything that does not survive scene loads goes first.
    std::vector<GameObject*> doomed;
    // Only the root's survival flag counts; children go or stay with it.
    for (GameObject* r : roots())
        if (!r->survives_scene_loads_) doomed.push_back(r);
    for (GameObject* r : doomed) {
        std::vector<GameObject*> tree;
        collect_tree(*r, tree);
        for (GameObject* o : tree) o->pending_destroy_ = true;
    }
    // Runs after all doomed trees are marked, so an on_destroy cannot find objects of the old
    // scene that are about to go.
    for (GameObject* r : doomed) destroy_now(*r);
    std::erase_if(textures_, [](const std::unique_ptr<Texture>& t) { return !t->survives_scene_loads; });
    for (std::vector<Behaviour*>* list : {&behaviours_, &updaters_, &fixed_updaters_}) std::erase(*list, nullptr);
    lists_have_holes_ = false;
    trigger_queue_.clear();

    active_scene_ = name;
    ++scene_loads_;
    frames_in_scene_ = 0;
    // Objects from here on belong to the new scene; survivors sit before it and are not spawned
    // again.
    const std::size_t first_new = objects_.size();
    building_scene_ = true;
    // at() would throw on an unknown name; both callers check has_scene first, and scenes are
    // never unregistered.
    scenes_.at(name)(*this);
    building_scene_ = false;
    // Spawn the new roots in scene order, after the builder has wired every field.
    std::vector<GameObject*> new_roots;
    // Collected before spawning, because an awake may append to objects_. Roots the builder
    // instantiated are live already and are skipped.
    for (std::size_t i = first_new; i < objects_.size(); ++i)
        if (!objects_[i]->parent_ && !objects_[i]->live_) new_roots.push_back(objects_[i].get());
    // Roots go live one by one, so an awake in the first root cannot yet find objects under a
    // later one.
    for (GameObject* r : new_roots) spawn(*r);
}

// Gates are never removed, so whatever one captures must stay valid as long as the World is asked.
void World::add_scene_change_gate(std::function<bool()> pending) { scene_gates_.push_back(std::move(pending)); }

bool World::scene_change_pending() const {
    if (!requested_scene_.empty()) return true;
    for (const auto& g : scene_gates_)
        if (g()) return true;
    return false;
}

// ---- physics ----------------------------------------------------------------------

void World::enter_trigger(GameObject& mover, GameObject& volume) {
    // Held as Refs because either object may be gone by the next physics step. Repeated entries
    // are not merged: two calls give two deliveries.
    trigger_queue_.push_back({Ref<GameObject>(&mover), Ref<GameObject>(&volume)});
}

// ---- platform ---------------------------------------------------------------------

// One 32-bit draw scaled to the range by Lemire's nearly divisionless
// method, exactly as GCC's std::uniform_int_distribution does it: the
// distributions of the standard libraries differ, and a seed must give the
// same game on the desktop and in the browser.
int World::random_int(int min, int max_exclusive) {
    // Returns without drawing, so an empty range leaves the random sequence where it was.
    if (max_exclusive <= min) return min;
    // Widened first, since the difference of two ints can overflow an int.
    const auto range = static_cast<std::uint32_t>(static_cast<std::int64_t>(max_exclusive) - min);
    // The high 32 bits of the product are the result and the low 32 bits test for bias. For min 1
    // and max 7 the range is 6; a draw of 0x90000000 gives 0x360000000, so the high half 3 returns
    // 4.
    auto draw = [&] { return std::uint64_t{static_cast<std::uint32_t>(random_())} * range; };
    std::uint64_t product = draw();
    if (static_cast<std::uint32_t>(product) < range) {
        // This is 2^32 mod range, computed in 32 bits. For range 6 it is 4, so low halves 0 to 3
        // are drawn again, which leaves each result equally many draws. The division is skipped
        // for most draws when the range is small.
        const std::uint32_t threshold = static_cast<std::uint32_t>(-range) % range;
        while (static_cast<std::uint32_t>(product) < threshold) product = draw();
    }
    return static_cast<int>(min + static_cast<std::int64_t>(product >> 32));
}

namespace {

// An http or https address with something after the scheme and nothing that
// a shell or the opener could read as more than one address.
bool is_web_address(std::string_view url) {
    std::string_view rest;
    if (url.starts_with("http://")) rest = url.substr(7);
    else if (url.starts_with("https://")) rest = url.substr(8);
    else return false;
    if (rest.empty() || rest.front() == '/') return false;
    for (const char c : url) {
        // Plain char may be signed; without the cast, bytes from 0x80 up could turn negative and
        // be refused as control characters.
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u == 0x7f || c == '"' || c == '\'' || c == '`' || c == '\\') return false;
    }
    return true;
}

}  // namespace

bool World::open_url(std::string_view url) {
    if (!is_web_address(url)) {
        std::string shown(url);  // one log line, whatever the address holds
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) c = '?';
        log_.error("Refused to open a page that is not an http or https address: " + shown);
        return false;
    }
    // Recorded before any launch, so the list and the true result mean the address was accepted,
    // not that a page appeared.
    opened_urls_.emplace_back(url);
    if (launch_urls_) {
        // The view need not end in a null, and the opener's argument list needs a writable string.
        std::string target(url);
#if defined(__EMSCRIPTEN__)
        commando_open_page(target.c_str());
#else
        // Straight to the opener with the address as one argument: no shell.
        char opener[] = "xdg-open";
        char* argv[] = {opener, target.data(), nullptr};
        pid_t pid = 0;
        if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) == 0) {
            // Someone must wait for the child or it stays a zombie; a detached thread does so
            // without holding up the frame. It captures only the pid, so it may outlive this
            // World.
            std::thread([pid] {
                int status = 0;
                waitpid(pid, &status, 0);
            }).detach();
        } else {
            log_.error("Could not start xdg-open for " + target);
        }
#endif
    }
    return true;
}

}  // namespace engine
