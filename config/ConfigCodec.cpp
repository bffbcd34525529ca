#include "config/ConfigCodec.h"

#include <array>

namespace {
/* Until the configuration window holds its items, the codecs have nothing to read or fill. */
void sendNothing() {}
void ignoreReply(std::span<const std::uint8_t, 64>) {}

constexpr std::array<ConfigCodec, 7> kCodecs{{
    {1, sendNothing, ignoreReply},
    {3, sendNothing, ignoreReply},
    {7, sendNothing, ignoreReply},
    {8, sendNothing, ignoreReply},
    {9, sendNothing, ignoreReply},
    {10, sendNothing, ignoreReply},
    {11, sendNothing, ignoreReply},
}};
} // namespace

const ConfigCodec* configCodecFor(int deviceCode)
{
    for (const auto& c : kCodecs)
        if (c.deviceCode == deviceCode)
            return &c;
    return nullptr;
}
