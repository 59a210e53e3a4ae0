#pragma once

// A non-owning reference to a callable: as cheap to pass as two pointers, with
// no allocation. The callable must outlive the call it is passed to.

#include <memory>
#include <type_traits>
#include <utility>

namespace kelvaro {

template <class Signature> class FunctionRef;

template <class R, class... Args> class FunctionRef<R(Args...)> {
public:
    template <class Callable>
    requires(!std::is_same_v<std::remove_cvref_t<Callable>,
                 FunctionRef> && std::is_invocable_r_v<R, Callable&, Args...>)
        FunctionRef(Callable&& callable) // NOLINT: converting on purpose, like std::function
        : m_object(const_cast<void*>(static_cast<const void*>(std::addressof(callable))))
        , m_call([](void* object, Args... args) -> R {
            return (*static_cast<std::remove_reference_t<Callable>*>(object))(std::forward<Args>(args)...);
        })
    {
    }

    R operator()(Args... args) const { return m_call(m_object, std::forward<Args>(args)...); }

private:
    void* m_object = nullptr;
    R (*m_call)(void*, Args...) = nullptr;
};

} // namespace kelvaro
