#pragma once
// Component types by data name: a factory and the field description of each registered type.
// Type metadata only (no per-game state), so it is shared by every engine context.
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

    template <class T>
    void Register(const std::string& name) {
        auto t = std::make_unique<ComponentType>();
        t->name = name;
        t->type = typeid(T);
        t->create = [] { return std::unique_ptr<Component>(new T()); };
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
    void Add(std::unique_ptr<ComponentType> t);
    std::vector<std::unique_ptr<ComponentType>> types_;
    std::unordered_map<std::string, ComponentType*> byName_;
    std::unordered_map<std::type_index, ComponentType*> byType_;
};

template <class T>
struct ComponentRegistrar {
    explicit ComponentRegistrar(const char* name) { ComponentRegistry::Instance().Register<T>(name); }
};

}  // namespace engine

// Registers a component type under its plain class name; put it in the type's .cpp file.
#define ENGINE_REGISTER_COMPONENT(Type) ENGINE_REGISTER_COMPONENT_AS(Type, #Type)
#define ENGINE_REGISTER_COMPONENT_AS(Type, Name) \
    static ::engine::ComponentRegistrar<Type> engine_registrar_##Type##_{Name};
