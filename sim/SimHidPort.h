#pragma once
/// A HidPort whose devices are SimTransmitters: requests written are answered asynchronously
/// through read_timeout, like a USB interrupt endpoint. All functions are thread safe. Whoever runs
/// the simulator creates one and hands it to the HID component. It holds one unit or several, each
/// on a simulated port of its own ("SIM 1", "SIM 2", …) with its own configuration and faults.
#include <array>
#include <chrono>
#include <utility>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "hid/HidPort.h"
#include "sim/SimTransmitter.h"

namespace sim {

/// USB IDs the simulated device answers to in open().
inline constexpr unsigned short kSimVendorId = 58039;
inline constexpr unsigned short kSimProductId = 9;

/// One simulated unit on its port.
class SimUnit {
public:
    SimUnit(std::uint8_t deviceCode, std::string port);

    /// The port's name, also the path open_path takes: "SIM 1".
    const std::string& port() const { return m_port; }

    /// The transmitter. Not locked: use it only while no other thread talks to the unit, else use
    /// withDevice().
    SimTransmitter& device() { return m_device; }
    /// Locks the transmitter while fault switches are changed from another thread.
    void withDevice(const std::function<void(SimTransmitter&)>& fn);
    /// Unplug (open fails, an open handle's next read returns -1) and replug.
    void setPlugged(bool plugged);
    bool isPlugged();
    /// The next read returns this many bytes (e.g. 10) instead of a full report; 0 = off.
    void setShortRead(int bytes);
    /// Back to power-on: a fresh transmitter with this device code, plugged in, no handle open,
    /// no replies queued, no short read pending.
    void reset(std::uint8_t deviceCode);

    /// Each reply becomes readable this long after its request was written (a real unit's reply
    /// time); 0, the default, answers at once.
    void setLatencyMs(int ms);

    /// True when dev is one of the handles this unit hands out (open or not).
    bool owns(const hid_device* dev) const;
    hid_device* open();
    int read(hid_device* dev, unsigned char* data, size_t length, int milliseconds);
    /// Answers the request; the lines the transmitter logged come back in lines.
    int write(hid_device* dev, const unsigned char* data, size_t length, std::vector<std::string>& lines);
    void close(hid_device* dev);
    /// A device string while dev is open, else -1.
    int string(hid_device* dev, const std::string& text, wchar_t* out, size_t maxlen);

private:
    bool isOpen(hid_device* dev) const { return dev != nullptr && dev == m_handle; }

    const std::string m_port;
    std::mutex m_mutex;
    std::condition_variable m_replyQueued;
    SimTransmitter m_device;
    /// The replies with the moment each becomes readable.
    std::deque<std::pair<protocol::HidReport, std::chrono::steady_clock::time_point>> m_replies;
    std::chrono::milliseconds m_latency{0};
    bool m_plugged = true;
    hid_device* m_handle = nullptr; ///< the open handle, nullptr while closed
    bool m_lost = false;            ///< unplugged while open: the handle's next read fails
    int m_shortRead = 0;
    unsigned m_opens = 0;
    /// Distinct fake handles for successive opens, so a stale handle is never mistaken for the new one.
    std::array<char, 8> m_handleTokens{};
};

class SimHidPort : public HidPort {
public:
    /// One transmitter with this device code, plugged in.
    explicit SimHidPort(std::uint8_t deviceCode = 1);
    /// One unit per code (at least one), on the ports "SIM 1", "SIM 2", … in this order.
    explicit SimHidPort(const std::vector<std::uint8_t>& deviceCodes);

    int init() override;
    int exit() override;
    /// The first plugged unit, as hidapi opens "the first device" with these IDs.
    hid_device* open(unsigned short vendorId, unsigned short productId, const wchar_t* serial) override;
    int read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) override;
    int write(hid_device* dev, const unsigned char* data, size_t length) override;
    void close(hid_device* dev) override;
    int get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) override;
    int get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) override;
    /// The plugged units, in port order.
    std::vector<HidUnitInfo> enumerate(unsigned short vendorId, unsigned short productId) override;
    /// The unit on this port ("SIM 2"), when plugged.
    hid_device* open_path(const char* path) override;
    std::optional<HidUnitInfo> device_info(hid_device* dev) override;

    std::size_t unitCount() const { return m_units.size(); }
    /// Unit number (1-based); the functions below act on unit 1.
    SimUnit& unit(std::size_t number) { return *m_units.at(number - 1); }

    /// Unit 1's transmitter. Not locked: use it only while no other thread talks to the port, else
    /// use withDevice().
    SimTransmitter& device() { return unit(1).device(); }
    void withDevice(const std::function<void(SimTransmitter&)>& fn) { unit(1).withDevice(fn); }
    void setPlugged(bool plugged) { unit(1).setPlugged(plugged); }
    void setShortRead(int bytes) { unit(1).setShortRead(bytes); }
    void reset(std::uint8_t deviceCode = 1) { unit(1).reset(deviceCode); }

    /// Where the transmitters' lines about output tests and calibration writes go (called on the thread
    /// that writes, outside the unit's lock). An empty function, the default, logs them in the category
    /// "konfig.sim". Set it while no other thread talks to the port.
    /// Sets every unit's reply latency (see SimUnit::setLatencyMs).
    void setLatencyMs(int ms);
    /// Sets the latency from KONFIG_SIM_LATENCY_MS (milliseconds, default 0); false with a message in
    /// error when the value is no number from 0 to 10000.
    bool applyLatencyFromEnvironment(std::string* error = nullptr);

    void setLogSink(std::function<void(const std::string&)> sink);

private:
    SimUnit* unitOf(const hid_device* dev) const;
    static HidUnitInfo info(const SimUnit& unit);
    void tell(const SimUnit& unit, const std::vector<std::string>& lines) const;

    std::vector<std::unique_ptr<SimUnit>> m_units;
    std::function<void(const std::string&)> m_logSink;
};

} // namespace sim
