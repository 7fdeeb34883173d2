#pragma once
// Base of everything the scene holds (scene objects and components): the engine context the
// object belongs to and an instance id in that context's object table, which references use to
// tell whether the object still exists. An object lives and dies in its own context, whichever
// context is current meanwhile.
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class EngineContext;
class ObjectTable;

class Object {
  public:
    // Registers with the current context: the one point where a new object meets it.
    Object();
    explicit Object(EngineContext& context);
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int instanceId() const { return instanceId_; }
    // The context the object was made in.
    EngineContext& context() const;
    // Its object table (the one that says whether this object is alive).
    const ObjectTable& objectTable() const;

  protected:
    // The object's context, or null once that context has gone (an object kept past its
    // context's end, outside its scene).
    EngineContext* contextIfAlive() const { return context_; }

  private:
    friend class ObjectTable;
    EngineContext* context_;
    int instanceId_;
};

// The live objects of one context by id. Ids are handed out in order and never reused, so
// whether one is alive is also kept as one bit per id: references ask that every frame.
class ObjectTable {
  public:
    ObjectTable() = default;
    // Objects still registered (kept outside their scene) forget the context here, so that
    // they do not reach into it when they go.
    ~ObjectTable();
    ObjectTable(const ObjectTable&) = delete;
    ObjectTable& operator=(const ObjectTable&) = delete;

    int Register(Object* o);
    void Unregister(int id) {
        live_.erase(id);
        if (id > 0 && static_cast<size_t>(id) < alive_.size()) alive_[static_cast<size_t>(id)] = false;
    }
    bool IsAlive(int id) const {
        return id > 0 && static_cast<size_t>(id) < alive_.size() && alive_[static_cast<size_t>(id)];
    }
    Object* Find(int id) const {
        auto it = live_.find(id);
        return it == live_.end() ? nullptr : it->second;
    }
    size_t count() const { return live_.size(); }

  private:
    int nextId_ = 1;
    std::unordered_map<int, Object*> live_;
    std::vector<bool> alive_ = std::vector<bool>(1, false);  // by id; id 0 is never alive
};

}  // namespace engine
