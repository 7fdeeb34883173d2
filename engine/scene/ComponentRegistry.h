#pragma once
// Component types by data name: a factory and the field description of each registered type.
// It is process-wide on purpose, not part of an engine context: it describes the program's C++
// types (what a data name makes, which fields it has), which are the same for every context,
// and it holds no state of a game. Each layer fills it from one function that lists its
// components (RegisterEngineComponents(), ..., RegisterGameComponents()), called at start-up
// before any context runs (again later is harmless, it adds nothing); after that it is only
// read, so contexts on other threads may share it. Nothing registers itself from a static
// initialiser.
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Fields.h"
#include "engine/scene/SceneObject.h"

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type = typeid(void);
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> toOwner;  // the address that the fields' accessors expect
    std::vector<FieldInfo> fields;
    const FieldInfo* FindField(const std::string& n) const {
        for (auto& f : fields)
            if (f.name == n) return &f;
        return nullptr;
    }
};

class ComponentRegistry {
  public:
    static ComponentRegistry& Instance();

    // Registers T under `name`; registering the same type under the same name again does
    // nothing (each layer's registration may be called more than once).
    template <class T>
    void Register(const std::string& name) {
        if (IsRegistered(name, typeid(T))) return;
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->create = [] {
            auto c = std::unique_ptr<Component>(new T());
            Component::NoteEmptyHooks<T>(*c);
            return c;
        };
        t->toOwner = [](Component* c) -> void* { return static_cast<void*>(static_cast<T*>(c)); };
        FieldList<T> fl(t->fields);
        T::DescribeFields(fl);
        Add(std::move(t));
    }

    const ComponentType* Find(const std::string& name) const;
    const ComponentType* Find(std::type_index type) const;
    const ComponentType* TypeOf(const Component& c) const { return Find(std::type_index(typeid(c))); }
    std::vector<std::string> Names() const;

  private:
    // Whether `name` is taken by `type`; a name taken by another type is a programmer error.
    bool IsRegistered(const std::string& name, std::type_index type) const;
    void Add(std::unique_ptr<ComponentType> t);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

}  // namespace engine
