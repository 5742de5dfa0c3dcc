#pragma once

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

#include "platform/engine/behaviour.h"
#include "platform/engine/game_object.h"

namespace engine {

class World;

// A value read from or written to a reflected field. monostate stands for an
// empty reference or a null string.
using FieldValue = std::variant<std::monostate, bool, int, double, std::string, GameObject*, Component*,
                                std::vector<GameObject*>>;

enum class FieldKind { Bool, Int, Float, String, NullableString, Object, Component, ObjectArray, Instance };

// Raised by the reflection layer for an unknown name or a value of the wrong
// kind: a tool error, never a game error.
class ReflectionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct FieldInfo {
    std::string name;
    FieldKind kind;
    bool is_static = false;
    // For instance fields the behaviour is the live instance; static fields ignore it.
    std::function<FieldValue(Behaviour*)> get;
    std::function<void(Behaviour*, const FieldValue&)> set;  // empty: read-only
};

struct HandlerInfo {
    std::string name;
    bool takes_int = false;
    std::function<void(Behaviour&, int)> call;
};

// A controller's public face by name: its handlers (no argument or one int)
// and its fields, declared once beside the class.
class ClassInfo {
public:
    explicit ClassInfo(std::string name) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }
    const HandlerInfo* find_handler(std::string_view name) const;
    const FieldInfo* find_field(std::string_view name) const;
    const HandlerInfo& handler(std::string_view name) const;  // throws ReflectionError
    const FieldInfo& field(std::string_view name) const;      // throws ReflectionError
    const std::vector<HandlerInfo>& handlers() const { return handlers_; }
    const std::vector<FieldInfo>& fields() const { return fields_; }

    // The live instance: the registered static instance where the class has
    // one, else the first active instance in the world's scene order.
    Behaviour* live_instance(World& world) const;
    bool has_static_instance() const { return static_cast<bool>(static_instance_); }

    // Calls a handler by name on a behaviour of this class. A handler that
    // takes an int needs one; one that takes none refuses one.
    void invoke(Behaviour& target, std::string_view handler, std::optional<int> argument) const;

    // Reads or writes a field by name; instance fields need the behaviour,
    // static ones ignore it. Unknown names, a missing instance, a field that
    // cannot be written and a value of the wrong kind are ReflectionErrors.
    FieldValue get(Behaviour* instance, std::string_view field) const;
    void set(Behaviour* instance, std::string_view field, const FieldValue& value) const;

private:
    template <class T>
    friend class ClassBuilder;
    std::string name_;
    std::vector<HandlerInfo> handlers_;
    std::vector<FieldInfo> fields_;
    std::function<Behaviour*()> static_instance_;
};

namespace detail {
template <class>
struct is_ref : std::false_type {};
template <class U>
struct is_ref<Ref<U>> : std::true_type {
    using type = U;
};
}  // namespace detail

// Builds a ClassInfo from member pointers:
//   static const ClassInfo info = ClassBuilder<Main_Menu>("Main_Menu")
//       .handler("play", &Main_Menu::play)
//       .handler("playLevel", &Main_Menu::playLevel)
//       .field("MM", &Main_Menu::MM)
//       .static_field("gun_no", &Main_Menu::gun_no)
//       .instance("instance", &Main_Menu::instance)
//       .build();
template <class T>
class ClassBuilder {
public:
    explicit ClassBuilder(std::string name) : info_(std::move(name)) {}

    ClassBuilder& handler(std::string name, void (T::*fn)()) {
        info_.handlers_.push_back({std::move(name), false, [fn](Behaviour& b, int) { (static_cast<T&>(b).*fn)(); }});
        return *this;
    }
    ClassBuilder& handler(std::string name, void (T::*fn)(int)) {
        info_.handlers_.push_back({std::move(name), true, [fn](Behaviour& b, int v) { (static_cast<T&>(b).*fn)(v); }});
        return *this;
    }

    template <class M>
    ClassBuilder& field(std::string name, M T::*member) {
        FieldInfo f{std::move(name), kind_of<M>(), false, {}, {}};
        f.get = [member](Behaviour* b) { return to_value(static_cast<T*>(b)->*member); };
        if constexpr (is_settable<M>()) {
            f.set = [member](Behaviour* b, const FieldValue& v) { from_value(static_cast<T*>(b)->*member, v); };
        }
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    template <class M>
    ClassBuilder& static_field(std::string name, M* variable) {
        FieldInfo f{std::move(name), kind_of<M>(), true, {}, {}};
        f.get = [variable](Behaviour*) { return to_value(*variable); };
        if constexpr (is_settable<M>()) {
            f.set = [variable](Behaviour*, const FieldValue& v) { from_value(*variable, v); };
        }
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // A static name that stands for a variable (WorldField): read and
    // written through its get().
    template <class P>
        requires requires(const P& p) { typename P::value_type; p.get(); }
    ClassBuilder& static_field(std::string name, P* proxy) {
        using M = typename P::value_type;
        FieldInfo f{std::move(name), kind_of<M>(), true, {}, {}};
        f.get = [proxy](Behaviour*) { return to_value(proxy->get()); };
        if constexpr (is_settable<M>()) {
            f.set = [proxy](Behaviour*, const FieldValue& v) { from_value(proxy->get(), v); };
        }
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // A static variable reached through its accessor function.
    template <class M>
    ClassBuilder& static_field(std::string name, M& (*accessor)()) {
        FieldInfo f{std::move(name), kind_of<M>(), true, {}, {}};
        f.get = [accessor](Behaviour*) { return to_value(accessor()); };
        if constexpr (is_settable<M>()) {
            f.set = [accessor](Behaviour*, const FieldValue& v) { from_value(accessor(), v); };
        }
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    // The class's static instance handle (a Ref, or a WorldRef); also
    // exposed as a static field.
    template <class H>
    ClassBuilder& instance(std::string name, H* handle) {
        info_.static_instance_ = [handle]() -> Behaviour* { return handle->get(); };
        FieldInfo f{std::move(name), FieldKind::Instance, true, {}, {}};
        f.get = [handle](Behaviour*) -> FieldValue {
            if (auto* p = handle->get()) return static_cast<Component*>(p);
            return std::monostate{};
        };
        info_.fields_.push_back(std::move(f));
        return *this;
    }

    ClassInfo build() { return std::move(info_); }

private:
    template <class M>
    static constexpr bool is_settable() {
        return std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, float> ||
               std::is_same_v<M, double> || std::is_same_v<M, std::string> ||
               std::is_same_v<M, std::optional<std::string>>;
    }

    template <class M>
    static constexpr FieldKind kind_of() {
        if constexpr (std::is_same_v<M, bool>) return FieldKind::Bool;
        else if constexpr (std::is_same_v<M, int>) return FieldKind::Int;
        else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) return FieldKind::Float;
        else if constexpr (std::is_same_v<M, std::string>) return FieldKind::String;
        else if constexpr (std::is_same_v<M, std::optional<std::string>>) return FieldKind::NullableString;
        else if constexpr (std::is_same_v<M, Ref<GameObject>>) return FieldKind::Object;
        else if constexpr (std::is_same_v<M, std::vector<Ref<GameObject>>>) return FieldKind::ObjectArray;
        else if constexpr (detail::is_ref<M>::value) return FieldKind::Component;
        else static_assert(sizeof(M) == 0, "unsupported reflected field type");
    }

    template <class M>
    static FieldValue to_value(const M& m) {
        if constexpr (std::is_same_v<M, bool> || std::is_same_v<M, int> || std::is_same_v<M, std::string>) return m;
        else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) return static_cast<double>(m);
        else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
            if (m) return *m;
            return std::monostate{};
        } else if constexpr (std::is_same_v<M, Ref<GameObject>>) {
            if (auto* p = m.get()) return p;
            return std::monostate{};
        } else if constexpr (std::is_same_v<M, std::vector<Ref<GameObject>>>) {
            std::vector<GameObject*> out;
            out.reserve(m.size());
            for (const auto& r : m) out.push_back(r.get());
            return out;
        } else {
            if (auto* p = m.get()) return static_cast<Component*>(p);
            return std::monostate{};
        }
    }

    template <class M>
    static void from_value(M& m, const FieldValue& v) {
        if constexpr (std::is_same_v<M, bool>) {
            if (auto* b = std::get_if<bool>(&v)) return void(m = *b);
            throw ReflectionError("expected a bool (true or false)");
        } else if constexpr (std::is_same_v<M, int>) {
            if (auto* i = std::get_if<int>(&v)) return void(m = *i);
            throw ReflectionError("expected an int");
        } else if constexpr (std::is_same_v<M, float> || std::is_same_v<M, double>) {
            if (auto* d = std::get_if<double>(&v)) return void(m = static_cast<M>(*d));
            if (auto* i = std::get_if<int>(&v)) return void(m = static_cast<M>(*i));
            throw ReflectionError("expected a number");
        } else if constexpr (std::is_same_v<M, std::string>) {
            if (auto* s = std::get_if<std::string>(&v)) return void(m = *s);
            throw ReflectionError("expected a string");
        } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
            if (auto* s = std::get_if<std::string>(&v)) return void(m = *s);
            if (std::holds_alternative<std::monostate>(v)) return void(m.reset());
            throw ReflectionError("expected a string or none");
        }
    }

    ClassInfo info_;
};

// Every controller class registers its ClassInfo here (scenes do it at start
// up, explicitly), so that the driver finds classes by name.
class ClassRegistry {
public:
    static ClassRegistry& global();
    void add(const ClassInfo& info);
    const ClassInfo* find(std::string_view name) const;
    const ClassInfo& get(std::string_view name) const;  // throws ReflectionError
    std::vector<const ClassInfo*> all() const;

private:
    std::map<std::string, const ClassInfo*, std::less<>> classes_;
};

}  // namespace engine

// Registers a controller's ClassInfo with the global registry when the
// program starts. Put it in the controller's .cpp, beside its reflect().
#define ENGINE_REGISTER_CLASS(Type)                                                             \
    namespace {                                                                                 \
    [[maybe_unused]] const bool engine_registered_##Type =                                      \
        (::engine::ClassRegistry::global().add(Type::reflect()), true);                         \
    }
