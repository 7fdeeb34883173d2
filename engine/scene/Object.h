#pragma once
// Base of everything the scene holds (scene objects and components): a per-context instance id
// that references use to tell whether the object still exists.
#include <string>
#include <unordered_map>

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

// The live objects of one context by id.
class ObjectTable {
  public:
    int Register(Object* o);
    void Unregister(int id) { live_.erase(id); }
    bool IsAlive(int id) const { return id != 0 && live_.count(id) != 0; }
    Object* Find(int id) const {
        auto it = live_.find(id);
        return it == live_.end() ? nullptr : it->second;
    }
    size_t count() const { return live_.size(); }

  private:
    int nextId_ = 1;
    std::unordered_map<int, Object*> live_;
};

}  // namespace engine
