#pragma once
/// The archive as the archive window shows it: events' times as recorded, kinds and due dates in the
/// language in force, a point's audit trail as a report and as CSV, and an event's configuration back
/// as the window's items.
#include <QString>
#include <chrono>
#include <optional>
#include <span>
#include <vector>

#include "archive/DueDate.h"
#include "archive/Event.h"
#include "config/Compare.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "store/ArchiveStore.h"

/// "18.12.2026 04:35:12 +01:00": the local time the event was recorded at, with its offset.
QString archiveMomentText(const archive::Moment& at);
/// "gelesen", "geschrieben", "Schleifenprüfung", ...
QString archiveKindText(archive::EventKind kind);
/// The point's tag, or "ohne Messstelle".
QString archivePointText(const std::string& tag);
/// The next check as the list shows it: the date, marked when due or overdue; empty without interval.
QString archiveDueText(const archive::DueStatus& status);
/// The state of a point's checks today.
archive::DueStatus pointDueStatus(const store::PointSummary& point, std::chrono::year_month_day today);
/// Today's local date.
std::chrono::year_month_day localToday();
/// How many of the points are due or overdue today.
int duePointCount(std::span<const store::PointSummary> points, std::chrono::year_month_day today);
/// "3 Messstellen fällig"; empty for none.
QString dueCountText(int count);
/// Why a chain does not fit, in words.
QString chainProblemText(archive::ChainProblem problem);

/// The ids of a point's events that a hidden event hides.
std::vector<std::string> hiddenTargets(store::ArchiveStore& archive, std::span<const store::TimelineEntry> entries);
/// The entries left for the lists: neither hidden nor a hiding event.
std::vector<store::TimelineEntry> visibleEntries(store::ArchiveStore& archive, std::vector<store::TimelineEntry> entries);
/// The events left for the audit trail, the same way.
std::vector<archive::Event> visibleEvents(std::vector<archive::Event> events);

/// An event's configuration as the window's items of its device type: nothing for an unknown type.
std::optional<config::ItemStore> itemsOfEvent(const archive::Event& event);
/// Two events' configurations item by item (the first in the window's column, the second in the
/// device's); nothing when the first holds no configuration of a known type.
std::optional<std::vector<config::CompareRow>> compareEvents(const archive::Event& first, const archive::Event& second);
/// An item's shown value as text ("120,0", "Ja", a list's text).
QString compareValueText(config::ItemId item, const std::optional<config::ShownValue>& value);
/// A control name's caption, or the name itself for one this program does not know.
QString archiveItemCaption(const std::string& control);

/// The audit trail: one line per changed item (events without changes: one line), ";"-separated,
/// quoted where needed, CR LF ends, with a header line.
QByteArray auditTrailCsv(std::span<const archive::Event> events);
/// The same as a report document (rich-text HTML) with the point's texts above it.
QString auditTrailHtml(const store::PointSummary& point, std::span<const archive::Event> events);
