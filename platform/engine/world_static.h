#pragma once

#include "platform/engine/ref.h"
#include "platform/engine/world.h"

namespace engine {

// A controller's published instance (Main_Menu::instance, ...) as a static
// name whose handle lives in the current World (World::current()), so two
// Worlds in one process never see each other's controllers. Reads and
// writes as the Ref it stands for.
template <class T>
class WorldRef {
public:
    Ref<T>& ref() const { return World::current().local<WorldRef, Ref<T>>(); }

    T* get() const { return ref().get(); }
    T* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }
    bool empty() const { return get() == nullptr; }
    void reset() const { ref().reset(); }
    operator Ref<T>() const { return ref(); }
    const WorldRef& operator=(T* target) const {
        ref() = Ref<T>(target);
        return *this;
    }

    friend bool operator==(const WorldRef& a, const T* b) { return a.get() == b; }
};

// One field of a record kept per World (World::local<S>()) as a static
// name: UI_Custom::BackFromGameplay is WorldField<&CrossSceneFlags::BackFromGameplay>.
// Reads and writes as the field it stands for.
template <auto Member>
class WorldField;

template <class S, class M, M S::*Member>
class WorldField<Member> {
public:
    using value_type = M;

    M& get() const { return World::current().local<S>().*Member; }
    operator M&() const { return get(); }
    const WorldField& operator=(const M& value) const {
        get() = value;
        return *this;
    }
};

}  // namespace engine
