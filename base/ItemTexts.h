#pragma once
/// The configuration items' captions and unit texts in the language in force, for the compare
/// window, the report and the command-line tool. Captions are keyed "elemente.<control>" (lower case), the fixed
/// units "einheiten.<unit key>"; the German texts are the item table's.
#include <QString>
#include <QStringList>
#include <string_view>
#include <string>
#include <vector>

#include "config/ConfigFile.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "i18n/PoWriter.h"

/// The item's caption ("Relais von"); empty for no item.
QString itemCaption(config::ItemId id);

/// The caption's translation key: "elemente." and the item's control name in lower case.
QString itemCaptionKey(config::ItemId id);

/// The unit shown beside the item: the range's unit (`rangeUnit`, e.g. "µS") for items measured in
/// it, degrees for an output's thresholds when `temperature` (its source is the temperature), the
/// fixed unit of the others, and an empty text for items without unit.
QString itemUnit(config::ItemId id, const QString& rangeUnit, bool temperature = false);

/// A drop-down list's item texts in the language in force, from the item table; empty for an item
/// that is no list.
QStringList itemChoiceTexts(config::ItemId id);

/// The text of a list's item `index`: its text from the item table, empty for no selection
/// (negative), its number for an index the list does not have.
QString itemChoiceText(config::ItemId id, int index);

/// Every item caption and fixed unit with its German text, for the translation template.
std::vector<i18n::KeyText> itemTextKeys();

/// "a", "a und b", "a, b und c" in the language in force.
QString joinedList(const QStringList& parts);

/// A file section's caption ("Relais") in the language in force.
QString sectionCaption(config::FileSection section);

/// The note that loading a file for a device type left sections at their defaults ("Die Datei enthält
/// keine Einstellungen für …"); empty when the file lacks none of the type's sections.
QString missingSectionsNote(const config::DeviceTypeInfo& type, std::string_view fileBytes);
