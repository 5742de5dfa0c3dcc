#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/dispatcher.h"
#include "platform/engine/game_object.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/prefs_store.h"
#include "platform/engine/sequence_scheduler.h"
#include "platform/engine/widgets.h"

namespace engine {

class World;

// A platform component that lives beside the scenes for the whole launch
// (load screen, sound, ad SDK, ...). on_frame runs after the behaviours'
// updates of every frame.
class Service {
public:
    virtual ~Service() = default;
    virtual void on_frame(World& /*world*/) {}
};

struct WorldConfig {
    std::unique_ptr<PrefsStore> store;  // in-memory when empty
    std::uint32_t seed = 1;
    std::string platform_name = "LinuxPlayer";
    // Recorded only by default; when true an http(s) page is also handed to
    // the desktop's opener (xdg-open), never through a shell.
    bool launch_urls = false;
};

using SceneBuilder = std::function<void(World&)>;

// One launch of the program: every object, behaviour, timed sequence and
// service, the clock, the store and the frame loop. A new World is a new
// launch.
class World {
public:
    static constexpr double kFixedStep = 0.02;
    static constexpr double kPauseTimeScale = 0.0000001;

    explicit World(WorldConfig config = {});
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    // ---- the current World ----------------------------------------------------
    // The World that the game's static names (Main_Menu::instance, the
    // cross-scene flags) resolve through on this thread: the one a Use
    // scope names, else the newest live World. The World's own frames,
    // scene loads and reflected calls run in a Use of it. Throws
    // std::logic_error when no World lives on this thread.
    static World& current();
    class Use {
    public:
        explicit Use(World& world);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        World* previous_;
    };

    // State the game keeps under a static name, one copy per World, made
    // (value-initialised) on first use: two Worlds in one process never
    // share it, and a new World starts afresh. Key names the slot.
    // Each key has a slot number of its own for the process, so that the
    // game's many asks a frame cost an index, not a hash of the type's name.
    template <class Key, class T = Key>
    T& local() {
        const std::size_t slot = local_slot<Key>();
        if (slot >= locals_.size()) locals_.resize(slot + 1);
        std::shared_ptr<void>& held = locals_[slot];
        if (!held) held = std::make_shared<T>();
        return *static_cast<T*>(held.get());
    }

    // ---- frame loop -------------------------------------------------------
    // One frame: physics steps (fixed_update, trigger entries); pending
    // starts; updates (then services); due timed sequences; dispatcher work;
    // end of frame (destroys, then a requested scene change).
    void step(double real_seconds);
    std::uint64_t frame_count() const { return frame_; }

    // ---- time ---------------------------------------------------------------
    double time_scale() const { return time_scale_; }
    void set_time_scale(double scale) { time_scale_ = scale < 0 ? 0 : scale; }
    double unscaled_delta_time() const { return real_delta_; }
    double delta_time() const { return game_delta_; }  // this frame's game time
    double game_time() const { return game_time_; }
    double real_time() const { return real_time_; }
    double fixed_delta_time() const { return kFixedStep; }
    std::uint64_t physics_steps() const { return physics_steps_; }

    // ---- objects --------------------------------------------------------------
    // A new object is inert until spawned: scene builders and templates fill
    // in fields first. Objects created while a scene is being built spawn
    // with the scene.
    GameObject& create_object(std::string name, GameObject* parent = nullptr);
    // Brings an object tree to life: awake and on_enable for what is active.
    void spawn(GameObject& root);
    // Copies a template (a function that builds a fresh tree) at a position
    // and rotation, and spawns the copy.
    GameObject& instantiate(const std::function<GameObject&(World&)>& make, Vec3 position, Quat rotation);
    // Deferred to the end of the frame; the object leaves finds at once.
    void destroy(GameObject& object);
    void destroy(Texture& texture);

    // The first object active in the hierarchy with that name, in scene order.
    GameObject* find(std::string_view name) const;
    // Every live object in scene order (destroyed ones excluded).
    std::vector<GameObject*> objects() const;
    std::vector<GameObject*> roots() const;
    template <class T>
    std::vector<T*> find_components() const {
        std::vector<T*> out;
        for (const auto& o : objects_)
            if (o->live_ && !o->pending_destroy_)
                for (const auto& c : o->components())
                    if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
        return out;
    }

    Texture& create_texture();
    std::size_t live_texture_count() const { return textures_.size(); }

    // ---- scenes ---------------------------------------------------------------
    void register_scene(std::string name, SceneBuilder builder);
    bool has_scene(std::string_view name) const;
    // Replaces the active scene at the end of the frame.
    void load_scene(std::string_view name);
    // Loads at once (used for the start scene of a launch).
    void load_scene_now(std::string_view name);
    const std::string& active_scene() const { return active_scene_; }
    bool scene_change_requested() const { return !requested_scene_.empty(); }
    // A scene change counts as pending while any gate says so (the load
    // screen holds one until its target has started).
    void add_scene_change_gate(std::function<bool()> pending);
    bool scene_change_pending() const;
    // Frames run since the active scene was built.
    std::uint64_t frames_in_scene() const { return frames_in_scene_; }
    std::uint64_t scene_loads() const { return scene_loads_; }

    // ---- physics --------------------------------------------------------------
    // The mover's collider enters the volume's trigger; both objects' behaviours
    // hear of it in the next physics step.
    void enter_trigger(GameObject& mover, GameObject& volume);

    // ---- platform -----------------------------------------------------------
    PrefsStore& store() { return *store_; }
    const PrefsStore& store() const { return *store_; }
    Log& log() { return log_; }
    Dispatcher& dispatcher() { return dispatcher_; }
    Input& input() { return input_; }
    SequenceScheduler& sequences() { return sequences_; }

    double master_volume() const { return master_volume_; }
    void set_master_volume(double v) { master_volume_ = v; }

    // Uniform int in [min, max_exclusive); min when the range is empty.
    int random_int(int min, int max_exclusive);

    // Opens a page; only http and https are accepted. Returns false (and logs
    // an error) for anything else.
    bool open_url(std::string_view url);
    const std::vector<std::string>& opened_urls() const { return opened_urls_; }

    void request_quit() { quit_requested_ = true; }
    bool quit_requested() const { return quit_requested_; }

    const std::string& platform_name() const { return platform_name_; }

    // ---- services -------------------------------------------------------------
    template <class T>
    T& add_service(std::shared_ptr<T> service) {
        T& ref = *service;
        services_.push_back(std::move(service));
        for (auto& found : service_lookups_) found.store(nullptr, std::memory_order_relaxed);
        return ref;
    }
    // The first service that is a T. The game asks for its services many
    // times a frame, so each kind's answer is kept in a slot of its own
    // (O(1) after the first ask, and safe to ask from any thread).
    template <class T>
    T* service() const {
        static const std::size_t slot = next_slot(SlotSpace::services);
        if (slot < service_lookups_.size())
            if (void* known = service_lookups_[slot].load(std::memory_order_acquire))
                return known == &service_lookups_ ? nullptr : static_cast<T*>(known);
        T* found = nullptr;
        for (const auto& s : services_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        if (slot < service_lookups_.size())
            service_lookups_[slot].store(found ? static_cast<void*>(found) : static_cast<void*>(&service_lookups_),
                                         std::memory_order_release);
        return found;
    }

    // ---- lifecycle plumbing (called by GameObject and Behaviour) ---------------
    void on_component_attached(GameObject& owner, Component& component, FrameHooks hooks);
    void on_active_changed(GameObject& object, bool was_active_in_hierarchy);
    void on_behaviour_enabled_changed(Behaviour& behaviour);

private:
    void activate(GameObject& object);
    void deactivate(GameObject& object);
    void enable_behaviour(Behaviour& b);
    void disable_behaviour(Behaviour& b);
    void destroy_now(GameObject& object);
    void collect_tree(GameObject& root, std::vector<GameObject*>& out);
    void run_physics();
    void run_starts();
    void run_updates();
    void end_of_frame();
    void build_scene(const std::string& name);

    // Each kind of service and each key of local state gets a slot number of
    // its own, drawn once from its space's count. The counts live in this
    // layer's one source file, so that every module loaded into the program
    // (the window's among them) draws from the same counts.
    enum class SlotSpace { services, locals };
    static std::size_t next_slot(SlotSpace space);

    // Outlives the objects, whose teardown may still read their static names.
    template <class Key>
    static std::size_t local_slot() {
        static const std::size_t slot = next_slot(SlotSpace::locals);
        return slot;
    }
    std::vector<std::shared_ptr<void>> locals_;
    std::unique_ptr<PrefsStore> store_;
    Log log_;
    Dispatcher dispatcher_;
    Input input_;
    SequenceScheduler sequences_;

    std::vector<std::unique_ptr<GameObject>> objects_;
    std::vector<Behaviour*> behaviours_;  // creation order; nulled on destroy
    // The behaviours whose class has an update (a fixed update), in
    // creation order; nulled on destroy.
    std::vector<Behaviour*> updaters_;
    std::vector<Behaviour*> fixed_updaters_;
    bool lists_have_holes_ = false;  // a destroy nulled entries of the lists above
    struct PendingStart {
        Ref<Behaviour> behaviour;
        std::uint64_t frame;
    };
    std::vector<PendingStart> pending_starts_;
    std::vector<Ref<GameObject>> destroy_queue_;
    std::vector<std::unique_ptr<Texture>> textures_;
    std::vector<Texture*> texture_destroy_queue_;
    struct TriggerEntry {
        Ref<GameObject> mover;
        Ref<GameObject> volume;
    };
    std::vector<TriggerEntry> trigger_queue_;
    std::vector<std::shared_ptr<Service>> services_;
    // Each service kind's lookup: empty while unknown, the slots' own address
    // for "no such service", else the service.
    mutable std::array<std::atomic<void*>, 64> service_lookups_{};

    std::map<std::string, SceneBuilder, std::less<>> scenes_;
    std::string active_scene_;
    std::string requested_scene_;
    bool building_scene_ = false;
    std::vector<std::function<bool()>> scene_gates_;
    std::uint64_t frames_in_scene_ = 0;
    std::uint64_t scene_loads_ = 0;

    std::uint64_t frame_ = 0;
    std::uint64_t serial_ = 0;
    double time_scale_ = 1.0;
    double real_delta_ = 0;
    double game_delta_ = 0;
    double game_time_ = 0;
    double real_time_ = 0;
    std::uint64_t physics_steps_ = 0;

    double master_volume_ = 1.0;
    std::mt19937 random_;
    std::vector<std::string> opened_urls_;
    bool launch_urls_ = false;
    bool quit_requested_ = false;
    std::string platform_name_;
};

}  // namespace engine
