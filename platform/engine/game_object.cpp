#include "platform/engine/game_object.h"

#include <algorithm>

#include "platform/engine/world.h"

namespace engine {

World& Component::world() const { return owner_->world(); }

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

bool GameObject::active_in_hierarchy() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (!o->active_self_) return false;
    return true;
}

void GameObject::set_active(bool active) {
    if (active_self_ == active) return;
    const bool was = active_in_hierarchy();
    active_self_ = active;
    if (live_ && !pending_destroy_) world_->on_active_changed(*this, was);
}

void GameObject::set_parent(GameObject* parent) {
    if (parent == parent_) return;
    for (const GameObject* p = parent; p; p = p->parent_)
        if (p == this) return;  // an object cannot sit under itself
    const bool was = active_in_hierarchy();
    if (parent_) std::erase(parent_->children_, this);
    parent_ = parent;
    if (parent_) parent_->children_.push_back(this);
    // Moving under an inactive parent (or out from under one) changes what is
    // active in the hierarchy, and the lifecycle follows.
    if (live_ && !pending_destroy_) world_->on_active_changed(*this, was);
}

void GameObject::attach(std::unique_ptr<Component> component, FrameHooks hooks) {
    component->owner_ = this;
    Component& c = *component;
    components_.push_back(std::move(component));
    world_->on_component_attached(*this, c, hooks);
}

}  // namespace engine
