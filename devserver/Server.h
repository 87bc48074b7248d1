#pragma once

#include "ApiAnswer.h"
#include "Options.h"
#include "RequestLog.h"

#include <memory>

namespace subvane::devserver {

// The HTTP side: routes every request to its answer, applies the faults, logs it.
class TDevServer {
public:
    TDevServer(const TCatalogue& catalogue, TState& state, TRequestLog& log, const TOptions& options);
    ~TDevServer();
    TDevServer(const TDevServer&) = delete;
    TDevServer& operator=(const TDevServer&) = delete;

    // Binds 127.0.0.1:port (0 picks a free port) and returns the port. Throws std::runtime_error.
    int Bind(int port);
    // Serves until Stop is called (from another thread), also when Stop comes before Run listens.
    // Throws std::runtime_error when the listening ends unasked (a failed accept).
    void Run();
    void Stop();

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace subvane::devserver
