#pragma once
/// The hidapi functions the HID component calls, as one table of function pointers.
/// By default they are the system's hidapi library; tests put a fake device behind them and
/// the program puts the simulated transmitter behind them.
#include <hidapi.h>

struct HidPort {
    int (*init)();
    int (*exit)();
    hid_device* (*open)(unsigned short vendorId, unsigned short productId, const wchar_t* serial);
    int (*read_timeout)(hid_device* dev, unsigned char* data, size_t length, int milliseconds);
    int (*write)(hid_device* dev, const unsigned char* data, size_t length);
    void (*close)(hid_device* dev);
    int (*get_manufacturer_string)(hid_device* dev, wchar_t* string, size_t maxlen);
    int (*get_product_string)(hid_device* dev, wchar_t* string, size_t maxlen);
    /// The reader's pause before it first reports and before each attempt to open the device. 200 ms
    /// paces the operating system's enumeration of HID devices (each open enumerates them) and so
    /// the load while no device is attached; a device that is no enumerated hardware (the
    /// command-line tool's simulated transmitter) may take a shorter one.
    unsigned long openIntervalMs = 200;
};

/// The system's hidapi library (hidraw backend on Linux).
const HidPort& systemHidPort();

/// The table the HID component uses; the system's library unless replaced.
const HidPort& hidPort();

/// Replaces the table (nullptr restores the system's library). Call while no reader runs.
void setHidPort(const HidPort* port);
