// Check intervals and due dates.
#include <gtest/gtest.h>

#include "archive/DueDate.h"

using namespace archive;
using namespace std::chrono;

// addMonths keeps the day of the month when the target month has it, and otherwise takes that
// month's last day. For example, 31 August plus 3 months gives 30 November, and 29 February 2028
// plus 12 gives 28 February 2029.
TEST(ArchiveDueDate, MonthsAddUpToTheSameDayOrTheMonthsEnd)
{
    struct Case {
        year_month_day from;
        int months;
        year_month_day to;
    };
    const Case cases[] = {
        {2026y / March / 12, 12, 2027y / March / 12},
        {2026y / January / 31, 1, 2026y / February / 28},
        {2028y / January / 31, 1, 2028y / February / 29},   // leap year
        {2028y / February / 29, 12, 2029y / February / 28},
        {2028y / February / 29, 48, 2032y / February / 29},
        {2026y / August / 31, 3, 2026y / November / 30},
        {2026y / November / 30, 3, 2027y / February / 28},
        {2026y / December / 15, 1, 2027y / January / 15},
        {2026y / May / 31, 6, 2026y / November / 30},
        {2026y / May / 31, 0, 2026y / May / 31},
    };
    for (const Case& c : cases)
        EXPECT_EQ(addMonths(c.from, c.months), c.to) << static_cast<int>(c.from.year()) << "/" << c.months;
}

TEST(ArchiveDueDate, StatesAroundTheDueDate)
{
    const year_month_day checked = 2026y / January / 31;   // due 2026-07-31 with six months
    struct Case {
        std::optional<year_month_day> last;
        int months;
        year_month_day today;
        DueState state;
    };
    // An interval of zero months is never scheduled, whatever the last date. A check never done is
    // due at once. From 17 July, 14 days before the due date of 31 July, the state is Due; from 1
    // August it is Overdue.
    const Case cases[] = {
        {checked, 0, 2030y / January / 1, DueState::NotScheduled},
        {std::nullopt, 0, 2026y / January / 1, DueState::NotScheduled},
        {std::nullopt, 6, 2026y / January / 1, DueState::Due},
        {checked, 6, 2026y / July / 16, DueState::Ok},
        {checked, 6, 2026y / July / 17, DueState::Due},   // 14 days before
        {checked, 6, 2026y / July / 31, DueState::Due},
        {checked, 6, 2026y / August / 1, DueState::Overdue},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dueStatus(c.last, c.months, c.today).state, c.state) << static_cast<unsigned>(c.today.day());
    // dueOn is the last check date plus the interval, here 31 January plus six months.
    EXPECT_EQ(dueStatus(checked, 6, 2026y / July / 1).dueOn, 2026y / July / 31);
}

TEST(ArchiveDueDate, TheLocalDateFollowsTheRecordedOffset)
{
    /* 2026-12-31T23:30:00Z */
    const std::int64_t ms = 1'798'759'800'000;
    // Adding 60 minutes to 23:30 UTC crosses into the next year, while -600 minutes stays on the
    // same day.
    EXPECT_EQ(localDate(ms, 0), 2026y / December / 31);
    EXPECT_EQ(localDate(ms, 60), 2027y / January / 1);
    EXPECT_EQ(localDate(ms, -600), 2026y / December / 31);
}
