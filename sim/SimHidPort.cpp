/*
 * Simulates the HID layer for one or more transmitter units. SimHidPort answers hidapi-style calls
 * by finding the SimUnit that owns a handle and forwarding the call to it. Each SimUnit guards a
 * SimTransmitter with its own mutex and queues the replies to each written report, and they become
 * readable after a latency. A condition variable wakes readers when replies arrive, the handle
 * closes or the unit is unplugged. Log lines a transmitter produces are gathered under the unit's
 * lock and reported afterwards through the sink or the lcSim category.
 */
#include "sim/SimHidPort.h"
#include "sim/LogCategory.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace sim {

namespace {

/// Replies nobody reads are dropped beyond this many, oldest first.
constexpr std::size_t kMaxQueued = 32;

// Each byte is widened to a wchar_t of the same value. The text is cut to maxlen - 1 characters
// plus a terminator, so "SIM" into maxlen 3 gives "SI". A null or zero-length buffer gives -1.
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

std::wstring wide(const std::string& text)
{
    std::wstring out(text.size(), L'\0');
    // maxlen is size + 1, so nothing is cut, and the terminator lands on the string's own trailing
    // null.
    copyWide(text, out.data(), out.size() + 1);
    return out;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// One unit

SimUnit::SimUnit(std::uint8_t deviceCode, std::string port) : m_port(std::move(port)), m_device(deviceCode) {}

bool SimUnit::owns(const hid_device* dev) const
{
    const auto* p = reinterpret_cast<const char*>(dev);
    // A handle is an address inside this unit's token array, so a plain address-range test
    // identifies the owning unit.
    return p >= m_handleTokens.data() && p < m_handleTokens.data() + m_handleTokens.size();
}

hid_device* SimUnit::open()
{
    std::lock_guard lock(m_mutex);
    if (!m_plugged)
        return nullptr;
    // Each open hands out the next token in turn, even while the unit is already open. It also
    // clears the lost flag and any queued replies, so the new session starts empty.
    m_handle = reinterpret_cast<hid_device*>(&m_handleTokens[m_opens++ % m_handleTokens.size()]);
    m_lost = false;
    m_replies.clear();
    return m_handle;
}

int SimUnit::read(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    std::unique_lock lock(m_mutex);
    if (!isOpen(dev))
        return -1;
    using Clock = std::chrono::steady_clock;
    // A negative time-out waits without limit; 0 makes the limit now, so only replies already due
    // are taken.
    const auto limit = milliseconds < 0 ? Clock::time_point::max() : Clock::now() + std::chrono::milliseconds(milliseconds);
    const auto due = [&] { return !m_replies.empty() && m_replies.front().second <= Clock::now(); };
    const auto ready = [&] { return due() || m_lost || !isOpen(dev); };
    /* A reply not yet due is waited for until its moment, within the caller's time-out. */
    while (!ready()) {
        // The wait ends at the earlier of the caller's limit and the first reply's due time. A
        // time-out that comes before the limit loops back to check whether that reply is now due.
        auto until = m_replies.empty() ? limit : std::min(limit, m_replies.front().second);
        if (until == Clock::time_point::max())
            m_replyQueued.wait(lock);
        else if (m_replyQueued.wait_until(lock, until) == std::cv_status::timeout && Clock::now() >= limit)
            break;
    }
    if (!isOpen(dev))
        return -1;
    // An unplug is reported once as -1, and dropping the handle makes every later call on it fail
    // as closed.
    if (m_lost) {
        m_handle = nullptr;
        m_lost = false;
        return -1;
    }
    // When the limit passes with nothing due, the result is 0, as with a time-out.
    if (!due())
        return 0;
    const protocol::HidReport report = m_replies.front().first;
    m_replies.pop_front();
    std::size_t n = std::min(length, report.size());
    // A short read cuts only the next report and then switches off; the rest of that report is
    // dropped.
    if (m_shortRead > 0) {
        n = std::min(n, static_cast<std::size_t>(m_shortRead));
        m_shortRead = 0;
    }
    std::memcpy(data, report.data(), n);
    return static_cast<int>(n);
}

/* The buffer is the report ID followed by the report; like the real HID layer, only length bytes
   go out and the rest of the 64-byte report is zero. */
int SimUnit::write(hid_device* dev, const unsigned char* data, size_t length, std::vector<std::string>& lines)
{
    std::lock_guard lock(m_mutex);
    if (!isOpen(dev) || m_lost || data == nullptr || length == 0)
        return -1;
    protocol::HidReport report{};
    // The length counts the leading report ID: 65 bytes give a 64-byte report, and a length of 1
    // gives an all-zero report.
    const std::size_t n = std::min(length - 1, report.size());
    std::copy_n(data + 1, n, report.begin());
    // All replies to one request become readable at the same moment.
    const auto readable = std::chrono::steady_clock::now() + m_latency;
    for (const auto& r : m_device.handleRequest(report)) {
        // A full queue drops its oldest reply to make room for the new one.
        if (m_replies.size() >= kMaxQueued)
            m_replies.pop_front();
        m_replies.emplace_back(r, readable);
    }
    lines = m_device.takeLog();
    // The state line is added only when the transmitter logged something for this request.
    if (!lines.empty())
        lines.push_back("Zustand: " + m_device.outputStateText());
    m_replyQueued.notify_all();
    // The whole length, report ID included, counts as written.
    return static_cast<int>(length);
}

void SimUnit::close(hid_device* dev)
{
    std::lock_guard lock(m_mutex);
    if (!isOpen(dev))
        return;
    m_handle = nullptr;
    m_lost = false;
    m_replies.clear();
    // Readers waiting on this handle wake up and return -1, because the handle is no longer open.
    m_replyQueued.notify_all();
}

int SimUnit::string(hid_device* dev, const std::string& text, wchar_t* out, size_t maxlen)
{
    std::lock_guard lock(m_mutex);
    return isOpen(dev) && !m_lost ? copyWide(text, out, maxlen) : -1;
}

void SimUnit::withDevice(const std::function<void(SimTransmitter&)>& fn)
{
    std::lock_guard lock(m_mutex);
    fn(m_device);
}

void SimUnit::setPlugged(bool plugged)
{
    std::lock_guard lock(m_mutex);
    m_plugged = plugged;
    if (!plugged) {
        // Lost is set only while a handle is open, so the next read reports the unplug. Writes and
        // string requests fail until the unit is opened again.
        m_lost = m_handle != nullptr;
        m_replies.clear();
    }
    m_replyQueued.notify_all();
}

bool SimUnit::isPlugged()
{
    std::lock_guard lock(m_mutex);
    return m_plugged;
}

void SimUnit::setLatencyMs(int ms)
{
    std::lock_guard lock(m_mutex);
    // Negative latencies count as 0.
    m_latency = std::chrono::milliseconds(std::max(ms, 0));
}

void SimUnit::setShortRead(int bytes)
{
    std::lock_guard lock(m_mutex);
    m_shortRead = std::max(bytes, 0);
}

void SimUnit::reset(std::uint8_t deviceCode)
{
    std::lock_guard lock(m_mutex);
    // A fresh transmitter replaces the old one and the unit is plugged in again. Any open handle
    // is dropped, so its waiting readers wake and return -1.
    m_device = SimTransmitter(deviceCode);
    m_replies.clear();
    m_plugged = true;
    m_handle = nullptr;
    m_lost = false;
    m_shortRead = 0;
    m_replyQueued.notify_all();
}

// ---------------------------------------------------------------------------------------------
// The port with its units

SimHidPort::SimHidPort(std::uint8_t deviceCode) : SimHidPort(std::vector<std::uint8_t>{deviceCode}) {}

// Units are named "SIM 1", "SIM 2" and so on in list order. An empty list still gets one unit with
// device code 1.
SimHidPort::SimHidPort(const std::vector<std::uint8_t>& deviceCodes)
{
    for (const std::uint8_t code : deviceCodes)
        m_units.push_back(std::make_unique<SimUnit>(code, "SIM " + std::to_string(m_units.size() + 1)));
    if (m_units.empty())
        m_units.push_back(std::make_unique<SimUnit>(1, "SIM 1"));
}

void SimHidPort::setLatencyMs(int ms)
{
    for (const auto& u : m_units)
        u->setLatencyMs(ms);
}

bool SimHidPort::applyLatencyFromEnvironment(std::string* error)
{
    const char* value = std::getenv("KONFIG_SIM_LATENCY_MS");
    if (value == nullptr || *value == '\0')
        return true;
    char* end = nullptr;
    // The whole value must be a number from 0 to 10000: "12ms" and "abc" fail because end does not
    // reach the terminator.
    const long ms = std::strtol(value, &end, 10);
    if (*end != '\0' || ms < 0 || ms > 10000) {
        if (error)
            *error = std::string("KONFIG_SIM_LATENCY_MS=") + value + ": 0 … 10000 (ms)";
        return false;
    }
    setLatencyMs(static_cast<int>(ms));
    return true;
}

// There is nothing to set up or tear down, so both calls report success with 0.
int SimHidPort::init()
{
    return 0;
}

int SimHidPort::exit()
{
    return 0;
}

/* The units never change after construction, so a handle finds its unit without a lock. */
SimUnit* SimHidPort::unitOf(const hid_device* dev) const
{
    for (const auto& u : m_units)
        if (u->owns(dev))
            return u.get();
    return nullptr;
}

hid_device* SimHidPort::open(unsigned short vendorId, unsigned short productId, const wchar_t*)
{
    if (vendorId != kSimVendorId || productId != kSimProductId)
        return nullptr;
    // The first plugged unit is opened, even if it is already open.
    for (const auto& u : m_units)
        if (hid_device* h = u->open())
            return h;
    return nullptr;
}

int SimHidPort::read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds)
{
    SimUnit* u = unitOf(dev);
    return u ? u->read(dev, data, length, milliseconds) : -1;
}

/* What a transmitter changed, told outside its unit's lock; with several units each line names its port. */
void SimHidPort::tell(const SimUnit& unit, const std::vector<std::string>& lines) const
{
    for (const auto& text : lines) {
        // The port prefix is added only when there are several units, for example "SIM 2: …".
        const std::string line = m_units.size() > 1 ? unit.port() + ": " + text : text;
        if (m_logSink)
            m_logSink(line);
        else
            qCInfo(lcSim, "%s", line.c_str());
    }
}

int SimHidPort::write(hid_device* dev, const unsigned char* data, size_t length)
{
    SimUnit* u = unitOf(dev);
    if (!u)
        return -1;
    std::vector<std::string> lines;
    const int n = u->write(dev, data, length, lines);
    // By this point the unit's write has returned and released its lock, so the sink runs without
    // holding it.
    tell(*u, lines);
    return n;
}

void SimHidPort::close(hid_device* dev)
{
    if (SimUnit* u = unitOf(dev))
        u->close(dev);
}

int SimHidPort::get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    SimUnit* u = unitOf(dev);
    return u ? u->string(dev, SimTransmitter::manufacturer(), string, maxlen) : -1;
}

int SimHidPort::get_product_string(hid_device* dev, wchar_t* string, size_t maxlen)
{
    SimUnit* u = unitOf(dev);
    return u ? u->string(dev, SimTransmitter::product(), string, maxlen) : -1;
}

HidUnitInfo SimHidPort::info(const SimUnit& unit)
{
    return {unit.port(), unit.port(), kSimVendorId, kSimProductId, wide(SimTransmitter::manufacturer()),
            wide(SimTransmitter::product())};
}

std::vector<HidUnitInfo> SimHidPort::enumerate(unsigned short vendorId, unsigned short productId)
{
    std::vector<HidUnitInfo> units;
    // Vendor and product 0/0 list every unit; any other pair except the simulator's lists none.
    // Unplugged units are left out.
    const bool any = vendorId == 0 && productId == 0;
    if (!any && (vendorId != kSimVendorId || productId != kSimProductId))
        return units;
    for (const auto& u : m_units)
        if (u->isPlugged())
            units.push_back(info(*u));
    return units;
}

hid_device* SimHidPort::open_path(const char* path)
{
    for (const auto& u : m_units)
        if (path && u->port() == path)
            return u->open();
    return nullptr;
}

std::optional<HidUnitInfo> SimHidPort::device_info(hid_device* dev)
{
    const SimUnit* u = unitOf(dev);
    return u ? std::optional<HidUnitInfo>(info(*u)) : std::nullopt;
}

void SimHidPort::setLogSink(std::function<void(const std::string&)> sink)
{
    m_logSink = std::move(sink);
}

} // namespace sim
