#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/engine/math.h"
#include "platform/engine/ref.h"

namespace engine {

class World;
class GameObject;
class Behaviour;

// Which per-frame hooks a component's type declares, read from the type when
// it is attached: a behaviour is on the frame loop's list of a hook only
// when its class, or a class between it and Behaviour, overrides that hook.
// An override that cannot be seen from here (private, or overloaded) counts
// as one.
struct FrameHooks {
    bool update = false;
    bool fixed_update = false;
};
template <class T>
constexpr FrameHooks frame_hooks_of() {
    return {!requires { requires std::is_same_v<decltype(&T::update), void (Behaviour::*)()>; },
            !requires { requires std::is_same_v<decltype(&T::fixed_update), void (Behaviour::*)()>; }};
}

// A component lives on one game object and dies with it.
class Component : public Object {
public:
    GameObject& game_object() const { return *owner_; }
    World& world() const;

private:
    friend class GameObject;
    GameObject* owner_ = nullptr;
};

// A scene object: name, tag, layer, own active flag, parent and ordered
// children, components, a transform, and the mark "survives scene loads".
class GameObject : public Object {
public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    World& world() const { return *world_; }
    const std::string& name() const { return name_; }
    void set_name(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void set_tag(std::string tag) { tag_ = std::move(tag); }
    int layer() const { return layer_; }
    void set_layer(int layer) { layer_ = layer; }

    // Own active flag; show() and hide() set it and run the lifecycle.
    bool active_self() const { return active_self_; }
    bool active_in_hierarchy() const;
    void set_active(bool active);
    void show() { set_active(true); }
    void hide() { set_active(false); }

    GameObject* parent() const { return parent_; }
    const std::vector<GameObject*>& children() const { return children_; }
    // Child index i, or nullptr when out of range ("first child" is index 0).
    GameObject* child(std::size_t i) const { return i < children_.size() ? children_[i] : nullptr; }
    // Appends to the new parent's children; refused when the new parent is
    // this object or one of its descendants.
    void set_parent(GameObject* parent);

    Vec3 position;
    Quat rotation;

    bool survives_scene_loads() const { return survives_scene_loads_; }
    // Decided on roots: a child goes wherever its root goes at a scene load.
    void mark_survives_scene_loads() { survives_scene_loads_ = true; }

    // Destroyed objects vanish from finds at once and are freed at the end of the frame.
    bool pending_destroy() const { return pending_destroy_; }
    // Spawned by the world (its lifecycle runs) and not destroyed.
    bool live() const { return live_ && !pending_destroy_; }

    template <class T, class... Args>
    T& add_component(Args&&... args) {
        auto owned = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *owned;
        attach(std::move(owned), frame_hooks_of<T>());
        return ref;
    }

    template <class T>
    T* get_component() const {
        for (const auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }

    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // The scene-order sequence number; lower numbers were created first.
    std::uint64_t serial() const { return serial_; }

private:
    friend class World;
    void attach(std::unique_ptr<Component> component, FrameHooks hooks);

    World* world_;
    std::string name_;
    std::string tag_ = "Untagged";
    int layer_ = 0;
    bool active_self_ = true;
    bool survives_scene_loads_ = false;
    bool pending_destroy_ = false;
    bool live_ = false;  // lifecycle runs only once the world has spawned it
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    std::uint64_t serial_ = 0;
};

using ObjectRef = Ref<GameObject>;

// Null-safe show/hide through a weak handle, as scene fields are used.
inline void show(const ObjectRef& o) {
    if (auto* p = o.get()) p->show();
}
inline void hide(const ObjectRef& o) {
    if (auto* p = o.get()) p->hide();
}

}  // namespace engine
