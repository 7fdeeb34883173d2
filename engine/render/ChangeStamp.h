#pragma once
// A number that an object takes anew whenever something a draw of it uses changes: two equal
// stamps mean the same object in the same state. Stamps are never reused (a copy takes a new
// one too), so an object made later at the same address cannot pass for an old one.
#include <atomic>
#include <cstdint>

namespace engine {

class ChangeStamp {
  public:
    ChangeStamp() : value_(Next()) {}
    ChangeStamp(const ChangeStamp&) : value_(Next()) {}
    ChangeStamp& operator=(const ChangeStamp&) {
        Bump();
        return *this;
    }
    void Bump() { value_ = Next(); }
    uint64_t value() const { return value_; }

  private:
    static uint64_t Next() {
        static std::atomic<uint64_t> next{1};
        return next.fetch_add(1, std::memory_order_relaxed);
    }
    uint64_t value_;
};

}  // namespace engine
