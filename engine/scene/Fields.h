#pragma once
// Field descriptions of component types (and of plain records nested in them). Each component
// type lists its data fields once, next to its class; the data loader sets them from files and
// instantiation copies them, remapping references that point inside the copied tree.
//
//   class GateView : public engine::Component {
//       ENGINE_COMPONENT(GateView)
//       ...
//   };
//   // GateView.cpp (and one line in game/GameComponents.cpp:
//   //   registry.Register<GateView>("GateView");)
//   void GateView::DescribeFields(engine::FieldList<GateView>& f) {
//       f.Add("_text", &GateView::_text);
//       f.Add("_gaugeRenderer", &GateView::_gaugeRenderer);
//   }
//
// A plain record nested in a component describes itself the same way with a static
// DescribeFields(engine::FieldList<Record>&); an enumeration gets names with ENGINE_ENUM_NAMES.
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Rect.h"
#include "engine/core/Vector.h"
#include "engine/scene/Ref.h"
#include "engine/scene/SceneObject.h"

namespace engine {

class Component;
class SceneObject;
class Transform;

enum class FieldKind {
    Bool,
    Int,
    UInt,
    Float,
    String,
    Vector2,
    Vector3,
    Vector4,
    Quaternion,
    Color,
    Rect,
    Enum,
    ObjectRef,
    TransformRef,
    ComponentRef,
    Asset,
    Struct,
    List
};

struct FieldInfo;

// Enumeration names, given once per enum type with ENGINE_ENUM_NAMES.
template <class E>
struct EnumNames {
    static const std::vector<std::pair<std::string, int>>* get() { return nullptr; }
};

// Asset types (materials, meshes, textures, fonts, ...) declare their resource kind name:
//   template <> struct engine::AssetTraits<Material> { static constexpr const char* name = "Material"; };
// A field of type std::shared_ptr<Material> is then loaded by that kind's loader in Resources.
template <class T>
struct AssetTraits;

struct FieldType {
    FieldKind kind = FieldKind::Int;
    std::string typeName;  // for messages: "float", "Ref<GateView>", "list of Vector3", ...

    // Every kind: copies a value (references as they are; see Clone for remapping).
    std::function<void(void* dst, const void* src)> copy;

    // Bool, Int, UInt, Float: stores a number in a field of whatever width it has
    std::function<void(void*, double)> setNumber;
    // Int, UInt, Float: the values the field's type can hold (a number outside is refused)
    double minNumber = 0;
    double maxNumber = 0;

    // Enum
    const std::vector<std::pair<std::string, int>>* enumNames = nullptr;
    std::function<int(const void*)> getEnum;
    std::function<void(void*, int)> setEnum;

    // ComponentRef / TransformRef: the referenced type
    std::function<Component*(SceneObject&)> findComponent;    // the component of that type on an object
    std::function<void(void* ref, Component*)> setComponent;  // stores a component (null if of another type)
    std::function<Component*(const void* ref)> getComponent;
    std::function<bool(Transform*)> acceptsTransform;  // TransformRef: Transform or UiRect
    const std::type_info* refType = nullptr;           // ComponentRef / TransformRef: the target type

    // Asset
    std::string assetType;
    std::function<void(void* field, std::shared_ptr<void>)> setAsset;

    // Struct: the record's fields, with addresses relative to the record
    std::vector<FieldInfo> fields;

    // List
    std::shared_ptr<FieldType> element;
    std::function<size_t(const void*)> size;
    std::function<void(void*, size_t)> resize;
    std::function<void*(void*, size_t)> at;
};

struct FieldInfo {
    std::string name;
    FieldType type;
    std::function<void*(void* owner)> address;
    // A reference the code cannot do without: a file that leaves it empty is refused.
    bool required = false;
};

template <class S>
class FieldList;

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Element = T;
};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {
    using Element = T;
};
template <class T>
concept DescribesFields = requires(FieldList<T>& f) {
    T::DescribeFields(f);
};
template <class T>
concept HasAssetTraits = requires {
    AssetTraits<T>::name;
};

template <class T>
void SetPlainCopy(FieldType& t) {
    t.copy = [](void* d, const void* s) { *static_cast<T*>(d) = *static_cast<const T*>(s); };
}
template <class T>
void SetNumberSetter(FieldType& t) {
    t.setNumber = [](void* d, double v) { *static_cast<T*>(d) = static_cast<T>(v); };
    if constexpr (!std::is_same_v<T, bool>) {
        t.minNumber = static_cast<double>(std::numeric_limits<T>::lowest());
        t.maxNumber = static_cast<double>(std::numeric_limits<T>::max());
        // 2^63 - 1 and 2^64 - 1 round up to a power of two as doubles, which no longer fits.
        if constexpr (std::is_integral_v<T> && sizeof(T) >= 8) t.maxNumber = std::nextafter(t.maxNumber, 0.0);
    }
}

}  // namespace detail

template <class T>
FieldType MakeFieldType();

template <class S>
class FieldList {
  public:
    explicit FieldList(std::vector<FieldInfo>& out) : out_(out) {}

    template <class M>
    FieldList& Add(const std::string& name, M S::*member) {
        FieldInfo f;
        f.name = name;
        f.type = MakeFieldType<M>();
        f.address = [member](void* owner) -> void* { return &(static_cast<S*>(owner)->*member); };
        out_.push_back(std::move(f));
        return *this;
    }
    // Marks the field added last as a reference that must be set: f.Add("_camera", &X::_camera).Required();
    FieldList& Required() {
        if (!out_.empty()) out_.back().required = true;
        return *this;
    }

  private:
    std::vector<FieldInfo>& out_;
};

template <class T>
FieldType MakeFieldType() {
    FieldType t;
    if constexpr (std::is_same_v<T, bool>) {
        t.kind = FieldKind::Bool, t.typeName = "bool";
        detail::SetPlainCopy<T>(t);
        detail::SetNumberSetter<T>(t);
    } else if constexpr (std::is_enum_v<T>) {
        t.kind = FieldKind::Enum, t.typeName = "enum";
        t.enumNames = EnumNames<T>::get();
        t.getEnum = [](const void* p) { return static_cast<int>(*static_cast<const T*>(p)); };
        t.setEnum = [](void* p, int v) { *static_cast<T*>(p) = static_cast<T>(v); };
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_integral_v<T> && std::is_unsigned_v<T>) {
        t.kind = FieldKind::UInt, t.typeName = "unsigned int";
        detail::SetPlainCopy<T>(t);
        detail::SetNumberSetter<T>(t);
    } else if constexpr (std::is_integral_v<T>) {
        t.kind = FieldKind::Int, t.typeName = "int";
        detail::SetPlainCopy<T>(t);
        detail::SetNumberSetter<T>(t);
    } else if constexpr (std::is_floating_point_v<T>) {
        t.kind = FieldKind::Float, t.typeName = "float";
        detail::SetPlainCopy<T>(t);
        detail::SetNumberSetter<T>(t);
    } else if constexpr (std::is_same_v<T, std::string>) {
        t.kind = FieldKind::String, t.typeName = "string";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_same_v<T, Vector2>) {
        t.kind = FieldKind::Vector2, t.typeName = "Vector2";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_same_v<T, Vector3>) {
        t.kind = FieldKind::Vector3, t.typeName = "Vector3";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_same_v<T, Vector4>) {
        t.kind = FieldKind::Vector4, t.typeName = "Vector4";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_same_v<T, Quaternion>) {
        t.kind = FieldKind::Quaternion, t.typeName = "Quaternion";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_same_v<T, Color>) {
        t.kind = FieldKind::Color, t.typeName = "Color";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (std::is_same_v<T, Rect>) {
        t.kind = FieldKind::Rect, t.typeName = "Rect";
        detail::SetPlainCopy<T>(t);
    } else if constexpr (detail::IsRef<T>::value) {
        using Target = typename detail::IsRef<T>::Target;
        detail::SetPlainCopy<T>(t);
        if constexpr (std::is_same_v<Target, SceneObject>) {
            t.kind = FieldKind::ObjectRef, t.typeName = "SceneObject";
        } else if constexpr (std::is_base_of_v<Transform, Target>) {
            t.kind = FieldKind::TransformRef, t.typeName = "Transform";
            t.acceptsTransform = [](Transform* tr) { return dynamic_cast<Target*>(tr) != nullptr; };
            t.refType = &typeid(Target);
        } else {
            static_assert(std::is_base_of_v<Component, Target>,
                          "Ref fields must point at a SceneObject, Transform or Component");
            t.kind = FieldKind::ComponentRef, t.typeName = "component";
            t.refType = &typeid(Target);
            t.findComponent = [](SceneObject& o) -> Component* {
                return static_cast<Component*>(o.template GetComponent<Target>());
            };
            t.setComponent = [](void* ref, Component* c) {
                static_cast<Ref<Target>*>(ref)->Set(c ? dynamic_cast<Target*>(c) : nullptr);
            };
            t.getComponent = [](const void* ref) -> Component* {
                return static_cast<Component*>(static_cast<const Ref<Target>*>(ref)->get());
            };
        }
    } else if constexpr (detail::IsSharedPtr<T>::value) {
        using A = typename detail::IsSharedPtr<T>::Element;
        static_assert(detail::HasAssetTraits<A>,
                      "shared_ptr fields must hold an asset type with AssetTraits");
        t.kind = FieldKind::Asset, t.typeName = AssetTraits<A>::name, t.assetType = AssetTraits<A>::name;
        detail::SetPlainCopy<T>(t);
        t.setAsset = [](void* f, std::shared_ptr<void> a) {
            *static_cast<T*>(f) = std::static_pointer_cast<A>(a);
        };
    } else if constexpr (detail::IsVector<T>::value) {
        using E = typename detail::IsVector<T>::Element;
        t.kind = FieldKind::List;
        t.element = std::make_shared<FieldType>(MakeFieldType<E>());
        t.typeName = "list of " + t.element->typeName;
        detail::SetPlainCopy<T>(t);
        t.size = [](const void* v) { return static_cast<const T*>(v)->size(); };
        t.resize = [](void* v, size_t n) { static_cast<T*>(v)->resize(n); };
        t.at = [](void* v, size_t i) -> void* { return &(*static_cast<T*>(v))[i]; };
    } else if constexpr (detail::DescribesFields<T>) {
        t.kind = FieldKind::Struct, t.typeName = "record";
        FieldList<T> fl(t.fields);
        T::DescribeFields(fl);
        detail::SetPlainCopy<T>(t);
    } else {
        static_assert(sizeof(T) == 0, "field type not supported by the field registry");
    }
    return t;
}

}  // namespace engine

#define ENGINE_ENUM_NAMES(EnumType, ...)                                              \
    template <>                                                                       \
    struct engine::EnumNames<EnumType> {                                              \
        static const std::vector<std::pair<std::string, int>>* get() {                \
            static const std::vector<std::pair<std::string, int>> names{__VA_ARGS__}; \
            return &names;                                                            \
        }                                                                             \
    };
