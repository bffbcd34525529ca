#pragma once
/// When a measuring point's next check is due: its last check plus its interval in whole months, on
/// the same day of the month or the month's last day when that month is shorter.
#include <chrono>
#include <cstdint>
#include <optional>

namespace archive {

/// The date a check interval ends: `months` after `from`, the day clamped to the month's end
/// (31 January + 1 month is 28 or 29 February).
std::chrono::year_month_day addMonths(std::chrono::year_month_day from, int months);

enum class DueState : std::uint8_t {
    NotScheduled,   ///< the point has no interval
    Ok,             ///< the next check lies beyond the warning time
    Due,            ///< the next check is within the warning time, or today, or the point was never checked
    Overdue,        ///< the next check's date has passed
};

/// Days before the due date from which a point counts as due.
inline constexpr int kDueWarningDays = 14;

struct DueStatus {
    DueState state = DueState::NotScheduled;
    std::optional<std::chrono::year_month_day> dueOn;   ///< unset without an interval or without a check
};

/// The state on `today` of a point checked last on `lastCheck` (unset: never) with an interval of
/// `intervalMonths` (0 or less: none).
DueStatus dueStatus(std::optional<std::chrono::year_month_day> lastCheck, int intervalMonths,
                    std::chrono::year_month_day today, int warningDays = kDueWarningDays);

/// The local calendar date of a moment (UTC milliseconds and the offset recorded with it).
std::chrono::year_month_day localDate(std::int64_t utcMilliseconds, int offsetMinutes);

} // namespace archive
