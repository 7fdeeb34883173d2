/*
 * Holds the table of component types, looked up by data name or by C++ type. types_ owns the
 * entries and the two maps point into them; a lookup that finds nothing gives null.
 */
#include "engine/scene/ComponentRegistry.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "engine/core/Assert.h"

namespace engine {

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on the first call, so it can be used from static initialisers in other source files,
    // whatever their order.
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::IsRegistered(const std::string& name, std::type_index type) const {
    auto it = byName_.find(name);
    if (it == byName_.end()) return false;
    ENGINE_ASSERT(it->second->type == type, "a component name is registered by two types");
    return true;
}

void ComponentRegistry::Add(std::unique_ptr<ComponentType> t) {
    ENGINE_ASSERT(!byName_.count(t->name), "a component type is registered twice");
    // The maps take the raw pointer before the move empties t; the entry itself stays at the same
    // address.
    byName_[t->name] = t.get();
    byType_[t->type] = t.get();
    types_.push_back(std::move(t));
}

const ComponentType* ComponentRegistry::Find(const std::string& name) const {
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(std::type_index type) const {
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : it->second;
}

std::vector<std::string> ComponentRegistry::Names() const {
    std::vector<std::string> out;
    for (auto& t : types_) out.push_back(t->name);
    // types_ is in order of registration, so sorting makes the result independent of it.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace engine
