#pragma once
// The components of one class in the order a walk over Engine::objects() meets them (object
// creation order, then each object's own component order), kept between looks: a look takes in
// the components added since the last one and, after a removal, drops the gone, instead of
// visiting every object. Inactive objects' components are listed too.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

namespace cbx {

template <class T> class ComponentList {
  public:
    // The list, up to date for `engine` (an Engine: a template, so that this header needs none
    // and the engine's own parts can keep one).
    template <class E> const std::vector<Ref<T>>& of(const E& engine);

  private:
    std::vector<Ref<T>> entries_;
    std::uint64_t lastComponent_ = 0; // serial of the newest component looked at
    std::uint64_t removals_ = ~std::uint64_t(0);
};

template <class T>
template <class E>
const std::vector<Ref<T>>& ComponentList<T>::of(const E& engine) {
    if (removals_ != engine.removalVersion()) {
        std::erase_if(entries_, [](const Ref<T>& entry) { return !entry; });
        removals_ = engine.removalVersion();
    }
    const auto& components = engine.components(); // serials ascending
    std::size_t first = components.size();
    while (first > 0 && components[first - 1]->serial() > lastComponent_)
        --first;
    // Generic so that the object is looked at only where Object is known.
    auto before = [](const Ref<T>& entry, const auto* c) {
        const std::uint64_t at = entry->object().serial();
        const std::uint64_t object = c->object().serial();
        return at < object || (at == object && entry->serial() < c->serial());
    };
    for (std::size_t i = first; i < components.size(); ++i) {
        Component* c = components[i];
        if (detail::isA<T>(*c))
            entries_.insert(std::lower_bound(entries_.begin(), entries_.end(), c, before),
                            Ref<T>(static_cast<T*>(c)));
    }
    if (!components.empty())
        lastComponent_ = std::max(lastComponent_, components.back()->serial());
    return entries_;
}

} // namespace cbx
