#pragma once

#include <concepts>
#include <memory>

#include "platform/engine/ref.h"

namespace commando {

// A handler of the purchase-success notification: one method, without
// arguments, of one target object. Two handlers are the same when they name
// the same target and the same method, however often they were made, so a
// subscriber can unsubscribe with a fresh one. The handler holds the target
// weakly: once the target is gone, calling it does nothing.
class onPurchaseSucessFull {
public:
    template <class T>
        requires std::derived_from<T, engine::Object>
    onPurchaseSucessFull(T& target, void (T::*method)())
        : binding_(std::make_shared<const Bound<T>>(target, method)), alive_(target.life()) {}

    // Runs the method; false (and nothing run) when the target is gone.
    bool operator()() const {
        if (alive_.expired()) return false;
        binding_->call();
        return true;
    }
    bool alive() const { return !alive_.expired(); }
    bool same_handler(const onPurchaseSucessFull& other) const { return binding_->same(*other.binding_); }

private:
    struct Binding {
        virtual ~Binding() = default;
        virtual void call() const = 0;
        virtual bool same(const Binding& other) const = 0;
    };
    template <class T>
    struct Bound final : Binding {
        Bound(T& t, void (T::*m)()) : target(&t), method(m) {}
        void call() const override { (target->*method)(); }
        bool same(const Binding& other) const override {
            const auto* o = dynamic_cast<const Bound*>(&other);
            return o && o->target == target && o->method == method;
        }
        T* target;
        void (T::*method)();
    };

    std::shared_ptr<const Binding> binding_;
    std::weak_ptr<const void> alive_;
};

}  // namespace commando
