#pragma once
// A HidPort that forwards to the simulated transmitter and records every write.
#include <QByteArray>
#include <QList>
#include <mutex>
#include <variant>
#include <vector>

#include "hid/HidPort.h"
#include "protocol/Requests.h"
#include "sim/SimHidPort.h"

namespace testport {

struct Written {
    QByteArray buffer; ///< what the program handed over, report ID first
    size_t length = 0; ///< the length it passed
};

inline std::mutex& mutex()
{
    static std::mutex m;
    return m;
}

inline QList<Written>& writes()
{
    static QList<Written> w;
    return w;
}

inline QList<Written> takeWrites()
{
    std::lock_guard lock(mutex());
    return std::exchange(writes(), {});
}

/// The request frames written since the last call, read by the request parser; frames it refuses are left out.
inline std::vector<protocol::ParsedFrame> takeRequests()
{
    std::vector<protocol::ParsedFrame> out;
    for (const auto& w : takeWrites()) {
        const auto* r = reinterpret_cast<const std::uint8_t*>(w.buffer.constData()) + 1; // after the report ID
        const auto parsed = protocol::parseRequestFrame(std::span(r, protocol::kReportSize));
        if (const auto* frame = std::get_if<protocol::ParsedFrame>(&parsed))
            out.push_back(*frame);
    }
    return out;
}

/// The simulated transmitter, with every write recorded before it goes to the transmitter.
class CapturingSimPort : public sim::SimHidPort {
public:
    int write(hid_device* dev, const unsigned char* data, size_t length) override
    {
        {
            std::lock_guard lock(mutex());
            writes().append({QByteArray(reinterpret_cast<const char*>(data), 65), length});
        }
        return sim::SimHidPort::write(dev, data, length);
    }
};

/// The simulated transmitter behind the program's HID component in the window tests, with writes recorded.
inline CapturingSimPort& capturingSimPort()
{
    static CapturingSimPort port;
    return port;
}

} // namespace testport
