/*
 * Looks up a measuring range by header form and index, and picks the cell constant that stays in
 * force after a range is selected.
 */
#include "config/Ranges.h"

namespace config {

std::span<const MeasuringRange> rangeList(HeaderForm form) noexcept
{
    if (form == HeaderForm::OneS)
        return kOneSRanges;
    return kStandardRanges;
}

const MeasuringRange* findRange(HeaderForm form, int index) noexcept
{
    const auto list = rangeList(form);
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

CellConstant cellConstantAfterSelection(const MeasuringRange& range, CellConstant current) noexcept
{
    // Example: with K001 current, "500µS" does not permit it and gives its replacement K1; a range
    // without a replacement keeps the current constant.
    if (range.permits(current) || !range.replacement)
        return current;
    return *range.replacement;
}

} // namespace config
