#pragma once
/// The hidapi functions the HID component calls, as one interface. The default is the system's hidapi
/// library; tests put a fake device behind it and the program puts the simulated transmitter behind it.
/// Each component is handed the port it talks through.
#include <hidapi.h>

#include <mutex>
#include <optional>
#include <string>
#include <vector>

/// One attached unit as enumeration lists it.
struct HidUnitInfo {
    std::string path;         ///< what open_path takes (on Linux the hidraw node: new at every replug)
    std::string port;         ///< where it is plugged, e.g. "USB 1-2.3": the same across replugs
    unsigned short vendorId = 0;
    unsigned short productId = 0;
    std::wstring manufacturer;
    std::wstring product;
};

class HidPort {
public:
    virtual ~HidPort() = default;
    virtual int init() = 0;
    virtual int exit() = 0;
    virtual hid_device* open(unsigned short vendorId, unsigned short productId, const wchar_t* serial) = 0;
    virtual int read_timeout(hid_device* dev, unsigned char* data, size_t length, int milliseconds) = 0;
    virtual int write(hid_device* dev, const unsigned char* data, size_t length) = 0;
    virtual void close(hid_device* dev) = 0;
    virtual int get_manufacturer_string(hid_device* dev, wchar_t* string, size_t maxlen) = 0;
    virtual int get_product_string(hid_device* dev, wchar_t* string, size_t maxlen) = 0;
    /// The attached units with these IDs (hid_enumerate); a port that cannot list units lists none.
    virtual std::vector<HidUnitInfo> enumerate(unsigned short vendorId, unsigned short productId);
    /// Opens the unit enumeration listed under this path (hid_open_path); nullptr when it is gone.
    virtual hid_device* open_path(const char* path);
    /// What an open handle's unit is (hid_get_device_info); nothing when the port cannot tell.
    virtual std::optional<HidUnitInfo> device_info(hid_device* dev);

    /// Enumeration, opening and closing, one at a time for every component on this port: the library
    /// walks and changes its device list there. openUnit opens the unit at path, or with an empty
    /// path the first unit with these IDs.
    std::vector<HidUnitInfo> listUnits(unsigned short vendorId, unsigned short productId);
    hid_device* openUnit(unsigned short vendorId, unsigned short productId, const std::string& path);
    void closeUnit(hid_device* dev);

    /// The reader's pause before it first reports and before each attempt to open the device. 200 ms
    /// paces the operating system's enumeration of HID devices (each open enumerates them) and so
    /// the load while no device is attached; a device that is no enumerated hardware (the
    /// command-line tool's simulated transmitter) may take a shorter one.
    unsigned long openIntervalMs = 200;

private:
    std::mutex m_deviceListLock;
};

/// The system's hidapi library (hidraw backend on Linux). It keeps no state of its own.
HidPort& systemHidPort();
