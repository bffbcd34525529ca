#include "sim/SimHidPort.h"
#include "sim/LogCategory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

namespace {

/// Replies nobody reads are dropped beyond this many, oldest first.
constexpr std::size_t kMaxQueued = 32;

int copyWide(const std::string& text, wchar_t* out, size_t maxlen)
{
    if (out == nullptr || maxlen == 0)
        return -1;
    const std::size_t n = std::min(text.size(), maxlen - 1);
    for (std::size_t i = 0; i < n; ++i)
        out[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    out[n] = L'\0';
    return 0;
}

} // namespace

SimHidPort::SimHidPort(std::uint8_t deviceCode) : m_device(deviceCode) {}

int SimHidPort::init()
{
    return 0;
}

int SimHidPort::exit()
{
    return 0;
}

hid_device* SimHidPort::open(unsigned short vendorId, unsigned short productId, const wchar_t*)
{
    std::lock_guard lock(m_mutex);
    if (!m_plugged || vendorId != kSimVendorId || productId != kSimProductId)
        return nullptr;
    m_handle = reinterpret_cast<hid_device*>(&m_handleTokens[m_opens++ % m_handleTokens.size()]);
    m_lost = false;
    m_replies.clear();
    return m_handle;
}

int SimHidPort::read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    std::unique_lock lock(m_mutex);
    if (!isOpen(dev))
        return -1;
    const auto ready = [&] { return !m_replies.empty() || m_lost || !isOpen(dev); };
    if (milliseconds < 0)
        m_replyQueued.wait(lock, ready);
    else
        m_replyQueued.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    if (!isOpen(dev))
        return -1;
    if (m_lost) {
        m_handle = nullptr;
        m_lost = false;
        return -1;
    }
    if (m_replies.empty())
        return 0;
    const protocol::HidReport report = m_replies.front();
    m_replies.pop_front();
    std::size_t n = std::min(length, report.size());
    if (m_shortRead > 0) {
        n = std::min(n, static_cast<std::size_t>(m_shortRead));
        m_shortRead = 0;
    }
    std::memcpy(data, report.data(), n);
    return static_cast<int>(n);
}

/* What the transmitter changed, told outside the port's lock. */
void SimHidPort::tell(const std::vector<std::string>& lines) const
{
    for (const auto& line : lines) {
        if (m_logSink)
            m_logSink(line);
        else
            qCInfo(lcSim, "%s", line.c_str());
    }
}

/* The buffer is the report ID followed by the report; like the real HID layer, only length bytes
   go out and the rest of the 64-byte report is zero. */
int SimHidPort::write(hid_device* dev, const unsigned char* data, size_t length)
{
    std::vector<std::string> lines;
    {
        std::lock_guard lock(m_mutex);
        if (!isOpen(dev) || m_lost || data == nullptr || length == 0)
            return -1;
        protocol::HidReport report{};
        const std::size_t n = std::min(length - 1, report.size());
        std::copy_n(data + 1, n, report.begin());
        for (const auto& r : m_device.handleRequest(report)) {
            if (m_replies.size() >= kMaxQueued)
                m_replies.pop_front();
            m_replies.push_back(r);
        }
        lines = m_device.takeLog();
        if (!lines.empty())
            lines.push_back("Zustand: " + m_device.outputStateText());
        m_replyQueued.notify_all();
    }
    tell(lines);
    return static_cast<int>(length);
}

void SimHidPort::close(hid_device* dev)
{
    std::lock_guard lock(m_mutex);
    if (!isOpen(dev))
        return;
    m_handle = nullptr;
    m_lost = false;
    m_replies.clear();
    m_replyQueued.notify_all();
}

int SimHidPort::get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    std::lock_guard lock(m_mutex);
    return isOpen(dev) && !m_lost ? copyWide(SimTransmitter::manufacturer(), string, maxlen) : -1;
}

int SimHidPort::get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    std::lock_guard lock(m_mutex);
    return isOpen(dev) && !m_lost ? copyWide(SimTransmitter::product(), string, maxlen) : -1;
}

void SimHidPort::withDevice(const std::function<void(SimTransmitter&)>& fn)
{
    std::lock_guard lock(m_mutex);
    fn(m_device);
}

void SimHidPort::setLogSink(std::function<void(const std::string&)> sink)
{
    m_logSink = std::move(sink);
}

void SimHidPort::setPlugged(bool plugged)
{
    std::lock_guard lock(m_mutex);
    m_plugged = plugged;
    if (!plugged) {
        m_lost = m_handle != nullptr;
        m_replies.clear();
    }
    m_replyQueued.notify_all();
}

void SimHidPort::setShortRead(int bytes)
{
    std::lock_guard lock(m_mutex);
    m_shortRead = std::max(bytes, 0);
}

void SimHidPort::reset(std::uint8_t deviceCode)
{
    std::lock_guard lock(m_mutex);
    m_device = SimTransmitter(deviceCode);
    m_replies.clear();
    m_plugged = true;
    m_handle = nullptr;
    m_lost = false;
    m_shortRead = 0;
    m_replyQueued.notify_all();
}

} // namespace sim
