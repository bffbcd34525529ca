#pragma once
/// A HidPort whose device is a SimTransmitter: requests written are answered asynchronously
/// through read_timeout, like a USB interrupt endpoint. All functions are thread safe. Whoever runs
/// the simulator creates one and hands it to the HID component.
#include <array>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

#include "hid/HidPort.h"
#include "sim/SimTransmitter.h"

namespace sim {

/// USB IDs the simulated device answers to in open().
inline constexpr unsigned short kSimVendorId = 58039;
inline constexpr unsigned short kSimProductId = 9;

class SimHidPort : public HidPort {
public:
    /// A transmitter with this device code, plugged in.
    explicit SimHidPort(std::uint8_t deviceCode = 1);

    int init() override;
    int exit() override;
    hid_device* open(unsigned short vendorId, unsigned short productId, const wchar_t* serial) override;
    int read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) override;
    int write(hid_device* dev, const unsigned char* data, size_t length) override;
    void close(hid_device* dev) override;
    int get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) override;
    int get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) override;

    /// The transmitter behind the port. Not locked: use it only while no other thread talks to the
    /// port, else use withDevice().
    SimTransmitter& device() { return m_device; }

    /// Locks the transmitter while fault switches are changed from another thread.
    void withDevice(const std::function<void(SimTransmitter&)>& fn);

    /// Where the transmitter's lines about output tests and calibration writes go (called on the thread
    /// that writes, outside the port's lock). An empty function, the default, logs them in the category
    /// "konfig.sim". Set it while no other thread talks to the port.
    void setLogSink(std::function<void(const std::string&)> sink);

    /// Unplug (open fails, an open handle's next read returns -1) and replug.
    void setPlugged(bool plugged);

    /// The next read returns this many bytes (e.g. 10) instead of a full report; 0 = off.
    void setShortRead(int bytes);

    /// Back to power-on: a fresh transmitter with this device code, plugged in, no handle open,
    /// no replies queued, no short read pending.
    void reset(std::uint8_t deviceCode = 1);

private:
    bool isOpen(hid_device* dev) const { return dev != nullptr && dev == m_handle; }
    void tell(const std::vector<std::string>& lines) const;

    std::mutex m_mutex;
    std::condition_variable m_replyQueued;
    SimTransmitter m_device;
    std::deque<protocol::HidReport> m_replies;
    bool m_plugged = true;
    hid_device* m_handle = nullptr; ///< the open handle, nullptr while closed
    bool m_lost = false;            ///< unplugged while open: the handle's next read fails
    int m_shortRead = 0;
    unsigned m_opens = 0;
    /// Distinct fake handles for successive opens, so a stale handle is never mistaken for the new one.
    std::array<char, 8> m_handleTokens{};
    std::function<void(const std::string&)> m_logSink;
};

} // namespace sim
