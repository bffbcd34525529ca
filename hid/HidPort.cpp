/*
 * Lets HID components list, open and close units through one interface, with the system's hidapi
 * library as the default behind it. The base class lists no units, opens no path and tells nothing
 * about a handle until a subclass overrides those calls. listUnits, openUnit and closeUnit call
 * the virtual operations under one mutex per port, so enumeration, opening and closing never
 * overlap on that port. SystemHidPort forwards every call to hidapi and turns each enumeration
 * entry into a HidUnitInfo named by its USB port, or by its path where sysfs gives none.
 */
#include "hid/HidPort.h"
#include "hid/UsbPort.h"

std::vector<HidUnitInfo> HidPort::enumerate(unsigned short, unsigned short)
{
    return {};
}

hid_device* HidPort::open_path(const char*)
{
    return nullptr;
}

std::optional<HidUnitInfo> HidPort::device_info(hid_device*)
{
    return std::nullopt;
}

std::vector<HidUnitInfo> HidPort::listUnits(unsigned short vendorId, unsigned short productId)
{
    std::lock_guard lock(m_deviceListLock);
    // The lock is held for the whole of enumerate, including a subclass's override.
    return enumerate(vendorId, productId);
}

hid_device* HidPort::openUnit(unsigned short vendorId, unsigned short productId, const std::string& path)
{
    std::lock_guard lock(m_deviceListLock);
    // An empty path opens by IDs with a null serial; any other path opens exactly that node and
    // ignores the IDs.
    return path.empty() ? open(vendorId, productId, nullptr) : open_path(path.c_str());
}

void HidPort::closeUnit(hid_device* dev)
{
    std::lock_guard lock(m_deviceListLock);
    // Closing takes the same lock, because closing also changes the library's device list.
    close(dev);
}

namespace {
std::wstring wide(const wchar_t* s)
{
    // hidapi may leave a string null; constructing a std::wstring from a null pointer is
    // undefined, so null becomes an empty string.
    return s ? std::wstring(s) : std::wstring();
}

/* A unit is named by its USB port; where sysfs tells none (another backend), by its path. */
HidUnitInfo unitInfo(const hid_device_info& d)
{
    HidUnitInfo u;
    // A null path becomes "", for which usbPortOfHidraw returns an empty name (it does not start
    // with "hidraw"), so port ends up "" as well.
    u.path = d.path ? d.path : "";
    u.port = hid::usbPortOfHidraw("/sys", u.path);
    if (u.port.empty())
        u.port = u.path;
    u.vendorId = d.vendor_id;
    u.productId = d.product_id;
    u.manufacturer = wide(d.manufacturer_string);
    u.product = wide(d.product_string);
    return u;
}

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
    std::vector<HidUnitInfo> enumerate(unsigned short vendorId, unsigned short productId) override
    {
        std::vector<HidUnitInfo> units;
        hid_device_info* list = hid_enumerate(vendorId, productId);
        // Each entry is copied into a HidUnitInfo before the list is freed, so the returned units
        // keep no pointers into it.
        for (const hid_device_info* d = list; d; d = d->next)
            units.push_back(unitInfo(*d));
        hid_free_enumeration(list);
        return units;
    }
    hid_device* open_path(const char* path) override { return hid_open_path(path); }
    std::optional<HidUnitInfo> device_info(hid_device* dev) override
    {
        /* Owned by the handle: copied before anything can close it. */
        const hid_device_info* d = hid_get_device_info(dev);
        // A handle the library can tell nothing about yields no info instead of being
        // dereferenced.
        return d ? std::optional<HidUnitInfo>(unitInfo(*d)) : std::nullopt;
    }
};
} // namespace

HidPort& systemHidPort()
{
    /* Stateless: every call goes straight to the library, which keeps the state. */
    static SystemHidPort port;
    // A function-local static is built on the first call, with thread-safe initialisation
    // guaranteed by the language.
    return port;
}
