#include "hid/HidPort.h"

namespace {
class SystemHidPort final : public HidPort {
public:
    int init() override { return hid_init(); }
    int exit() override { return hid_exit(); }
    hid_device* open(unsigned short vendorId, unsigned short productId, const wchar_t* serial) override
    {
        return hid_open(vendorId, productId, serial);
    }
    int read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) override
    {
        return hid_read_timeout(dev, data, length, milliseconds);
    }
    int write(hid_device* dev, const unsigned char* data, size_t length) override { return hid_write(dev, data, length); }
    void close(hid_device* dev) override { hid_close(dev); }
    int get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) override
    {
        return hid_get_manufacturer_string(dev, string, maxlen);
    }
    int get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) override
    {
        return hid_get_product_string(dev, string, maxlen);
    }
};
} // namespace

HidPort& systemHidPort()
{
    /* Stateless: every call goes straight to the library, which keeps the state. */
    static SystemHidPort port;
    return port;
}
