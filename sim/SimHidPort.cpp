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

struct PortState {
    std::mutex mutex;
    std::condition_variable replyQueued;
    SimTransmitter device{1};
    std::deque<protocol::HidReport> replies;
    bool plugged = true;
    hid_device* handle = nullptr; ///< the open handle, nullptr while closed
    bool lost = false;            ///< unplugged while open: the handle's next read fails
    int shortRead = 0;
    unsigned opens = 0;
};

PortState& state()
{
    static PortState s;
    return s;
}

/* Distinct fake handles for successive opens, so a stale handle is never mistaken for the new one. */
std::array<char, 8> g_handleTokens{};

bool isOpen(const PortState& s, hid_device* dev)
{
    return dev != nullptr && dev == s.handle;
}

int portInit()
{
    return 0;
}

int portExit()
{
    return 0;
}

hid_device* portOpen(unsigned short vendorId, unsigned short productId, const wchar_t*)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!s.plugged || vendorId != kSimVendorId || productId != kSimProductId)
        return nullptr;
    s.handle = reinterpret_cast<hid_device*>(&g_handleTokens[s.opens++ % g_handleTokens.size()]);
    s.lost = false;
    s.replies.clear();
    return s.handle;
}

int portRead(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    auto& s = state();
    std::unique_lock lock(s.mutex);
    if (!isOpen(s, dev))
        return -1;
    const auto ready = [&] { return !s.replies.empty() || s.lost || !isOpen(s, dev); };
    if (milliseconds < 0)
        s.replyQueued.wait(lock, ready);
    else
        s.replyQueued.wait_for(lock, std::chrono::milliseconds(milliseconds), ready);
    if (!isOpen(s, dev))
        return -1;
    if (s.lost) {
        s.handle = nullptr;
        s.lost = false;
        return -1;
    }
    if (s.replies.empty())
        return 0;
    const protocol::HidReport report = s.replies.front();
    s.replies.pop_front();
    std::size_t n = std::min(length, report.size());
    if (s.shortRead > 0) {
        n = std::min(n, static_cast<std::size_t>(s.shortRead));
        s.shortRead = 0;
    }
    std::memcpy(data, report.data(), n);
    return static_cast<int>(n);
}

std::function<void(const std::string&)>& logSink()
{
    static std::function<void(const std::string&)> sink;
    return sink;
}

/* What the transmitter changed, told outside the port's lock. */
void tell(const std::vector<std::string>& lines)
{
    for (const auto& line : lines) {
        if (logSink())
            logSink()(line);
        else
            qCInfo(lcSim, "%s", line.c_str());
    }
}

/* The buffer is the report ID followed by the report; like the real HID layer, only length bytes
   go out and the rest of the 64-byte report is zero. */
int portWrite(hid_device* dev, const unsigned char* data, size_t length)
{
    auto& s = state();
    std::vector<std::string> lines;
    {
        std::lock_guard lock(s.mutex);
        if (!isOpen(s, dev) || s.lost || data == nullptr || length == 0)
            return -1;
        protocol::HidReport report{};
        const std::size_t n = std::min(length - 1, report.size());
        std::copy_n(data + 1, n, report.begin());
        for (const auto& r : s.device.handleRequest(report)) {
            if (s.replies.size() >= kMaxQueued)
                s.replies.pop_front();
            s.replies.push_back(r);
        }
        lines = s.device.takeLog();
        if (!lines.empty())
            lines.push_back("Zustand: " + s.device.outputStateText());
        s.replyQueued.notify_all();
    }
    tell(lines);
    return static_cast<int>(length);
}

void portClose(hid_device* dev)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (!isOpen(s, dev))
        return;
    s.handle = nullptr;
    s.lost = false;
    s.replies.clear();
    s.replyQueued.notify_all();
}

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

int portManufacturer(hid_device* dev, wchar_t* string, size_t maxlen)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return isOpen(s, dev) && !s.lost ? copyWide(SimTransmitter::manufacturer(), string, maxlen) : -1;
}

int portProduct(hid_device* dev, wchar_t* string, size_t maxlen)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return isOpen(s, dev) && !s.lost ? copyWide(SimTransmitter::product(), string, maxlen) : -1;
}

const HidPort kSimPort{portInit,  portExit,  portOpen,         portRead,
                       portWrite, portClose, portManufacturer, portProduct};

} // namespace

const HidPort& simHidPort()
{
    return kSimPort;
}

SimTransmitter& simDevice()
{
    return state().device;
}

void withSimDevice(const std::function<void(SimTransmitter&)>& fn)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    fn(s.device);
}

void simSetLogSink(std::function<void(const std::string&)> sink)
{
    logSink() = std::move(sink);
}

void simSetPlugged(bool plugged)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.plugged = plugged;
    if (!plugged) {
        s.lost = s.handle != nullptr;
        s.replies.clear();
    }
    s.replyQueued.notify_all();
}

void simSetShortRead(int bytes)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.shortRead = std::max(bytes, 0);
}

void simReset(std::uint8_t deviceCode)
{
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.device = SimTransmitter(deviceCode);
    s.replies.clear();
    s.plugged = true;
    s.handle = nullptr;
    s.lost = false;
    s.shortRead = 0;
    s.replyQueued.notify_all();
}

} // namespace sim
