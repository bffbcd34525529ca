#pragma once
// A fake USB HID device behind a HidPort table, for the HID component's tests and benchmark.
// The reader thread calls the port functions, the test thread changes the device; one mutex guards
// both. Misuse the real library would not forgive (reading a closed handle, closing twice, opening
// a second handle) is recorded instead of crashing.
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <algorithm>
#include <string>
#include <vector>

#include "hid/HidPort.h"

namespace fakehid {

using Report = std::array<std::uint8_t, 64>;

/// One scripted read result: the count hid_read_timeout returns and the bytes it leaves in the buffer.
struct ScriptedRead {
    int result = 0;
    std::vector<std::uint8_t> bytes;
};

struct Write {
    std::vector<std::uint8_t> bytes;
    std::size_t length = 0;
};

class Device {
    template <class F>
    auto locked(F f) const -> decltype(f())
    {
        std::lock_guard lock(m_mutex);
        return f();
    }

public:
    void setPlugged(bool plugged)
    {
        std::lock_guard lock(m_mutex);
        m_plugged = plugged;
        m_changed.notify_all();
    }
    void pushReport(const Report& r)
    {
        std::lock_guard lock(m_mutex);
        m_reports.push_back(r);
        m_changed.notify_all();
    }
    void scriptRead(ScriptedRead r)
    {
        std::lock_guard lock(m_mutex);
        m_scripted.push_back(std::move(r));
        m_changed.notify_all();
    }
    void setWriteResult(int r)
    {
        std::lock_guard lock(m_mutex);
        m_writeResult = r;
    }
    /// Records a call the component must not make.
    void noteMisuse(std::string what)
    {
        std::lock_guard lock(m_mutex);
        m_misuse.push_back(std::move(what));
    }
    void setStrings(std::wstring manufacturer, std::wstring product)
    {
        std::lock_guard lock(m_mutex);
        m_manufacturer = std::move(manufacturer);
        m_product = std::move(product);
    }

    // Observations ---------------------------------------------------------------------------
    /// "open" / "close" in the order they happened (failed open attempts are only counted).
    std::vector<std::string> ops() const { return locked([&] { return m_ops; }); }
    int openAttempts() const { return locked([&] { return m_openAttempts; }); }
    bool isOpen() const { return locked([&] { return m_open; }); }
    std::vector<std::string> misuse() const { return locked([&] { return m_misuse; }); }
    std::vector<Write> writes() const { return locked([&] { return m_writes; }); }
    unsigned short lastVid() const { return locked([&] { return m_lastVid; }); }
    unsigned short lastPid() const { return locked([&] { return m_lastPid; }); }
    std::size_t lastReadLength() const { return locked([&] { return m_lastReadLength; }); }
    int lastReadTimeout() const { return locked([&] { return m_lastReadTimeout; }); }

    /// The handle the fake hands out; a test may also put it into the component's handle itself.
    hid_device* handle() { return reinterpret_cast<hid_device*>(&m_token); }
    /// Marks the device as opened without going through the port (pairs with putting handle()
    /// into the component's handle by hand).
    void markOpen()
    {
        std::lock_guard lock(m_mutex);
        m_open = true;
        m_ops.push_back("open");
    }

    // Port functions -------------------------------------------------------------------------
    hid_device* open(unsigned short vid, unsigned short pid, const wchar_t* serial)
    {
        std::lock_guard lock(m_mutex);
        ++m_openAttempts;
        m_lastVid = vid;
        m_lastPid = pid;
        if (serial)
            m_misuse.push_back("open with a serial number");
        if (!m_plugged)
            return nullptr;
        if (m_open)
            m_misuse.push_back("second open while a handle is open");
        m_open = true;
        m_ops.push_back("open");
        return handle();
    }

    int read(hid_device* dev, unsigned char* data, std::size_t length, int ms)
    {
        std::unique_lock lock(m_mutex);
        m_lastReadLength = length;
        m_lastReadTimeout = ms;
        if (!checkHandle(dev, "read"))
            return -1;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        m_changed.wait_until(lock, deadline,
                             [&] { return !m_plugged || !m_reports.empty() || !m_scripted.empty(); });
        if (!m_open) {
            m_misuse.push_back("handle closed during a read");
            return -1;
        }
        if (!m_plugged)
            return -1;
        if (!m_scripted.empty()) {
            ScriptedRead r = std::move(m_scripted.front());
            m_scripted.pop_front();
            std::copy_n(r.bytes.begin(), std::min(r.bytes.size(), length), data);
            return r.result;
        }
        if (!m_reports.empty()) {
            std::copy_n(m_reports.front().begin(), std::min<std::size_t>(64, length), data);
            m_reports.pop_front();
            return 64;
        }
        return 0;
    }

    int write(hid_device* dev, const unsigned char* data, std::size_t length)
    {
        std::lock_guard lock(m_mutex);
        if (!checkHandle(dev, "write"))
            return -1;
        m_writes.push_back({std::vector<std::uint8_t>(data, data + length), length});
        return m_writeResult;
    }

    void close(hid_device* dev)
    {
        std::lock_guard lock(m_mutex);
        if (!checkHandle(dev, "close"))
            return;
        m_open = false;
        m_ops.push_back("close");
    }

    int string(hid_device* dev, bool product, wchar_t* out, std::size_t maxlen)
    {
        std::lock_guard lock(m_mutex);
        if (!checkHandle(dev, "get string") || maxlen == 0)
            return -1;
        const std::wstring& s = product ? m_product : m_manufacturer;
        const std::size_t n = std::min(s.size(), maxlen - 1);
        std::copy_n(s.begin(), n, out);
        out[n] = L'\0';
        return 0;
    }

private:
    bool checkHandle(hid_device* dev, const char* what)
    {
        if (dev == handle() && m_open)
            return true;
        m_misuse.push_back(std::string(what) + " on a handle that is not open");
        return false;
    }

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    char m_token = 0;
    bool m_plugged = false;
    bool m_open = false;
    std::deque<Report> m_reports;
    std::deque<ScriptedRead> m_scripted;
    int m_writeResult = 64;
    std::wstring m_manufacturer = L"Messtechnik Süd";
    std::wstring m_product = L"LF-Transmitter µ9";
    std::vector<std::string> m_ops;
    std::vector<std::string> m_misuse;
    std::vector<Write> m_writes;
    int m_openAttempts = 0;
    unsigned short m_lastVid = 0;
    unsigned short m_lastPid = 0;
    std::size_t m_lastReadLength = 0;
    int m_lastReadTimeout = 0;
};

/// The device behind port(); replaced per test.
inline Device*& current()
{
    static Device* d = nullptr;
    return d;
}

/// A HidPort talking to current(). The component must not call init/exit (main() does).
class Port : public HidPort {
public:
    int init() override { current()->noteMisuse("hid_init"); return 0; }
    int exit() override { current()->noteMisuse("hid_exit"); return 0; }
    hid_device* open(unsigned short v, unsigned short p, const wchar_t* s) override { return current()->open(v, p, s); }
    int read_timeout(hid_device* d, unsigned char* b, std::size_t n, int ms) override { return current()->read(d, b, n, ms); }
    int write(hid_device* d, const unsigned char* b, std::size_t n) override { return current()->write(d, b, n); }
    void close(hid_device* d) override { current()->close(d); }
    int get_manufacturer_string(hid_device* d, wchar_t* s, std::size_t n) override { return current()->string(d, false, s, n); }
    int get_product_string(hid_device* d, wchar_t* s, std::size_t n) override { return current()->string(d, true, s, n); }
};

inline Port& port()
{
    static Port p;
    return p;
}

} // namespace fakehid
