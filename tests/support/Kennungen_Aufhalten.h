#pragma once

#include "Loeschauftrag.h"

#include <condition_variable>
#include <mutex>
#include <stop_token>

// Holds every worker that takes a delete list's identities before its first
// look at a file, from construction until Freigeben or its end, or until
// the worker is told to stop: the world can then change while the
// identities are pending, as it can on a slow card or a loaded machine.
class Kennungen_Aufhalten {
public:
    Kennungen_Aufhalten()
    {
        Vor_Den_Kennungen([this](std::stop_token halt) {
            std::unique_lock sperre(m_);
            cv_.wait(sperre, halt, [this] { return frei_; });
        });
    }
    ~Kennungen_Aufhalten()
    {
        Freigeben();
        Vor_Den_Kennungen({});
    }
    Kennungen_Aufhalten(const Kennungen_Aufhalten&) = delete;
    Kennungen_Aufhalten& operator=(const Kennungen_Aufhalten&) = delete;

    void Freigeben()
    {
        {
            const std::lock_guard sperre(m_);
            frei_ = true;
        }
        cv_.notify_all();
    }

private:
    std::mutex m_;
    std::condition_variable_any cv_;
    bool frei_ = false;
};
