// Check intervals and due dates.
#include "archive/DueDate.h"

namespace archive {

using namespace std::chrono;

year_month_day addMonths(year_month_day from, int months)
{
    // Month arithmetic carries into the year: November 2024 plus 3 months is February 2025.
    const year_month target = year_month(from.year(), from.month()) + std::chrono::months(months);
    const day last = year_month_day_last(target.year(), month_day_last(target.month())).day();
    // 31 January 2024 plus 1 month gives 29 February 2024; 30 January 2023 gives 28 February 2023.
    return year_month_day(target.year(), target.month(), from.day() > last ? last : from.day());
}

DueStatus dueStatus(std::optional<year_month_day> lastCheck, int intervalMonths, year_month_day today, int warningDays)
{
    if (intervalMonths <= 0)
        return {};
    if (!lastCheck)
        return {DueState::Due, std::nullopt};
    const year_month_day due = addMonths(*lastCheck, intervalMonths);
    const sys_days d{due};
    const sys_days now{today};
    if (now > d)
        return {DueState::Overdue, due};
    // Due on 15 March with 14 warning days: on 1 March this is Due (1 + 14 = 15), on 28 February
    // 2025 it is Ok.
    if (now + days(warningDays) >= d)
        return {DueState::Due, due};
    return {DueState::Ok, due};
}

year_month_day localDate(std::int64_t utcMilliseconds, int offsetMinutes)
{
    // The offset is added before flooring, so 23:30 UTC with offset +60 falls on the next day.
    const sys_time<milliseconds> t{milliseconds(utcMilliseconds) + minutes(offsetMinutes)};
    return year_month_day(floor<days>(t));
}

} // namespace archive
