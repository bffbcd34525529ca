// The USB port of a hidraw node, from fake sysfs trees in a temporary folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "hid/UsbPort.h"

namespace fs = std::filesystem;

namespace {

/* A sysfs root of its own: devices under devices/, each hidraw node linked from class/hidraw/. */
class usbPortTree : public ::testing::Test {
protected:
    // The folder name carries the process id and the test name, so parameterised cases and
    // parallel runs each get their own tree.
    void SetUp() override
    {
        root = fs::temp_directory_path() / ("konfig-sysfs-" + std::to_string(::getpid()) + "-" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears whatever an aborted earlier run with the same name left behind.
        fs::remove_all(root);
        fs::create_directories(root / "class" / "hidraw");
    }
    void TearDown() override { fs::remove_all(root); }

    /// Puts a hidraw node at the end of devicePath (below devices/) and links it as class/hidraw/<node>.
    void addNode(const std::string& devicePath, const std::string& node)
    {
        const fs::path dir = root / "devices" / devicePath / "hidraw" / node;
        fs::create_directories(dir);
        // A relative link like the ones in sysfs, so the function under test must resolve
        // class/hidraw/<node> back to its place under devices/.
        fs::create_directory_symlink(fs::path("../..") / "devices" / devicePath / "hidraw" / node,
                                     root / "class" / "hidraw" / node);
    }

    fs::path root;
};

struct NodeCase {
    const char* name;
    const char* devicePath; ///< where the node hangs, below devices/; nullptr: no node at all
    const char* asked;      ///< what the caller passes
    // The expected port name; empty where no USB device lies above the node or the node cannot be
    // found.
    const char* expected;
};

class usbPortOfNode : public usbPortTree, public ::testing::WithParamInterface<NodeCase> {};

TEST_P(usbPortOfNode, NamesTheNearestUsbDeviceAbove)
{
    // Every case hangs its node as hidraw3; asked is passed as given, either as a /dev path or as
    // a bare node name.
    const NodeCase& c = GetParam();
    if (c.devicePath)
        addNode(c.devicePath, "hidraw3");
    EXPECT_EQ(hid::usbPortOfHidraw(root, c.asked), c.expected);
}

// The name taken is the nearest path part above the node that isUsbDeviceName accepts: for example
// 1-2.3 in the first case, skipping the interface 1-2.3:1.0 below it and the hub 1-2 and usb1
// above it. No such part, a missing node, a non-hidraw name or an absent node number all give an
// empty string.
INSTANTIATE_TEST_SUITE_P(
    Trees, usbPortOfNode,
    ::testing::Values(
        NodeCase{"BehindAHub", "pci0000:00/0000:00:14.0/usb1/1-2/1-2.3/1-2.3:1.0/0003:04D8:003F.0005", "/dev/hidraw3",
                 "USB 1-2.3"},
        NodeCase{"OnARootPort", "pci0000:00/0000:00:14.0/usb3/3-1/3-1:1.0/0003:04D8:003F.0001", "hidraw3", "USB 3-1"},
        NodeCase{"TwoHubsDeep", "pci0000:00/0000:00:1d.0/usb2/2-1/2-1.4/2-1.4.2/2-1.4.2:1.1/0003:E2B7:0009.000A",
                 "/dev/hidraw3", "USB 2-1.4.2"},
        NodeCase{"NoUsbParent", "virtual/misc/uhid/0005:04D8:003F.0007", "/dev/hidraw3", ""},
        NodeCase{"NodeGone", nullptr, "/dev/hidraw3", ""},
        NodeCase{"NoHidrawName", "pci0000:00/usb1/1-2/1-2:1.0/0003:04D8:003F.0005", "/dev/sda", ""},
        NodeCase{"OtherNodeNumber", "pci0000:00/usb1/1-2/1-2:1.0/0003:04D8:003F.0005", "/dev/hidraw4", ""}),
    [](const auto& param) { return std::string(param.param.name); });

// The two nodes sit on two ports; each name follows its device path, not its node number.
TEST_F(usbPortTree, TwoUnitsOnTwoPortsKeepTheirNamesWhateverTheirNodes)
{
    addNode("pci0000:00/usb1/1-1/1-1:1.0/0003:E2B7:0009.0001", "hidraw0");
    addNode("pci0000:00/usb1/1-2/1-2:1.0/0003:E2B7:0009.0002", "hidraw1");
    EXPECT_EQ(hid::usbPortOfHidraw(root, "/dev/hidraw0"), "USB 1-1");
    EXPECT_EQ(hid::usbPortOfHidraw(root, "/dev/hidraw1"), "USB 1-2");
}

TEST(usbDeviceName, KnowsUsbDevicesFromHubsAndInterfaces)
{
    // Accepted: a bus number, a dash and port numbers joined by dots. Rejected: root hubs,
    // interfaces with a colon, empty parts on either side of a separator, and letters.
    const std::pair<const char*, bool> cases[] = {
        {"1-2", true},   {"3-1.4.2", true}, {"usb1", false}, {"1-2:1.0", false}, {"1-", false},
        {"-2", false},   {"1-2.", false},   {"a-2", false},  {"1-2.x", false},   {"", false},
    };
    for (const auto& [name, expected] : cases)
        EXPECT_EQ(hid::isUsbDeviceName(name), expected) << name;
}

} // namespace
