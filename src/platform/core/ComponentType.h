#pragma once
// Type tests for components without a dynamic_cast per call. Every C++ type asked about (a
// component type, a base class or an interface) gets a small id for the run; every component's
// most-derived type has a table that remembers, per asked-for id, whether it is one and where
// that part sits in the object. The first question
// of a kind pays one dynamic_cast; after that `GetComponent<T>` is an index and a compare.
#include <cstddef>
#include <cstdint>
#include <limits>
#include <typeinfo>
#include <vector>

namespace eng {

class Component;

class ComponentType {
public:
    // The id of any C++ type (component, base class or interface), made on first use.
    template <class T>
    static int IdOf() {
        static const int id = NextId();
        return id;
    }
    // The table of a most-derived component type.
    template <class T>
    static const ComponentType& Of() {
        static const ComponentType& t = ForType(typeid(T));
        return t;
    }
    // The table of a component's most-derived type, found by its type_info.
    static const ComponentType& Of(const Component& c);

    const std::type_info& type() const { return *type_; }

    // `c` (whose most-derived type is this one) as a T, or null when it is none.
    template <class T>
    T* Cast(Component* c) const {
        const size_t i = static_cast<size_t>(IdOf<T>());
        if (i < casts_.size()) {
            const std::ptrdiff_t o = casts_[i];
            if (o == kNo) return nullptr;
            if (o != kUnknown) return reinterpret_cast<T*>(reinterpret_cast<char*>(c) + o);
        }
        T* t = dynamic_cast<T*>(c);
        Learn(i, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNo);
        return t;
    }

private:
    explicit ComponentType(const std::type_info& t) : type_(&t) {}
    static int NextId();
    static const ComponentType& ForType(const std::type_info& t);
    void Learn(size_t i, std::ptrdiff_t offset) const;

    static constexpr std::ptrdiff_t kUnknown = std::numeric_limits<std::ptrdiff_t>::min();
    static constexpr std::ptrdiff_t kNo = kUnknown + 1;
    const std::type_info* type_;
    // Per asked-for type id: the byte offset from the Component part to that type's part, or
    // kNo / kUnknown. A type's layout is fixed, so the answer holds for every object of it.
    mutable std::vector<std::ptrdiff_t> casts_;
};

}  // namespace eng
