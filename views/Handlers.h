#pragma once
// ConnectHandler: the one way a window connects a signal to its handler. It connects like
// QObject::connect(sender, signal, receiver, handler), but the handler runs inside
// base::RunHandler, so an exception it throws ends in the application's default error
// report (base/ErrorReport.h) over the receiver's window instead of unwinding through Qt.
// The handler is a member function of the receiver or a callable with one call operator; like
// with connect, it may take fewer arguments than the signal carries. GUI thread only.

#include "base/ErrorReport.h"

#include <QObject>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

namespace views {

namespace handlers {

template <typename... Args> struct TypeList {};

template <typename Member> struct ParametersOf;
template <typename Class, typename Result, typename... Args>
struct ParametersOf<Result (Class::*)(Args...)> {
    using Type = TypeList<Args...>;
};
template <typename Class, typename Result, typename... Args>
struct ParametersOf<Result (Class::*)(Args...) const> {
    using Type = TypeList<Args...>;
};

// The window a report of the receiver's handler belongs to.
template <typename Receiver> void* OwnerOf(Receiver* receiver) {
    if constexpr (std::is_base_of_v<QWidget, Receiver>) {
        return receiver->window();
    } else {
        return nullptr;
    }
}

// A callable with the parameters Args that runs call through base::RunHandler. Its parameters are
// spelled out (not a generic lambda), so connect still passes only as many signal arguments as
// the handler takes.
template <typename Receiver, typename Call, typename... Args>
auto Guarded(Receiver* receiver, Call call, TypeList<Args...>) {
    return [receiver, call = std::move(call)](Args... args) mutable {
        base::RunHandler([&] { std::invoke(call, std::forward<Args>(args)...); },
                         OwnerOf(receiver));
    };
}

} // namespace handlers

template <typename Sender, typename Signal, typename Receiver, typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, Receiver* receiver,
                                       Handler handler) {
    using namespace handlers;
    if constexpr (std::is_member_function_pointer_v<Handler>) {
        return QObject::connect(sender, signal, receiver,
                                Guarded(receiver, std::bind_front(handler, receiver),
                                        typename ParametersOf<Handler>::Type{}));
    } else {
        return QObject::connect(
            sender, signal, receiver,
            Guarded(receiver, std::move(handler),
                    typename ParametersOf<decltype(&Handler::operator())>::Type{}));
    }
}

} // namespace views
