#pragma once
// A lazy, re-walkable sequence: each walk (each begin()) runs a fresh generator coroutine, so
// nothing is read from a source before the walk, and walking again reads the source again.
//
//   Generator<int> CoCount(int n) { for (int i = 0; i < n; ++i) co_yield i; }
//   LazySequence<int> s([n] { return CoCount(n); });
//   for (int i : s) ...
//
// A generator's parameters are taken by value (they live in its frame); the factory is a plain
// lambda that calls the coroutine function, never a coroutine itself.
#include <cstddef>
#include <exception>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "engine/loop/Coroutine.h"

template <class T>
class Generator {
  public:
    struct promise_type {
        std::optional<T> current;
        std::exception_ptr error;

        Generator get_return_object() {
            return Generator(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(T value) {
            current = std::move(value);
            return {};
        }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    explicit Generator(std::coroutine_handle<promise_type> h) : h_(h) {}
    Generator(Generator&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Generator(const Generator&) = delete;
    Generator& operator=(const Generator&) = delete;
    Generator& operator=(Generator&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    ~Generator() {
        if (h_) h_.destroy();
    }

    // Runs to the next element; false once the generator has ended.
    bool Next() {
        if (!h_ || h_.done()) return false;
        h_.promise().current.reset();
        h_.resume();
        if (h_.promise().error) std::rethrow_exception(std::exchange(h_.promise().error, nullptr));
        return !h_.done();
    }
    T& value() { return *h_.promise().current; }

  private:
    std::coroutine_handle<promise_type> h_;
};

template <class T>
class LazySequence {
  public:
    using value_type = T;

    class iterator {
      public:
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using reference = const T&;
        using iterator_category = std::input_iterator_tag;

        iterator() = default;
        explicit iterator(std::shared_ptr<Generator<T>> gen) : gen_(std::move(gen)) {
            if (!gen_->Next()) gen_.reset();
        }
        const T& operator*() const { return gen_->value(); }
        const T* operator->() const { return &gen_->value(); }
        iterator& operator++() {
            if (gen_ && !gen_->Next()) gen_.reset();
            return *this;
        }
        void operator++(int) { ++*this; }
        friend bool operator==(const iterator& it, std::default_sentinel_t) { return !it.gen_; }

      private:
        std::shared_ptr<Generator<T>> gen_;  // shared so that the iterator stays copyable
    };

    explicit LazySequence(std::function<Generator<T>()> factory) : factory_(std::move(factory)) {}

    iterator begin() const { return iterator(std::make_shared<Generator<T>>(factory_())); }
    std::default_sentinel_t end() const { return {}; }

  private:
    std::function<Generator<T>()> factory_;
};
