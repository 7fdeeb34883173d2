#pragma once
// Generic sequence operations. Shuffle, ZipPair, Split and Perm are lazy: nothing is read from
// the source until the result is walked, and every walk reads the source again (a Shuffle walk
// draws a new order; keep the result with ToList when one order is needed). A source passed as
// an lvalue is referenced and must outlive the result; one passed as an rvalue is kept by the
// result.
#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <ranges>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/EngineContext.h"
#include "engine/core/Guid.h"
#include "game/util/LazySequence.h"

namespace list_extensions_detail {

template <class R>
using Elem = std::remove_cvref_t<std::ranges::range_value_t<std::remove_cvref_t<R>>>;

// Holds a source for the lifetime of a lazy result: a reference to an lvalue, the value itself
// for an rvalue.
template <class R>
std::shared_ptr<const std::remove_cvref_t<R>> Hold(R&& source) {
    using S = std::remove_cvref_t<R>;
    if constexpr (std::is_lvalue_reference_v<R>)
        return std::shared_ptr<const S>(std::addressof(source), [](const S*) {});
    else
        return std::make_shared<const S>(std::move(source));
}

template <class S, class T = Elem<S>>
Generator<T> CoShuffle(std::shared_ptr<const S> source) {
    std::vector<std::pair<engine::Guid, T>> keyed;
    for (const auto& e : *source) keyed.emplace_back(engine::Guid::NewGuid(), e);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < keyed.size(); ++i) co_yield keyed[i].second;
}

template <class S1, class S2, class P = std::pair<Elem<S1>, Elem<S2>>>
Generator<P> CoZipPair(std::shared_ptr<const S1> self, std::shared_ptr<const S2> other) {
    auto b = std::ranges::begin(*other);
    auto bEnd = std::ranges::end(*other);
    for (const auto& a : *self) {
        if (b == bEnd) co_return;
        co_yield P(a, *b);
        ++b;
    }
}

template <class S, class T = Elem<S>>
Generator<std::vector<T>> CoSplit(std::shared_ptr<const S> source, int size) {
    if (size <= 0) co_return;
    std::vector<T> chunk;
    for (const auto& e : *source) {
        chunk.push_back(e);
        if (static_cast<int>(chunk.size()) == size) {
            co_yield std::move(chunk);
            chunk = {};
        }
    }
    if (!chunk.empty()) co_yield std::move(chunk);
}

template <class T>
Generator<std::vector<T>> CoPermOf(std::vector<T> items, int elementNum) {
    if (elementNum == 0) {
        co_yield std::vector<T>{};
        co_return;
    }
    for (size_t i = 0; i < items.size(); ++i) {
        std::vector<T> rest;
        rest.reserve(items.size() - 1);
        for (size_t j = 0; j < items.size(); ++j)
            if (j != i) rest.push_back(items[j]);
        Generator<std::vector<T>> inner = CoPermOf(std::move(rest), elementNum - 1);
        while (inner.Next()) {
            std::vector<T> p;
            p.reserve(static_cast<size_t>(elementNum));
            p.push_back(items[i]);
            p.insert(p.end(), inner.value().begin(), inner.value().end());
            co_yield std::move(p);
        }
    }
}

template <class S, class T = Elem<S>>
Generator<std::vector<T>> CoPerm(std::shared_ptr<const S> source, std::optional<int> elementNum) {
    std::vector<T> items;
    for (const auto& e : *source) items.push_back(e);
    const int k = elementNum.value_or(static_cast<int>(items.size()));
    // Out of range: nothing (checked here, the recursion would walk every order to find that).
    if (k < 0 || k > static_cast<int>(items.size())) co_return;
    Generator<std::vector<T>> all = CoPermOf(std::move(items), k);
    while (all.Next()) co_yield std::move(all.value());
}

}  // namespace list_extensions_detail

class ListExtensions {
  public:
    // The elements in a random order: each gets a fresh Guid as its key and the elements are
    // stably sorted by key.
    template <std::ranges::input_range R>
    static LazySequence<list_extensions_detail::Elem<R>> Shuffle(R&& self) {
        auto src = list_extensions_detail::Hold(std::forward<R>(self));
        return LazySequence<list_extensions_detail::Elem<R>>(
            [src] { return list_extensions_detail::CoShuffle(src); });
    }

    // Pairs of the elements at the same position, as many as the shorter sequence has.
    template <std::ranges::input_range R1, std::ranges::input_range R2>
    static LazySequence<std::pair<list_extensions_detail::Elem<R1>, list_extensions_detail::Elem<R2>>>
    ZipPair(R1&& self, R2&& other) {
        auto a = list_extensions_detail::Hold(std::forward<R1>(self));
        auto b = list_extensions_detail::Hold(std::forward<R2>(other));
        using P = std::pair<list_extensions_detail::Elem<R1>, list_extensions_detail::Elem<R2>>;
        return LazySequence<P>([a, b] { return list_extensions_detail::CoZipPair(a, b); });
    }

    // One element drawn uniformly from the shared generator, or T{} when empty.
    template <class T, class A>
    static T Random(const std::vector<T, A>& self) {
        return PickAt<T>(self);
    }
    template <class T, size_t N>
    static T Random(const std::array<T, N>& self) {
        return PickAt<T>(self);
    }

    // Consecutive chunks of `size`; the last holds the remainder. A size of 0 or below yields
    // no chunks at all.
    template <std::ranges::input_range R>
    static LazySequence<std::vector<list_extensions_detail::Elem<R>>> Split(R&& self, int size) {
        auto src = list_extensions_detail::Hold(std::forward<R>(self));
        return LazySequence<std::vector<list_extensions_detail::Elem<R>>>(
            [src, size] { return list_extensions_detail::CoSplit(src, size); });
    }

    // Every ordered selection of elementNum elements at distinct positions (all elements when
    // none), in lexicographic order of positions. A count below 0 or above the size yields nothing.
    template <std::ranges::input_range R>
    static LazySequence<std::vector<list_extensions_detail::Elem<R>>> Perm(
        R&& self, std::optional<int> elementNum = std::nullopt) {
        auto src = list_extensions_detail::Hold(std::forward<R>(self));
        return LazySequence<std::vector<list_extensions_detail::Elem<R>>>(
            [src, elementNum] { return list_extensions_detail::CoPerm(src, elementNum); });
    }

    // Walks a sequence once into a list.
    template <std::ranges::input_range R>
    static std::vector<list_extensions_detail::Elem<R>> ToList(const R& self) {
        std::vector<list_extensions_detail::Elem<R>> out;
        for (const auto& e : self) out.push_back(e);
        return out;
    }

  private:
    template <class T, class C>
    static T PickAt(const C& self) {
        if (self.empty()) return T{};
        return self[static_cast<size_t>(engine::Ctx().random.Range(0, static_cast<int>(self.size())))];
    }
};
