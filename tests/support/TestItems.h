#pragma once
/// Item values of a device type for tests: every item at its row's default, set by what it means.
#include <cstdint>
#include <vector>

#include "config/Items.h"
#include "config/Payload.h"

namespace testitems {

using namespace config;

struct Items {
    const DeviceTypeInfo& t;
    std::vector<double> v = defaultItemValues();

    bool standard() const { return t.header == HeaderForm::Standard; }
    double& operator[](ItemId id) { return v[id]; }
    double operator[](ItemId id) const { return v[id]; }
    /// Checks a radio button: the others of its group are unchecked.
    void check(ItemId id)
    {
        uncheckOthersOfGroup(v, id);
        v[id] = 1;
    }
    ItemId rangeId() const { return standard() ? ids::kRange : ids::kRange1S; }
    void range(int index) { v[rangeId()] = index; }
    void cell(CellConstant c) { check(kCellConstantGroup[static_cast<std::size_t>(c)]); }
    void tkLinear(bool on)
    {
        check(on ? (standard() ? ids::kTkLin : ids::kTkLin1S) : (standard() ? ids::kTkNat : ids::kTkNat1S));
    }
    void tkCoefficient(double x) { v[standard() ? ids::kTkCoefficient : ids::kTkCoefficient1S] = x; }
    void ntc(bool on) { check(on ? ids::kNtc : ids::kPtc); }
    std::vector<std::uint8_t> encode() const { return encodeItems(t, v); }
};

} // namespace testitems
