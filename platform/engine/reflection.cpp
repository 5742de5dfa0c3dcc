/*
 * Finds controller classes, handlers and fields by name and reaches them through the closures
 * ClassBuilder stored. A caller takes a ClassInfo from the registry, asks it for a live instance
 * and passes that to invoke, get or set. The find functions answer a miss with nullptr; the
 * checked lookups built on them throw ReflectionError.
 */
#include "platform/engine/reflection.h"

#include "platform/engine/world.h"

namespace engine {

const HandlerInfo* ClassInfo::find_handler(std::string_view name) const {
    for (const auto& h : handlers_)
        if (h.name == name) return &h;
    return nullptr;
}

const FieldInfo* ClassInfo::find_field(std::string_view name) const {
    for (const auto& f : fields_)
        if (f.name == name) return &f;
    return nullptr;
}

const HandlerInfo& ClassInfo::handler(std::string_view name) const {
    if (const auto* h = find_handler(name)) return *h;
    throw ReflectionError("unknown handler " + name_ + "." + std::string(name));
}

const FieldInfo& ClassInfo::field(std::string_view name) const {
    if (const auto* f = find_field(name)) return *f;
    throw ReflectionError("unknown field " + name_ + "." + std::string(name));
}

// A registered static instance decides alone: if its handle is empty the result is nullptr and no
// scan follows. The scan compares ClassInfo addresses, so a behaviour that reports a different
// ClassInfo is passed over.
Behaviour* ClassInfo::live_instance(World& world) const {
    const World::Use use(world);
    if (static_instance_) return static_instance_();
    for (GameObject* o : world.objects()) {
        if (!o->active_in_hierarchy()) continue;
        for (const auto& c : o->components()) {
            auto* b = dynamic_cast<Behaviour*>(c.get());
            if (b && b->class_info() == this) return b;
        }
    }
    return nullptr;
}

void ClassInfo::invoke(Behaviour& target, std::string_view name, std::optional<int> argument) const {
    const HandlerInfo& h = handler(name);
    if (h.takes_int && !argument)
        throw ReflectionError(name_ + "." + h.name + " takes an int argument");
    if (!h.takes_int && argument)
        throw ReflectionError(name_ + "." + h.name + " takes no argument");
    const World::Use use(target.world());
    // The closure casts target unchecked, so it must really be of this class. The 0 that replaces
    // a missing argument is ignored by handlers that take none.
    h.call(target, argument.value_or(0));
}

FieldValue ClassInfo::get(Behaviour* instance, std::string_view name) const {
    const FieldInfo& f = field(name);
    if (!f.is_static && !instance) throw ReflectionError(name_ + "." + f.name + " needs a live instance");
    return f.get(instance);
}

void ClassInfo::set(Behaviour* instance, std::string_view name, const FieldValue& value) const {
    const FieldInfo& f = field(name);
    if (!f.set) throw ReflectionError(name_ + "." + f.name + " cannot be set");
    if (!f.is_static && !instance) throw ReflectionError(name_ + "." + f.name + " needs a live instance");
    try {
        f.set(instance, value);
    } catch (const ReflectionError& e) {
        // from_value knows only the expected type, so the class and field names are added here.
        throw ReflectionError(name_ + "." + f.name + ": " + e.what());
    }
}

ClassRegistry& ClassRegistry::global() {
    // Built on first use, so ENGINE_REGISTER_CLASS initialisers can run in whatever order.
    static ClassRegistry registry;
    return registry;
}

// Keeps only the address, so info must outlive the registry's use of it; a repeated name replaces
// the earlier entry.
void ClassRegistry::add(const ClassInfo& info) { classes_.insert_or_assign(info.name(), &info); }

const ClassInfo* ClassRegistry::find(std::string_view name) const {
    auto it = classes_.find(name);
    return it == classes_.end() ? nullptr : it->second;
}

const ClassInfo& ClassRegistry::get(std::string_view name) const {
    if (const auto* c = find(name)) return *c;
    throw ReflectionError("unknown class " + std::string(name));
}

std::vector<const ClassInfo*> ClassRegistry::all() const {
    std::vector<const ClassInfo*> out;
    for (const auto& [n, c] : classes_) out.push_back(c);
    return out;
}

}  // namespace engine
