#include "hid/HidPort.h"

namespace {
const HidPort kSystemPort{
    hid_init, hid_exit, hid_open, hid_read_timeout, hid_write, hid_close,
    hid_get_manufacturer_string, hid_get_product_string,
};
const HidPort* gPort = &kSystemPort;
} // namespace

const HidPort& systemHidPort() { return kSystemPort; }
const HidPort& hidPort() { return *gPort; }
void setHidPort(const HidPort* port) { gPort = port ? port : &kSystemPort; }
