/*
 * Holds one shared value per type, keyed by its type_index under a mutex. manage stores it once
 * and returns a reference, try_get finds it or gives null, and get aborts when the type was never
 * managed.
 */
#pragma once
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>

namespace qv {
// Managed state, one value per type. A second value of a type is a programming error.
class StateRegistry {
 public:
  template <class T>
  T& manage(std::shared_ptr<T> value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = values_.emplace(std::type_index(typeid(T)), std::move(value));
    if (!inserted) {
      std::fprintf(stderr, "state %s is already managed\n", typeid(T).name());
      std::abort();
    }
    // The cast holds because the entry under typeid(T) was stored from a shared_ptr<T>.
    return *static_cast<T*>(it->second.get());
  }

  template <class T>
  T* try_get() {
    std::lock_guard lock(mutex_);
    auto it = values_.find(std::type_index(typeid(T)));
    return it == values_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  template <class T>
  T& get() {
    if (T* value = try_get<T>()) return *value;
    std::fprintf(stderr, "state %s is not managed\n", typeid(T).name());
    std::abort();
  }

 private:
  std::mutex mutex_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> values_;
};
}  // namespace qv
