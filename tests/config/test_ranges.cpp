/*
 * Checks the two range tables, Standard and OneS, through findRange, rangeList and the table
 * arrays themselves. Each row carries a list text, a full scale, a unit with its factor, a set of
 * permitted cell constants and an optional marked one. The tests pin single rows at each unit
 * boundary and check that unit and factor agree. They check that each list falls strictly from row
 * to row and that indices outside a list give no row. They also check which cell constants each
 * row permits and how cellConstantAfterSelection keeps or replaces the current constant when a
 * range is chosen.
 */
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "config/Ranges.h"

using config::CellConstant;
using config::HeaderForm;

namespace {

// One expected row: the form and index to look up, and the text, full scale, unit and factor that
// row must carry.
struct RowCase {
    HeaderForm form;
    int index;
    std::string_view text;
    int fullScale;
    std::string_view unit;
    int unitFactor;
};

// The cases sit on the unit boundaries: Standard index 4 is still "10mS", index 5 already
// "5.000µS" with full scale 5000, and the same step repeats from 13 to 14 for nS.
TEST(Ranges, RowsCarryTextFullScaleUnitAndFactor)
{
    const RowCase cases[] = {
        {HeaderForm::Standard, 0, "200mS", 200, "mS", 1000000},
        {HeaderForm::Standard, 4, "10mS", 10, "mS", 1000000},
        {HeaderForm::Standard, 5, "5.000µS", 5000, "µS", 1000},
        {HeaderForm::Standard, 10, "100µS", 100, "µS", 1000},
        {HeaderForm::Standard, 13, "10µS", 10, "µS", 1000},
        {HeaderForm::Standard, 14, "5.000nS", 5000, "nS", 1},
        {HeaderForm::Standard, 19, "100nS", 100, "nS", 1},
        {HeaderForm::OneS, 0, "1000mS", 1000, "mS", 1000000},
        {HeaderForm::OneS, 3, "100mS", 100, "mS", 1000000},
        {HeaderForm::OneS, 6, "10mS", 10, "mS", 1000000},
    };
    for (const auto& c : cases) {
        const auto* r = config::findRange(c.form, c.index);
        // ASSERT ends the test at a missing row, so the lines below never dereference a null
        // pointer; the streamed index names the failing case.
        ASSERT_NE(r, nullptr) << c.index;
        EXPECT_EQ(r->listText, c.text) << c.index;
        EXPECT_EQ(r->fullScale, c.fullScale) << c.index;
        EXPECT_EQ(r->unit, c.unit) << c.index;
        EXPECT_EQ(r->unitFactor, c.unitFactor) << c.index;
    }
    // Compares the stored bytes, so the check does not depend on how this source file encodes the
    // µ in the literals above.
    EXPECT_EQ(std::string(config::kStandardRanges[10].unit), "\xC2\xB5S") << "unit must be UTF-8";
}

TEST(Ranges, UnitAndFactorAgreeAndFullScaleFallsWithinAUnit)
{
    for (const auto form : {HeaderForm::Standard, HeaderForm::OneS}) {
        const auto list = config::rangeList(form);
        for (std::size_t i = 0; i < list.size(); ++i) {
            const auto& r = list[i];
            // A unit outside the three gives -1, which no real factor equals, so an unexpected
            // unit fails here instead of passing silently.
            const int expected = r.unit == "mS" ? 1000000 : r.unit == "µS" ? 1000 : r.unit == "nS" ? 1 : -1;
            EXPECT_EQ(r.unitFactor, expected) << r.listText;
            if (i > 0) { // the lists run from the largest range to the smallest
                // The product puts all rows on one scale: "5.000µS" gives 5000 × 1000 = 5,000,000,
                // below "10mS" at 10 × 1,000,000; it is widened to long long because "1000mS"
                // already reaches 1,000,000,000.
                EXPECT_LT(static_cast<long long>(r.fullScale) * r.unitFactor,
                          static_cast<long long>(list[i - 1].fullScale) * list[i - 1].unitFactor)
                    << r.listText;
            }
        }
    }
    // These counts fix the valid indices at 0..19 and 0..6, the same bounds that
    // IndexWithoutEntryHasNoRow probes.
    EXPECT_EQ(config::rangeList(HeaderForm::Standard).size(), 20u);
    EXPECT_EQ(config::rangeList(HeaderForm::OneS).size(), 7u);
}

TEST(Ranges, IndexWithoutEntryHasNoRow)
{
    // Probes just below the first index and just past the last of each list; OneS index 6 shows
    // the last valid row is still found.
    EXPECT_EQ(config::findRange(HeaderForm::Standard, -1), nullptr);
    EXPECT_EQ(config::findRange(HeaderForm::Standard, 20), nullptr);
    EXPECT_EQ(config::findRange(HeaderForm::OneS, 7), nullptr);
    EXPECT_NE(config::findRange(HeaderForm::OneS, 6), nullptr);
}

// A cell constant in use before a range is chosen, and the one cellConstantAfterSelection must
// return.
struct SelectionCase {
    int index;
    CellConstant before;
    CellConstant after;
};

TEST(Ranges, SelectingARangeReplacesACellConstantItDoesNotPermit)
{
    // Read against the permitted sets below: a permitted constant stays, as all three do at range
    // 10; a refused one is replaced, e.g. range 0 permits only K1 so K01 becomes K1, and range 11
    // refuses K1 so it becomes K001.
    const SelectionCase cases[] = {
        {0, CellConstant::K01, CellConstant::K1},    {6, CellConstant::K001, CellConstant::K1},
        {7, CellConstant::K001, CellConstant::K1},   {7, CellConstant::K01, CellConstant::K01},
        {9, CellConstant::K1, CellConstant::K1},     {10, CellConstant::K1, CellConstant::K1},
        {10, CellConstant::K01, CellConstant::K01},  {10, CellConstant::K001, CellConstant::K001},
        {11, CellConstant::K1, CellConstant::K001},  {13, CellConstant::K01, CellConstant::K01},
        {13, CellConstant::K001, CellConstant::K001}, {14, CellConstant::K1, CellConstant::K001},
        {19, CellConstant::K01, CellConstant::K001},
    };
    for (const auto& c : cases) {
        // Indexes the array directly, so every case index must stay within 0..19.
        const auto& range = config::kStandardRanges[static_cast<std::size_t>(c.index)];
        EXPECT_EQ(config::cellConstantAfterSelection(range, c.before), c.after)
            << "range " << c.index << " from " << static_cast<int>(c.before);
    }
}

TEST(Ranges, PermittedCellConstantsPerRow)
{
    // Builds a three-character mask in the order K1, K01, K001, "1" where permitted and "-" where
    // not; "11-" means K1 and K01 only.
    const auto permitted = [](int index) {
        const auto& r = config::kStandardRanges[static_cast<std::size_t>(index)];
        return std::string(r.permits(CellConstant::K1) ? "1" : "-") + (r.permits(CellConstant::K01) ? "1" : "-")
               + (r.permits(CellConstant::K001) ? "1" : "-");
    };
    // The permitted set slides from K1 alone, through K1 with K01, all three at 10, K01 with K001,
    // to K001 alone, so neighbouring blocks share at least one constant.
    for (int i = 0; i <= 6; ++i)
        EXPECT_EQ(permitted(i), "1--") << i;
    for (int i = 7; i <= 9; ++i)
        EXPECT_EQ(permitted(i), "11-") << i;
    EXPECT_EQ(permitted(10), "111");
    for (int i = 11; i <= 13; ++i)
        EXPECT_EQ(permitted(i), "-11") << i;
    for (int i = 14; i <= 19; ++i)
        EXPECT_EQ(permitted(i), "--1") << i;
    // Only K1 and K01 are checked for OneS rows; K001 is left open.
    for (const auto& r : config::kOneSRanges)
        EXPECT_TRUE(r.permits(CellConstant::K1) && !r.permits(CellConstant::K01)) << r.listText;
}

TEST(Ranges, MarkedCellConstantIsOneTheRangePermitsAndHasAChoiceOf)
{
    // Rows 7 to 13 are the only ones permitting more than one constant, so a count of exactly 7
    // means each of them is marked.
    int marked = 0;
    for (const auto& r : config::kStandardRanges) {
        if (!r.markedCell)
            continue;
        ++marked;
        EXPECT_TRUE(r.permits(*r.markedCell)) << r.listText;
        // permittedCells is a bitmask; equal to the marked constant's single bit would mean the
        // row offers nothing else to choose.
        EXPECT_NE(r.permittedCells, config::cellBit(*r.markedCell)) << r.listText << ": a single constant is no choice";
    }
    EXPECT_EQ(marked, 7);
    for (const auto& r : config::kOneSRanges)
        EXPECT_FALSE(r.markedCell) << r.listText;
}

} // namespace
