#pragma once
// Base of everything the scene holds (scene objects and components): a per-context instance id
// that references use to tell whether the object still exists.
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {

class Object {
  public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int instanceId() const { return instanceId_; }

  private:
    int instanceId_;
};

// The live objects of one context by id. Ids are handed out in order and never reused, so
// whether one is alive is also kept as one bit per id: references ask that every frame.
class ObjectTable {
  public:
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
