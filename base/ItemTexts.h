#pragma once
/// The configuration items' captions and unit texts in the language in force, for the compare
/// window, the report and the command-line tool. Captions are keyed "elemente.<control>" (lower case), the fixed
/// units "einheiten.<unit key>"; the German texts are the item table's.
#include <QString>
#include <string>
#include <vector>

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

/// Every item caption and fixed unit with its German text, for the translation template.
std::vector<i18n::KeyText> itemTextKeys();
