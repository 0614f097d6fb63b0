#pragma once
// Runs a scenario's coroutine body to completion on its own single-threaded io_context.

#include <exception>
#include <functional>

#include <asio/awaitable.hpp>
#include <asio/co_spawn.hpp>
#include <asio/io_context.hpp>

namespace korvane::selfcheck {

// Blocks the calling thread until `body` has finished; an exception escaping the body is
// rethrown here. Nothing outlives the call: the io_context and everything the body created
// are released before it returns.
inline void block_on(const std::function<asio::awaitable<void>()>& body) {
    asio::io_context context(1);
    std::exception_ptr failure;
    asio::co_spawn(context, body(), [&](std::exception_ptr e) { failure = e; });
    context.run();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace korvane::selfcheck
