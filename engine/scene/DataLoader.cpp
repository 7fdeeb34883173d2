/*
 * Turns JSON text into scene object trees, or into single values and records that need no scene.
 * Text is read with a size limit and parsed, then a Builder walks the document, creating objects
 * and components and writing their fields through the registered field descriptions. References
 * are queued during that walk and bound once the tree exists, after which required references are
 * checked. Faults travel as exceptions inside the builder and leave the public functions as a
 * DataError. Scene hooks stay suspended during a build, so components are woken after their fields
 * and references are set.
 */
#include "engine/scene/DataLoader.h"

#include <cxxabi.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string_view>
#include <typeindex>

#include "engine/core/EngineContext.h"
#include "engine/core/InputBudget.h"
#include "engine/scene/ComponentRegistry.h"
#include "engine/scene/JsonText.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneObject.h"
#include "engine/scene/UiRect.h"

namespace engine {

using json = nlohmann::json;

std::string DataError::ToString() const {
    std::string s = "data file '" + CutForMessage(file, budget::kEchoPathBytes) + "'";
    if (line > 0) s += " line " + std::to_string(line) + " column " + std::to_string(column);
    if (!pointer.empty()) s += " at " + CutForMessage(pointer, budget::kEchoPathBytes);
    return s + ": " + message;
}

namespace {

// Scene objects nested deeper than this are refused (building and copying a tree recurse).
constexpr int kMaxObjectDepth = 64;

// Thrown inside the builder only; every public entry catches it and turns it into a DataError.
struct Failure {
    // JSON pointer of the faulty value; empty when the fault concerns the whole document or its
    // file.
    std::string pointer;
    std::string message;
    // Set from parser problems, which know the text position. Faults found later, in the parsed
    // document, keep 0 and are placed by their pointer alone.
    int line = 0, column = 0;
};

// The place of the value being read: a chain of keys and indexes that lives on the stack of the
// reading functions. It becomes a JSON pointer only when a fault is reported, so reading a deep
// tree costs nothing per level.
struct Ptr {
    const Ptr* parent = nullptr;  // null: the document itself
    // A view, not a copy: the key must outlive this link. It points at a string literal or at a
    // key held by the parsed document.
    std::string_view key;
    size_t index = 0;
    bool isIndex = false;

    // Collects the links from the value up to the document, then writes them in reverse. The
    // document link has no parent and adds nothing, so its own pointer is empty. Index 2 below key
    // "children", followed by key "name", gives "/children/2/name".
    std::string ToString() const {
        std::vector<const Ptr*> chain;
        for (const Ptr* p = this; p && p->parent; p = p->parent) chain.push_back(p);
        std::string out;
        for (auto it = chain.rbegin(); it != chain.rend(); ++it)
            out += "/" + ((*it)->isIndex ? std::to_string((*it)->index)
                                         : JsonPointerEscape(std::string((*it)->key)));
        return out;
    }
};
// The result keeps the address of ptr, so the parent must stay alive as long as the child is used.
// That is why the reading functions hold a parent in a local variable when its elements are read
// in a loop.
Ptr Child(const Ptr& ptr, std::string_view key) {
    return Ptr{&ptr, key, 0, false};
}
Ptr Child(const Ptr& ptr, size_t index) {
    return Ptr{&ptr, {}, index, true};
}

// Takes finished pointer text, for faults found when the Ptr chain no longer exists, as in
// ResolveRefs(), or which concern the file itself. Being noreturn, it lets callers use a checked
// value straight after the test.
[[noreturn]] void Fail(const std::string& pointer, const std::string& message) {
    throw Failure{pointer, message};
}
// The chain is turned into text here, on the failing path.
[[noreturn]] void Fail(const Ptr& ptr, const std::string& message) {
    Fail(ptr.ToString(), message);
}

// Fifteen significant digits keep short decimals readable: 0.1 prints as 0.1, not with its binary
// rounding tail, and 2147483648 prints in full. The longest such text, with sign, point and
// exponent, fits the buffer.
std::string NumberText(double d) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.15g", d);
    return buf;
}

// The article is part of the text because callers append it directly after "found ". The three
// number representations of the JSON library are one kind to somebody writing data.
std::string JsonKind(const json& v) {
    switch (v.type()) {
        case json::value_t::null:
            return "null";
        case json::value_t::boolean:
            return "a boolean";
        case json::value_t::number_integer:
        case json::value_t::number_unsigned:
        case json::value_t::number_float:
            return "a number";
        case json::value_t::string:
            return "a string";
        case json::value_t::array:
            return "an array";
        case json::value_t::object:
            return "an object";
        default:
            return "an unknown value";
    }
}

// The demangled name is allocated with malloc and belongs to the caller, hence the free(), which
// accepts null after a failure. If demangling fails, the raw type name is returned instead.
std::string Demangle(const std::type_info& t) {
    int status = 0;
    char* name = abi::__cxa_demangle(t.name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : t.name();
    std::free(name);
    return out;
}

// Prefers the name that data files use. A type that is not registered falls back to its C++ name
// without the leading "engine::", which is 8 characters long, so engine::UiRect reads as UiRect.
std::string RefTargetName(const FieldType& t) {
    if (!t.refType) return t.typeName;
    if (auto* ct = ComponentRegistry::Instance().Find(std::type_index(*t.refType))) return ct->name;
    std::string n = Demangle(*t.refType);
    if (n.rfind("engine::", 0) == 0) n = n.substr(8);
    return n;
}

std::string Describe(const FieldType& t) {
    if (t.kind == FieldKind::ComponentRef) return "reference to " + RefTargetName(t);
    if (t.kind == FieldKind::TransformRef) return "reference to " + RefTargetName(t);
    if (t.kind == FieldKind::ObjectRef) return "reference to a scene object";
    return t.typeName;
}

// The hint tells which JSON form is wanted when the type name alone does not, for example that a
// vector is written as an array of numbers.
[[noreturn]] void WrongType(const FieldType& t, const json& v, const Ptr& ptr, const std::string& hint = "") {
    Fail(ptr, "wrong type: expected " + Describe(t) + (hint.empty() ? "" : " (" + hint + ")") + ", found " +
                  JsonKind(v));
}

float Number(const json& v, const Ptr& ptr) {
    if (!v.is_number()) Fail(ptr, "wrong type: expected a number, found " + JsonKind(v));
    double d = v.get<double>();
    // The test is a negated <= so that NaN fails too, since comparisons with NaN are false. It
    // must come before the cast: converting a double such as 1e39, beyond the float range, is
    // undefined behaviour.
    if (!(std::fabs(d) <= std::numeric_limits<float>::max()))
        Fail(ptr, "out of range: " + NumberText(d) + " is too large for a float");
    return static_cast<float>(d);
}

// Both bounds are inclusive: 3 and 4 accept either length and refuse 2 or 5. Elements are read
// with their own index in the place, so a string as third element is reported at ".../2".
std::vector<float> Numbers(const FieldType& t, const json& v, const Ptr& ptr, size_t minN, size_t maxN) {
    std::string hint =
        minN == maxN ? "an array of " + std::to_string(minN) + " numbers"
                     : "an array of " + std::to_string(minN) + " to " + std::to_string(maxN) + " numbers";
    if (!v.is_array()) WrongType(t, v, ptr, hint);
    if (v.size() < minN || v.size() > maxN)
        Fail(ptr, "wrong type: expected " + t.typeName + " as " + hint + ", found " +
                      std::to_string(v.size()) + " elements");
    std::vector<float> out;
    for (size_t i = 0; i < v.size(); ++i) out.push_back(Number(v[i], Child(ptr, i)));
    return out;
}

Vector2 ReadVector2(const json& v, const Ptr& ptr) {
    // Needed for the type name in error messages, and built once, on the first call.
    static const FieldType t = MakeFieldType<Vector2>();
    auto n = Numbers(t, v, ptr, 2, 2);
    return {n[0], n[1]};
}
Vector3 ReadVector3(const json& v, const Ptr& ptr) {
    static const FieldType t = MakeFieldType<Vector3>();
    auto n = Numbers(t, v, ptr, 3, 3);
    return {n[0], n[1], n[2]};
}
// The number of elements chooses the meaning: three are Euler angles, four are the quaternion's
// components. The latter are normalised, so [0, 0, 0, 2] is stored as [0, 0, 0, 1].
Quaternion ReadRotation(const json& v, const Ptr& ptr) {
    static const FieldType t = MakeFieldType<Quaternion>();
    auto n = Numbers(t, v, ptr, 3, 4);
    if (n.size() == 4) return Quaternion(n[0], n[1], n[2], n[3]).normalized();
    return Quaternion::Euler(n[0], n[1], n[2]);
}

// Gives a root object its default name: "ui/menu/Main" yields "Main", and a path without a slash
// is returned whole.
std::string LastSegment(const std::string& path) {
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Rethrows a parser problem as a Failure so that it takes the same way out as the builder's
// faults, with its line and column kept.
json Parse(const std::string& text) {
    json doc;
    JsonProblem problem;
    if (!ParseJson(text, doc, problem))
        throw Failure{problem.pointer, problem.message, problem.line, problem.column};
    return doc;
}

// Looks into nested structs but not into list elements, the same reach as FindUnset().
// ReadComponent() uses it to skip the later check for types that have nothing to require.
bool HasRequired(const std::vector<FieldInfo>& fields) {
    for (auto& f : fields)
        if (f.required || (f.type.kind == FieldKind::Struct && HasRequired(f.type.fields))) return true;
    return false;
}

// The first required reference below `owner` that is empty, as a pointer suffix ("/_gameViews/_camera").
bool FindUnset(const std::vector<FieldInfo>& fields, void* owner, std::string& where) {
    for (auto& f : fields) {
        void* addr = f.address(owner);
        bool isRef = f.type.kind == FieldKind::ObjectRef || f.type.kind == FieldKind::TransformRef ||
                     f.type.kind == FieldKind::ComponentRef;
        // Relies on the three reference kinds sharing RefBase, so one cast serves them. The kind
        // test must come before the cast, because addr may point at a field of any other type.
        if (f.required && isRef && !static_cast<RefBase*>(addr)->ptr) {
            where = "/" + JsonPointerEscape(f.name);
            return true;
        }
        // The suffix grows from the inside out: the inner call sets "/_camera", and this level
        // puts "/_gameViews" in front of it.
        if (f.type.kind == FieldKind::Struct && FindUnset(f.type.fields, addr, where)) {
            where = "/" + JsonPointerEscape(f.name) + where;
            return true;
        }
    }
    return false;
}

// Reads one document. Objects and components are made at once, while references and required
// checks are collected in members and handled at the end of Build(). Those members are not cleared
// afterwards, so a further tree needs a new Builder. ReadValue() can also be used alone, without a
// scene.
class Builder {
  public:
    // The scene may be null if only ReadValue() is called. Such callers pass allowRefs as false,
    // since references are resolved by Build() and would otherwise stay queued.
    Builder(Scene* scene, Resources& res, bool allowRefs)
        : scenePtr_(scene), res_(res), allowRefs_(allowRefs) {}

    // Returns the finished root or throws with the tree destroyed again, so a caller does not
    // receive a tree with unresolved references.
    SceneObject* Build(const json& doc, Transform* parent, const std::string& defaultName) {
        // Kept outside the try: when BuildObject() fails for the root, it has already destroyed
        // what it made.
        root_ = BuildObject(doc, parent, Ptr{}, defaultName, true, 1);
        try {
            // References come first, because the check that follows would otherwise find the
            // queued ones still empty.
            ResolveRefs();
            CheckRequired();
        } catch (...) {
            scenePtr_->DestroyImmediate(root_);
            root_ = nullptr;
            throw;
        }
        return root_;
    }

    // Public because single values and list records are read directly, without Build().
    void ReadValue(const FieldType& t, void* addr, const json& v, const Ptr& ptr);

  private:
    struct PendingRef {
        // Not owned. The field description must live until ResolveRefs() has run; for components
        // it belongs to the registry.
        const FieldType* type;
        // Address of the reference inside its component or list. That storage must not move
        // between reading and resolving.
        void* address;
        json value;
        // Kept as text because the Ptr chain lived on the stack of functions that have returned by
        // the time this is used.
        std::string pointer;
    };
    // A component read from this file whose type has references that must be set.
    struct RequiredCheck {
        Component* component;
        const ComponentType* type;
        std::string pointer;
    };

    SceneObject* BuildObject(const json& j, Transform* parent, const Ptr& ptr, const std::string& defaultName,
                             bool isRoot, int depth);
    void ReadPlacement(SceneObject& o, const json& j, const Ptr& ptr, bool isRect);
    void ReadComponent(SceneObject& o, const json& j, const Ptr& ptr, bool overrideExisting);
    void ReadRef(const FieldType& t, void* addr, const json& v, const Ptr& ptr);
    void ResolveRefs();
    void CheckRequired();
    SceneObject* LoadTemplateRoot(const std::string& path, const std::string& pointer);

    Scene* scenePtr_;
    Resources& res_;
    // False when no tree is built, so there is no root that a path could start from. A null
    // reference is accepted even then.
    bool allowRefs_;
    // Set as soon as the root object exists. The "ref" paths start here, and a failing build
    // destroys this object.
    SceneObject* root_ = nullptr;
    std::vector<PendingRef> refs_;
    std::vector<RequiredCheck> required_;
};

// Returns the template's own tree, not a copy. BuildObject() instantiates it, while ResolveRefs()
// binds references to it as it is. The reason from the nested load becomes part of the message.
SceneObject* Builder::LoadTemplateRoot(const std::string& path, const std::string& pointer) {
    std::string why;
    SceneObject* t = res_.LoadTemplate(path, &why);
    if (!t) Fail(pointer, "missing template '" + CutForMessage(path, budget::kEchoPathBytes) + "': " + why);
    return t;
}

// Creates one object and then, by recursion, its children. Shape, depth and key names are checked
// before anything is created. Keys that are absent leave the new object, or the template copy, as
// it was.
SceneObject* Builder::BuildObject(const json& j, Transform* parent, const Ptr& ptr,
                                  const std::string& defaultName, bool isRoot, int depth) {
    if (!j.is_object())
        Fail(ptr, "wrong type: expected a scene object (a JSON object), found " + JsonKind(j));
    // The root counts as level 1, so 64 levels are accepted and the 65th is refused.
    if (depth > kMaxObjectDepth)
        Fail(ptr, "scene objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
    static const std::set<std::string> keys{"name", "tag",        "layer",    "active",  "transform",
                                            "rect", "components", "children", "template"};
    // Unknown keys are faults, so a misspelt key is reported instead of being silently ignored.
    for (auto& [k, v] : j.items())
        if (!keys.count(k)) Fail(Child(ptr, k), "unknown key '" + CutForMessage(k) + "' of a scene object");
    if (j.contains("transform") && j.contains("rect"))
        Fail(ptr, "a scene object has either \"transform\" or \"rect\", not both");

    // A missing key gives the fallback, but a key of the wrong type is a fault and does not fall
    // back.
    auto str = [&](const char* key, const std::string& fallback) {
        if (!j.contains(key)) return fallback;
        const json& v = j[key];
        if (!v.is_string()) Fail(Child(ptr, key), "wrong type: expected a string, found " + JsonKind(v));
        return v.get<std::string>();
    };

    SceneObject* o = nullptr;
    bool isRect = j.contains("rect");
    if (j.contains("template")) {
        // A copy of another file's tree, then this entry's overrides.
        const json& tv = j["template"];
        if (!tv.is_string())
            Fail(Child(ptr, "template"), "wrong type: expected a resource path, found " + JsonKind(tv));
        SceneObject* t = LoadTemplateRoot(tv.get<std::string>(), Child(ptr, "template").ToString());
        o = scenePtr_->Instantiate(*t, parent, false);
        if (isRect && !o->uiRect()) {
            // The copy is destroyed by hand because the try block that cleans up after later
            // faults has not been entered yet.
            scenePtr_->DestroyImmediate(o);
            Fail(Child(ptr, "rect"),
                 "template '" + CutForMessage(tv.get<std::string>()) + "' is not a UI element");
        }
        if (j.contains("name")) o->SetName(str("name", ""));
    } else {
        o = scenePtr_->CreateObject(str("name", defaultName), parent, isRect);
    }
    // The first object created is the root. Nested calls find root_ set and leave it alone.
    if (!root_) root_ = o;
    try {
        if (j.contains("tag")) o->SetTag(str("tag", "Untagged"));
        if (j.contains("layer")) {
            const json& v = j["layer"];
            // The range is tested as a double, before the cast to int, so a huge number cannot
            // wrap into 0 to 31. The value must be written as an integer: 3 is accepted, while 3.0
            // is refused here although an Int field would take it.
            if (!v.is_number_integer() || v.get<double>() < 0 || v.get<double>() > 31)
                Fail(Child(ptr, "layer"), "wrong type: expected a layer number 0 to 31, found " +
                                              (v.is_number() ? NumberText(v.get<double>()) : JsonKind(v)));
            o->SetLayer(static_cast<int>(v.get<double>()));
        }
        if (j.contains("transform")) ReadPlacement(*o, j["transform"], Child(ptr, "transform"), false);
        if (isRect) ReadPlacement(*o, j["rect"], Child(ptr, "rect"), true);
        if (j.contains("components")) {
            const json& cs = j["components"];
            // A named variable on purpose: the places of the elements point to it while they are
            // read.
            Ptr cptr = Child(ptr, "components");
            if (!cs.is_array())
                Fail(cptr, "wrong type: expected an array of components, found " + JsonKind(cs));
            for (size_t i = 0; i < cs.size(); ++i)
                ReadComponent(*o, cs[i], Child(cptr, i), j.contains("template"));
        }
        if (j.contains("children")) {
            const json& ch = j["children"];
            Ptr chptr = Child(ptr, "children");
            if (!ch.is_array())
                Fail(chptr, "wrong type: expected an array of scene objects, found " + JsonKind(ch));
            // Children of an entry with a template are added to those copied from it; they are not
            // matched by name to override them.
            for (size_t i = 0; i < ch.size(); ++i)
                BuildObject(ch[i], &o->transform(), Child(chptr, i), "Object", false, depth + 1);
        }
        if (j.contains("active")) {
            const json& v = j["active"];
            if (!v.is_boolean())
                Fail(Child(ptr, "active"), "wrong type: expected a boolean, found " + JsonKind(v));
            o->SetActive(v.get<bool>());
        }
    } catch (...) {
        // A nested call just rethrows, since its object hangs below the root and goes with it.
        // Clearing root_ keeps it from pointing at the destroyed object.
        if (isRoot) {
            scenePtr_->DestroyImmediate(o);
            root_ = nullptr;
        }
        throw;
    }
    return o;
}

// Writes just the keys that are present, so a template copy keeps the rest of its placement.
// Rotation and scale are common to both forms; the other keys depend on isRect.
void Builder::ReadPlacement(SceneObject& o, const json& j, const Ptr& ptr, bool isRect) {
    if (!j.is_object()) Fail(ptr, "wrong type: expected an object, found " + JsonKind(j));
    static const std::set<std::string> tkeys{"position", "rotation", "scale"};
    static const std::set<std::string> rkeys{"anchorMin", "anchorMax", "pivot", "anchoredPosition",
                                             "sizeDelta", "rotation",  "scale", "z"};
    for (auto& [k, v] : j.items())
        if (!(isRect ? rkeys : tkeys).count(k))
            Fail(Child(ptr, k),
                 "unknown key '" + CutForMessage(k) + "' of a " + (isRect ? "rect" : "transform"));
    Transform& t = o.transform();
    if (j.contains("rotation")) t.SetLocalRotation(ReadRotation(j["rotation"], Child(ptr, "rotation")));
    if (j.contains("scale")) t.SetLocalScale(ReadVector3(j["scale"], Child(ptr, "scale")));
    if (!isRect) {
        if (j.contains("position")) t.SetLocalPosition(ReadVector3(j["position"], Child(ptr, "position")));
        return;
    }
    // Not tested for null: for a "rect" entry, BuildObject() has either asked CreateObject() for a
    // UI object or checked that the template copy has a UiRect.
    UiRect* r = o.uiRect();
    if (j.contains("anchorMin")) r->SetAnchorMin(ReadVector2(j["anchorMin"], Child(ptr, "anchorMin")));
    if (j.contains("anchorMax")) r->SetAnchorMax(ReadVector2(j["anchorMax"], Child(ptr, "anchorMax")));
    if (j.contains("pivot")) r->SetPivot(ReadVector2(j["pivot"], Child(ptr, "pivot")));
    if (j.contains("sizeDelta")) r->SetSizeDelta(ReadVector2(j["sizeDelta"], Child(ptr, "sizeDelta")));
    if (j.contains("anchoredPosition"))
        r->SetAnchoredPosition(ReadVector2(j["anchoredPosition"], Child(ptr, "anchoredPosition")));
    if (j.contains("z")) {
        // Read back after the setters above, so that x and y keep what the rect values produced
        // and z alone is replaced.
        Vector3 lp = r->localPosition();
        lp.z = Number(j["z"], Child(ptr, "z"));
        r->SetLocalPosition(lp);
    }
}

// Finds or creates the component, notes whether it needs the later check for required references,
// and then writes the fields the entry names. Fields that are not named keep their defaults or the
// template's values.
void Builder::ReadComponent(SceneObject& o, const json& j, const Ptr& ptr, bool overrideExisting) {
    if (!j.is_object()) Fail(ptr, "wrong type: expected a component (a JSON object), found " + JsonKind(j));
    if (!j.contains("type") || !j["type"].is_string())
        Fail(ptr, "a component needs a \"type\" string naming a registered component type");
    std::string typeName = j["type"].get<std::string>();
    const ComponentType* ct = ComponentRegistry::Instance().Find(typeName);
    if (!ct) Fail(Child(ptr, "type"), "unknown component type '" + CutForMessage(typeName) + "'");
    Component* c = nullptr;
    // The exact dynamic type must match, so a derived component is not taken for its base. The
    // first match wins: two entries of the same type on one template copy both change the same
    // component. Without a match, a new component is added.
    if (overrideExisting)
        for (auto& existing : o.components())
            if (const Component& e = *existing; std::type_index(typeid(e)) == ct->type) {
                c = existing.get();
                break;
            }
    if (!c) {
        EngineContext::CurrentScope scope(o.context());  // the component joins o's context
        c = o.AddComponentPtr(ct->create());
    }
    // The field accessors expect the address of the concrete type, which can differ from the
    // Component pointer under multiple inheritance. Passing c itself could write to the wrong
    // place.
    void* owner = ct->toOwner(c);
    // Noted before the fields are read and whatever the entry contains, because a required field
    // that is simply left out must be caught as well.
    if (HasRequired(ct->fields)) required_.push_back({c, ct, ptr.ToString()});
    for (auto& [k, v] : j.items()) {
        if (k == "type") continue;
        Ptr fptr = Child(ptr, k);
        // Handled before the field lookup, so this key means the component's own switch and does
        // not reach the registered fields.
        if (k == "enabled") {
            if (!v.is_boolean()) Fail(fptr, "wrong type: expected a boolean, found " + JsonKind(v));
            c->SetEnabled(v.get<bool>());
            continue;
        }
        const FieldInfo* f = ct->FindField(k);
        if (!f)
            Fail(fptr, "unknown field '" + CutForMessage(k) + "' of component type '" +
                           CutForMessage(typeName) + "'");
        ReadValue(f->type, f->address(owner), v, fptr);
    }
}

// Null takes effect at once, which lets an entry remove a reference its template had set. Other
// values are checked for form here and queued, because their target may come later in the
// document.
void Builder::ReadRef(const FieldType& t, void* addr, const json& v, const Ptr& ptr) {
    if (v.is_null()) {
        static_cast<RefBase*>(addr)->Clear();
        return;
    }
    // Exactly one key is allowed, so an object with both "ref" and "template" is refused. The
    // contains() calls must come first: operator[] on a constant JSON object must not be given a
    // missing key.
    bool ok = v.is_object() && v.size() == 1 &&
              ((v.contains("ref") && v["ref"].is_string()) ||
               (v.contains("template") && v["template"].is_string()));
    if (!ok)
        WrongType(t, v, ptr, "{\"ref\": \"path/below/root\"}, {\"template\": \"resource/path\"} or null");
    if (!allowRefs_) Fail(ptr, "references are not allowed in this file");
    refs_.push_back({&t, addr, v, ptr.ToString()});
}

// Converts by the kind of the field and calls itself for structs and lists. Values are written as
// they are read, so after a fault in the third field of a struct the first two are already
// changed. Callers must therefore drop or ignore the target when this throws.
void Builder::ReadValue(const FieldType& t, void* addr, const json& v, const Ptr& ptr) {
    switch (t.kind) {
        case FieldKind::Bool:
            if (!v.is_boolean()) WrongType(t, v, ptr);
            // Bool, integer and float fields share one setter that takes a double.
            t.setNumber(addr, v.get<bool>() ? 1.0 : 0.0);
            return;
        case FieldKind::Int:
        case FieldKind::UInt: {
            if (!v.is_number()) WrongType(t, v, ptr);
            double d = v.get<double>();
            // Judges the value, not the spelling: 3 and 3.0 pass, 3.5 does not.
            if (std::floor(d) != d) WrongType(t, v, ptr, "a whole number");
            // Separate from the range test below so that a negative number gets a plainer message.
            if (t.kind == FieldKind::UInt && d < 0)
                Fail(ptr, "wrong type: expected an unsigned int, found a negative number");
            // Checked while the value is still a double, since converting one that does not fit
            // the integer type is undefined behaviour.
            if (d < t.minNumber || d > t.maxNumber)
                Fail(ptr, "out of range: " + NumberText(d) + " does not fit an " + t.typeName + " (" +
                              NumberText(t.minNumber) + " to " + NumberText(t.maxNumber) + ")");
            t.setNumber(addr, d);
            return;
        }
        case FieldKind::Float: {
            if (!v.is_number()) WrongType(t, v, ptr);
            double d = v.get<double>();
            if (!(std::fabs(d) <= t.maxNumber))
                Fail(ptr, "out of range: " + NumberText(d) + " is too large for a float");
            t.setNumber(addr, d);
            return;
        }
        case FieldKind::String:
            if (!v.is_string()) WrongType(t, v, ptr);
            *static_cast<std::string*>(addr) = v.get<std::string>();
            return;
        case FieldKind::Vector2:
            *static_cast<Vector2*>(addr) = ReadVector2(v, ptr);
            return;
        case FieldKind::Vector3:
            *static_cast<Vector3*>(addr) = ReadVector3(v, ptr);
            return;
        case FieldKind::Vector4: {
            auto n = Numbers(t, v, ptr, 4, 4);
            *static_cast<Vector4*>(addr) = Vector4(n[0], n[1], n[2], n[3]);
            return;
        }
        case FieldKind::Quaternion:
            *static_cast<Quaternion*>(addr) = ReadRotation(v, ptr);
            return;
        case FieldKind::Color: {
            // Alpha is optional and defaults to opaque: [1, 0, 0] becomes (1, 0, 0, 1).
            auto n = Numbers(t, v, ptr, 3, 4);
            *static_cast<Color*>(addr) = Color(n[0], n[1], n[2], n.size() == 4 ? n[3] : 1.0f);
            return;
        }
        case FieldKind::Rect: {
            auto n = Numbers(t, v, ptr, 4, 4);
            *static_cast<Rect*>(addr) = Rect(n[0], n[1], n[2], n[3]);
            return;
        }
        case FieldKind::Enum: {
            if (v.is_number_integer()) {
                double d = v.get<double>();
                // Without a name table, numbers in the int range are accepted. With one, the
                // number must equal a listed value: if the table holds 0 and 1, then 2 is refused.
                bool known = !t.enumNames && d >= std::numeric_limits<int>::min() &&
                             d <= std::numeric_limits<int>::max();
                if (t.enumNames)
                    for (auto& [n, value] : *t.enumNames) known = known || value == d;
                if (!known)
                    Fail(ptr, "out of range: " + NumberText(d) + " is not a value of this enumeration");
                t.setEnum(addr, static_cast<int>(d));
                return;
            }
            if (!v.is_string()) WrongType(t, v, ptr, "a name or a number");
            std::string name = v.get<std::string>();
            // Collects the valid names during the search, so that the message for an unknown name
            // can list them.
            std::string known;
            if (t.enumNames)
                for (auto& [n, value] : *t.enumNames) {
                    if (n == name) {
                        t.setEnum(addr, value);
                        return;
                    }
                    known += (known.empty() ? "" : ", ") + n;
                }
            // Does not return, so control cannot run on into the next case.
            Fail(ptr, "unknown enum name '" + CutForMessage(name) + "'" +
                          (known.empty() ? "" : " (one of: " + known + ")"));
        }
        case FieldKind::ObjectRef:
        case FieldKind::TransformRef:
        case FieldKind::ComponentRef:
            ReadRef(t, addr, v, ptr);
            return;
        case FieldKind::Asset: {
            if (v.is_null()) {
                t.setAsset(addr, nullptr);
                return;
            }
            if (!v.is_string()) WrongType(t, v, ptr, "a resource path or a built-in name");
            std::string why;
            // Loaded right away, not queued like references, because an asset does not depend on
            // the tree being built. A missing asset is a fault of the value that names it.
            auto asset = res_.LoadAsset(t.assetType, v.get<std::string>(), &why);
            if (!asset)
                Fail(ptr,
                     "missing " + t.assetType + " '" + CutForMessage(v.get<std::string>()) + "': " + why);
            t.setAsset(addr, asset);
            return;
        }
        case FieldKind::Struct: {
            if (!v.is_object()) WrongType(t, v, ptr, "an object");
            // A key without a matching field is a fault, while a field without a key keeps its
            // present value.
            for (auto& [k, fv] : v.items()) {
                const FieldInfo* f = nullptr;
                for (auto& candidate : t.fields)
                    if (candidate.name == k) f = &candidate;
                if (!f) Fail(Child(ptr, k), "unknown field '" + CutForMessage(k) + "' of a record");
                ReadValue(f->type, f->address(addr), fv, Child(ptr, k));
            }
            return;
        }
        case FieldKind::List: {
            if (!v.is_array()) WrongType(t, v, ptr, "an array");
            // Sized once, before the elements are read. ReadRef() may queue addresses inside them,
            // and growing the list step by step could move the elements and leave those addresses
            // dangling.
            t.resize(addr, v.size());
            for (size_t i = 0; i < v.size(); ++i) ReadValue(*t.element, t.at(addr, i), v[i], Child(ptr, i));
            return;
        }
    }
    // Reached just for a kind the switch does not handle; the cases above return or throw.
    Fail(ptr, "field kind not supported");
}

// Reports the first required reference still empty. The component's place and the suffix are
// joined: "/components/0" and "/_gameViews/_camera" give the full pointer, and the message drops
// the suffix's leading slash.
void Builder::CheckRequired() {
    for (auto& r : required_) {
        std::string where;
        if (FindUnset(r.type->fields, r.type->toOwner(r.component), where))
            Fail(r.pointer + where, "missing reference: " + r.type->name + " cannot work without " +
                                        where.substr(1) + ", which is not set");
    }
}

// Finds a target object for each queued reference, then binds the object, its transform or one of
// its components, as the field's kind demands. Running after the walk, it can reach objects that
// stand later in the document than the reference.
void Builder::ResolveRefs() {
    for (auto& r : refs_) {
        SceneObject* target = nullptr;
        std::string what;
        if (r.value.contains("ref")) {
            std::string path = r.value["ref"].get<std::string>();
            what = path.empty() ? "the root object" : "object '" + CutForMessage(path) + "'";
            // An empty path means the root itself; other paths are searched from the root
            // downwards. The starting point is this document's root, not the parent it is being
            // loaded under.
            if (path.empty()) {
                target = root_;
            } else if (Transform* t = root_->transform().Find(path)) {
                target = &t->sceneObject();
            } else {
                Fail(r.pointer + "/ref", "missing reference: no object at path '" + CutForMessage(path) +
                                             "' below the root '" + CutForMessage(root_->name()) + "'");
            }
        } else {
            std::string path = r.value["template"].get<std::string>();
            what = "template '" + CutForMessage(path) + "'";
            // May load another file in the middle of this build. The field is then bound to the
            // template itself, not to a copy in this scene.
            target = LoadTemplateRoot(path, r.pointer + "/template");
        }
        const FieldType& t = *r.type;
        if (t.kind == FieldKind::ObjectRef) {
            static_cast<Ref<SceneObject>*>(r.address)->Set(target);
        } else if (t.kind == FieldKind::TransformRef) {
            Transform* tr = &target->transform();
            // An object always has a transform, but perhaps not of the type the field wants, such
            // as a plain one where a UiRect is needed.
            if (!t.acceptsTransform(tr))
                Fail(r.pointer,
                     "missing reference: " + what + " has no transform of type " + RefTargetName(t));
            static_cast<RefBase*>(r.address)->Bind(tr, target);
        } else {
            Component* c = t.findComponent(*target);
            if (!c)
                Fail(r.pointer,
                     "missing reference: " + what + " has no component of type " + RefTargetName(t));
            t.setComponent(r.address, c);
        }
    }
}

// Resolves the resource path and reads at most the budgeted number of bytes. Faults carry an empty
// pointer, as there is no document yet.
std::string ReadFile(Resources& res, const std::string& path) {
    std::string why;
    std::string file = res.FilePath(path, "json", &why);
    if (file.empty()) Fail("", "bad resource path: " + why);
    std::string text;
    if (!ReadFileBounded(file, budget::kDataFileBytes, text, why)) {
        // Existence is asked after the read has failed, merely to choose the message. The
        // error_code form keeps the question itself from throwing.
        std::error_code ec;
        if (!std::filesystem::exists(file, ec))
            Fail("", "missing file '" + CutForMessage(file, budget::kEchoPathBytes) + "'");
        Fail("", "the file " + why);
    }
    return text;
}

// Adds the file name, which the builder does not know.
DataError ToError(const Failure& f, const std::string& fileName) {
    DataError e;
    e.file = fileName;
    e.pointer = f.pointer;
    e.line = f.line;
    e.column = f.column;
    e.message = f.message;
    return e;
}

// Whether a fault goes to the log here: templates pass theirs to whoever asked for the template,
// which reports it once, in its own words.
enum class Logging { On, Off };

// Without a current context there is no log to write to, so the test must precede Ctx(). The
// caller's copy is filled in either case.
void Report(const DataError& e, DataError* out, Logging logging = Logging::On) {
    if (logging == Logging::On && EngineContext::HasCurrent()) Ctx().log.Error(e.ToString());
    if (out) *out = e;
}

// Returns the new root, or null after reporting the fault; a failing Build() destroys its tree
// itself. The hook state is put back on success and on both failure paths.
SceneObject* BuildFromText(Scene& scene, Resources& res, const std::string& text, const std::string& fileName,
                           const std::string& defaultName, Transform* parent, DataError* error,
                           Logging logging = Logging::On) {
    // Remembered because loads can nest: an inner load in a scene that is already suspended must
    // leave it suspended for the outer one.
    bool wasSuspended = scene.hooksSuspended();
    scene.SetHooksSuspended(true);
    SceneObject* root = nullptr;
    try {
        json doc = Parse(text);
        Builder b(&scene, res, true);
        root = b.Build(doc, parent, defaultName);
    } catch (const Failure& f) {
        scene.SetHooksSuspended(wasSuspended);
        Report(ToError(f, fileName), error, logging);
        // Failure does not derive from std::exception, so it needs this handler of its own; the
        // next one takes library errors.
        return nullptr;
    } catch (const std::exception& ex) {
        scene.SetHooksSuspended(wasSuspended);
        Report(ToError(Failure{"", std::string("cannot be read: ") + ex.what()}, fileName), error, logging);
        return nullptr;
    }
    scene.SetHooksSuspended(wasSuspended);
    // Waits until fields and references are complete. If the hooks were already suspended on
    // entry, waking is left to whoever suspended them.
    if (scene.isLive() && !wasSuspended) scene.WakeTree(*root);
    return root;
}

}  // namespace

namespace {
// Reads a data file; a missing or unreadable one is reported (and logged) as the file's error.
bool ReadFileOrReport(Resources& res, const std::string& path, const std::string& fileName, std::string& text,
                      DataError* error, Logging logging = Logging::On) {
    try {
        text = ReadFile(res, path);
        return true;
    } catch (const Failure& f) {
        Report(ToError(f, fileName), error, logging);
        return false;
    } catch (const std::exception& ex) {
        Report(ToError(Failure{"", std::string("cannot be read: ") + ex.what()}, fileName), error, logging);
        return false;
    }
}
}  // namespace

Resources& DataLoader::CurrentResources() {
    return Ctx().resources();
}

// No file is opened: fileName serves the error messages and, by its last segment, the default name
// of the root.
SceneObject* DataLoader::LoadText(Scene& scene, Resources& res, const std::string& text,
                                  const std::string& fileName, Transform* parent, DataError* error) {
    return BuildFromText(scene, res, text, fileName, LastSegment(fileName), parent, error);
}

// The path comes without an extension. The name with ".json" is for messages, while the root's
// default name is taken from the bare path.
SceneObject* DataLoader::LoadFile(Scene& scene, Resources& res, const std::string& path, Transform* parent,
                                  DataError* error) {
    std::string fileName = path + ".json";
    std::string text;
    if (!ReadFileOrReport(res, path, fileName, text, error)) return nullptr;
    return BuildFromText(scene, res, text, fileName, LastSegment(path), parent, error);
}

// Needs a current engine context, which supplies both the scene and the resources.
SceneObject* DataLoader::LoadIntoScene(const std::string& path, Transform* parent, DataError* error) {
    return LoadFile(Ctx().scene(), Ctx().resources(), path, parent, error);
}

// Builds the template in the resources' own store, with no parent. Nested templates come through
// here again, so the set of paths in progress reveals a cycle: if A uses B and B uses A, the
// second request for A finds it still listed and fails instead of recursing without end.
SceneObject* DataLoader::LoadTemplateFile(Resources& res, const std::string& path, std::string& error) {
    auto& loading = res.templatesBeingLoaded();
    if (loading.count(path)) {
        error = "template '" + CutForMessage(path) + "' refers to itself (circular template references)";
        return nullptr;
    }
    loading.insert(path);
    DataError e;
    std::string fileName = path + ".json";
    std::string text;
    SceneObject* root = nullptr;
    // Logging is off for reading and building alike, because the error text goes back to the
    // caller, which reports it as part of its own fault.
    if (ReadFileOrReport(res, path, fileName, text, &e, Logging::Off))
        root = BuildFromText(res.templateStore(), res, text, fileName, LastSegment(path), nullptr, &e,
                             Logging::Off);
    // Done after a failed load as well; a path left in the set would make later requests look
    // circular.
    loading.erase(path);
    if (!root) error = e.ToString();
    return root;
}

// Reads the whole document as one value of the given type. References other than null are refused,
// as there is no tree to resolve them in. On false, the value at address may be partly written.
bool DataLoader::LoadValueText(Resources& res, const std::string& text, const std::string& fileName,
                               const FieldType& type, void* address, DataError* error) {
    try {
        json doc = Parse(text);
        Builder b(nullptr, res, false);  // no objects are made
        b.ReadValue(type, address, doc, Ptr{});
    } catch (const Failure& f) {
        Report(ToError(f, fileName), error);
        return false;
    } catch (const std::exception& ex) {
        Report(ToError(Failure{"", std::string("cannot be read: ") + ex.what()}, fileName), error);
        return false;
    }
    return true;
}

bool DataLoader::LoadValue(Resources& res, const std::string& path, const FieldType& type, void* address,
                           DataError* error) {
    std::string fileName = path + ".json";
    std::string text;
    if (!ReadFileOrReport(res, path, fileName, text, error)) return false;
    return LoadValueText(res, text, fileName, type, address, error);
}

// Reads a list in which one bad record does not spoil the others. False means the document as a
// whole is unusable, and then no record has been added. True can still come with faults in
// recordErrors, so callers should look at both.
bool DataLoader::LoadEachRecordText(Resources& res, const std::string& text, const std::string& fileName,
                                    const FieldType& elementType, const RecordSink& sink,
                                    std::vector<DataError>& recordErrors, DataError* fileError) {
    json doc;
    std::vector<JsonProblem> overflows;  // each makes its record bad, not the file
    try {
        JsonProblem problem;
        JsonReadOptions options;
        options.overflows = &overflows;
        if (!ParseJson(text, doc, problem, options))
            throw Failure{problem.pointer, problem.message, problem.line, problem.column};
        if (!doc.is_array())
            Fail("", "wrong type: expected a list of records (a JSON array), found " + JsonKind(doc));
        // Tested before the first record is added, so an oversized list has no effect on the sink.
        if (doc.size() > budget::kLevelRecords)
            Fail("", "holds " + std::to_string(doc.size()) + " records, more than the " +
                         std::to_string(budget::kLevelRecords) + " a list may hold");
    } catch (const Failure& f) {
        Report(ToError(f, fileName), fileError);
        return false;
    }
    // One builder can serve the whole list because nothing is carried over between records:
    // references are refused, so its queue stays empty.
    Builder b(nullptr, res, false);
    Ptr root;
    for (size_t i = 0; i < doc.size(); ++i) {
        const std::string prefix = "/" + std::to_string(i);
        // Matches the record itself or something inside it. The added slash matters: for record 1,
        // "/1/speed" belongs to it, but "/12/speed" does not.
        auto overflow = std::find_if(overflows.begin(), overflows.end(), [&](const JsonProblem& o) {
            return o.pointer == prefix || o.pointer.rfind(prefix + "/", 0) == 0;
        });
        // Tested before sink.add(), so there is nothing to discard. The first overflow found
        // stands for the record, even if it has several.
        if (overflow != overflows.end()) {
            recordErrors.push_back(ToError(
                Failure{overflow->pointer, overflow->message, overflow->line, overflow->column}, fileName));
            // Logs only: the error is already in recordErrors, so no second copy is asked for.
            Report(recordErrors.back(), nullptr);
            continue;
        }
        // The sink provides the storage and gets the position in the file, which has gaps where
        // records were skipped. If reading fails, discard() must follow before the next add(), as
        // the record may be half filled.
        void* record = sink.add(i);
        try {
            b.ReadValue(elementType, record, doc[i], Child(root, i));
        } catch (const Failure& f) {
            sink.discard();
            recordErrors.push_back(ToError(f, fileName));
            Report(recordErrors.back(), nullptr);
        } catch (const std::exception& ex) {
            sink.discard();
            recordErrors.push_back(ToError(
                Failure{Child(root, i).ToString(), std::string("cannot be read: ") + ex.what()}, fileName));
            Report(recordErrors.back(), nullptr);
        }
    }
    return true;
}

bool DataLoader::LoadEachRecord(Resources& res, const std::string& path, const FieldType& elementType,
                                const RecordSink& sink, std::vector<DataError>& recordErrors,
                                DataError* fileError) {
    std::string fileName = path + ".json";
    std::string text;
    if (!ReadFileOrReport(res, path, fileName, text, fileError)) return false;
    return LoadEachRecordText(res, text, fileName, elementType, sink, recordErrors, fileError);
}

// Registers the loader as a plain function, so that template paths can be served by
// LoadTemplateFile(), each with a Builder of its own.
void DataLoader::InstallAsTemplateLoader() {
    Resources::SetDefaultTemplateLoader(&DataLoader::LoadTemplateFile);
}

}  // namespace engine
