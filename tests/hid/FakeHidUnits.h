/*
 * Units implements HidPort over a list of Unit records, found by path for the test's side and by
 * handle for the port's side, where a handle is the address of the unit's token. One mutex guards
 * every unit, the op log and the misuse log, and the condition variable wakes a blocked
 * read_timeout when a test plugs or pushes. enumerate, open, open_path and close each hold a
 * ListCall for their whole run, which counts overlapping calls on an atomic outside the mutex.
 * read_timeout and write raise the unit's busy count, so a close arriving meanwhile is logged.
 * Units start plugged and closed.
 */
#pragma once
// A fake HID port with several units, each under a path of its own, for the HID component's tests of
// several units at once. It records what the real library would not forgive instead of crashing:
// enumeration, opening or closing by two threads at once, and a handle closed while another thread
// still reads or writes it.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "hid/HidPort.h"

namespace fakehid {

class Units : public HidPort {
public:
    using Report = std::array<std::uint8_t, 64>;

    explicit Units(const std::vector<std::string>& paths)
    {
        for (const auto& p : paths)
        {
            m_units.push_back(std::make_unique<Unit>());
            m_units.back()->path = p;
        }
        // openIntervalMs is not declared in Units, so it is a member inherited from HidPort.
        openIntervalMs = 5;
    }

    // The test's side ---------------------------------------------------------------------------
    void setPlugged(const std::string& path, bool plugged)
    {
        std::lock_guard lock(m_mutex);
        // The path must be one given to the constructor. The notify wakes a read_timeout waiting
        // on this unit, so an unplug ends it with -1 at once rather than at its timeout.
        find(path)->plugged = plugged;
        m_changed.notify_all();
    }
    void push(const std::string& path, const Report& r)
    {
        std::lock_guard lock(m_mutex);
        // Reports queue per unit and are handed out oldest first, one per read_timeout.
        find(path)->reports.push_back(r);
        m_changed.notify_all();
    }
    /// "open u1", "close u2", … in the order they happened.
    std::vector<std::string> ops() const
    {
        std::lock_guard lock(m_mutex);
        return m_ops;
    }
    std::vector<std::string> misuse() const
    {
        std::lock_guard lock(m_mutex);
        return m_misuse;
    }
    int writesTo(const std::string& path) const
    {
        std::lock_guard lock(m_mutex);
        // Counts completed write calls only; the bytes written are not kept.
        return find(path)->writes;
    }

    // The port ------------------------------------------------------------------------------------
    int init() override { return 0; }
    int exit() override { return 0; }
    // Ignores vendor, product and serial and opens the first plugged unit that is not open, in
    // constructor order. For example, with u1 open and u2 plugged, it opens u2. It returns nullptr
    // when no unit qualifies.
    hid_device* open(unsigned short, unsigned short, const wchar_t*) override
    {
        // The ListCall is built before the lock is taken, so its overlap check and its sleep run
        // unlocked and a second thread's list call can overlap and be caught.
        const ListCall call(*this, "open");
        std::lock_guard lock(m_mutex);
        for (auto& u : m_units)
            if (u->plugged && !u->open)
                return openLocked(*u);
        return nullptr;
    }
    hid_device* open_path(const char* path) override
    {
        const ListCall call(*this, "open_path");
        std::lock_guard lock(m_mutex);
        // An unknown path gives nullptr. A plugged unit opens even when it is already open, and
        // openLocked then logs a second open.
        Unit* u = find(path);
        return u && u->plugged ? openLocked(*u) : nullptr;
    }
    std::vector<HidUnitInfo> enumerate(unsigned short vendorId, unsigned short productId) override
    {
        const ListCall call(*this, "enumerate");
        std::lock_guard lock(m_mutex);
        std::vector<HidUnitInfo> out;
        // Only plugged units are listed, each echoing the requested ids and a port text built from
        // its path.
        for (auto& u : m_units)
            if (u->plugged)
                out.push_back({u->path, "USB " + u->path, vendorId, productId, L"Messtechnik Süd", L"Einheit"});
        return out;
    }
    // Takes no ListCall, so it is not counted as a list call. Only path and port are filled in,
    // and the other fields keep their defaults.
    std::optional<HidUnitInfo> device_info(hid_device* dev) override
    {
        std::lock_guard lock(m_mutex);
        Unit* u = byHandle(dev);
        if (!u)
            return std::nullopt;
        HidUnitInfo info;
        info.path = u->path;
        info.port = "USB " + u->path;
        return info;
    }
    void close(hid_device* dev) override
    {
        const ListCall call(*this, "close");
        std::lock_guard lock(m_mutex);
        Unit* u = byHandle(dev);
        if (!u || !u->open) {
            m_misuse.push_back("close of a handle that is not open");
            return;
        }
        // busy is above zero while a read_timeout on this unit waits or a write on it sleeps.
        if (u->busy > 0)
            m_misuse.push_back("close of " + u->path + " while another thread uses it");
        u->open = false;
        m_ops.push_back("close " + u->path);
        m_changed.notify_all();
    }
    int read_timeout(hid_device* dev, unsigned char* data, std::size_t length, int ms) override
    {
        std::unique_lock lock(m_mutex);
        Unit* u = byHandle(dev);
        if (!u || !u->open) {
            m_misuse.push_back("read on a handle that is not open");
            return -1;
        }
        // busy is raised before the wait because the wait releases the mutex, so a close on
        // another thread during the wait sees it.
        ++u->busy;
        // Waits at most ms. It then returns -1 if the unit is unplugged and 0 if no report came;
        // otherwise it copies up to 64 bytes of the oldest report and returns 64 whatever length
        // was asked.
        m_changed.wait_for(lock, std::chrono::milliseconds(ms), [&] { return !u->plugged || !u->reports.empty(); });
        --u->busy;
        if (!u->plugged)
            return -1;
        if (u->reports.empty())
            return 0;
        std::copy_n(u->reports.front().begin(), std::min<std::size_t>(64, length), data);
        u->reports.pop_front();
        return 64;
    }
    int write(hid_device* dev, const unsigned char*, std::size_t length) override
    {
        std::unique_lock lock(m_mutex);
        Unit* u = byHandle(dev);
        if (!u || !u->open) {
            m_misuse.push_back("write on a handle that is not open");
            return -1;
        }
        // The mutex is dropped for the sleep so a close on another thread can take it and find
        // busy raised.
        ++u->busy;
        /* Long enough for a close from another thread to meet it. */
        lock.unlock();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
        lock.lock();
        --u->busy;
        ++u->writes;
        // Every write that passed the handle check reports the full length as sent.
        return static_cast<int>(length);
    }
    // Both string getters ignore the handle and do not check that it is open.
    int get_manufacturer_string(hid_device*, wchar_t* s, std::size_t n) override { return copy(L"Messtechnik Süd", s, n); }
    int get_product_string(hid_device*, wchar_t* s, std::size_t n) override { return copy(L"Einheit", s, n); }

private:
    struct Unit {
        std::string path;
        bool plugged = true;
        bool open = false;
        char token = 0;
        int busy = 0;
        int writes = 0;
        std::deque<Report> reports;
    };

    /* Marks an enumeration, open or close in flight; a second one at the same time is misuse. */
    class ListCall {
    public:
        ListCall(Units& port, const char* what) : m_port(port)
        {
            // The counter is atomic and touched without the mutex; only the log entry needs the
            // lock. With two calls in flight, the second one to arrive sees a count of 2.
            if (++m_port.m_listCalls > 1) {
                std::lock_guard lock(m_port.m_mutex);
                m_port.m_misuse.push_back(std::string(what) + " while another enumeration, open or close runs");
            }
            // The sleep widens each call's window so calls from two threads are likely to overlap.
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        // call is declared before the lock_guard in each caller, so the count drops only after
        // that lock is released.
        ~ListCall() { --m_port.m_listCalls; }

    private:
        Units& m_port;
    };

    // n of zero gives -1. Otherwise it copies at most n-1 characters and terminates them: with n
    // of 4 and the product text, the first 3 characters and a terminator are written.
    static int copy(const std::wstring& text, wchar_t* out, std::size_t n)
    {
        if (n == 0)
            return -1;
        const std::size_t k = std::min(text.size(), n - 1);
        std::copy_n(text.begin(), k, out);
        out[k] = L'\0';
        return 0;
    }
    // The caller holds the mutex. The token address is distinct per unit and stays fixed, because
    // units live behind unique_ptr and do not move when the vector grows.
    hid_device* openLocked(Unit& u)
    {
        if (u.open)
            m_misuse.push_back("second open of " + u.path);
        u.open = true;
        m_ops.push_back("open " + u.path);
        return reinterpret_cast<hid_device*>(&u.token);
    }
    Unit* find(const std::string& path) const
    {
        for (const auto& u : m_units)
            if (u->path == path)
                return u.get();
        return nullptr;
    }
    // Any pointer that is not a unit's token, null included, gives nullptr, which the callers log
    // as use of a handle that is not open.
    Unit* byHandle(hid_device* dev) const
    {
        for (const auto& u : m_units)
            if (reinterpret_cast<hid_device*>(&u->token) == dev)
                return u.get();
        return nullptr;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<std::unique_ptr<Unit>> m_units;
    std::vector<std::string> m_ops;
    std::vector<std::string> m_misuse;
    // Atomic because ListCall changes it without holding m_mutex.
    std::atomic<int> m_listCalls{0};
};

} // namespace fakehid
