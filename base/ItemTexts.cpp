/*
 * Turns item ids and file sections into texts of the language in force, reading the item table for
 * units and choices and the text table through captionTextId and unitTextId. An id beyond the item
 * table yields an empty text or list.
 */
#include "base/ItemTexts.h"

#include "base/Messages.h"
#include "config/ConfigChanges.h"
#include "config/ConfigModel.h"
#include "i18n/Text.h"

QString itemCaption(config::ItemId id)
{
    // Keyed on whether the table has a caption, not on the name.
    return config::itemCaption(id).empty() ? QString() : text(captionTextId(id));
}

QString itemCaptionKey(config::ItemId id)
{
    return config::itemName(id).empty() ? QString() : textKey(captionTextId(id));
}

QString itemUnit(config::ItemId id, const QString& rangeUnit, bool temperature)
{
    if (id >= config::kItems.size())
        return {};
    const config::ItemUnit unit = config::kItems[id].unit;
    // A RangeOrDegrees item takes rangeUnit only when not temperature; otherwise it falls through
    // to its fixed unit.
    if (unit == config::ItemUnit::Range || (unit == config::ItemUnit::RangeOrDegrees && !temperature))
        return rangeUnit;
    const config::UnitText* u = config::unitText(unit);
    // The unit's text id is its position in kUnitTexts, found by pointer difference; a null
    // unitText means no unit.
    return u ? text(unitTextId(static_cast<std::size_t>(u - config::kUnitTexts.data()))) : QString();
}

QStringList itemChoiceTexts(config::ItemId id)
{
    QStringList texts;
    if (id >= config::kItems.size())
        return texts;
    const config::ChoiceList& list = config::kItems[id].choices;
    // Translated texts come first, then fixed texts as stored.
    for (TextId t : list.texts)
        texts << text(t);
    for (std::string_view f : list.fixed)
        texts << QString::fromUtf8(f.data(), static_cast<qsizetype>(f.size()));
    return texts;
}

QString itemChoiceText(config::ItemId id, int index)
{
    if (index < 0)
        return {};
    const QStringList texts = itemChoiceTexts(id);
    // An index past the list, say 5 in a three-entry list, gives "5".
    return index < texts.size() ? texts[index] : QString::number(index);
}

std::vector<i18n::KeyText> itemTextKeys()
{
    std::vector<i18n::KeyText> keys;
    // Only ids below kModelItemCount get a caption key.
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id)
        keys.push_back({textRow(captionTextId(id)).key, textRow(captionTextId(id)).german});
    for (std::size_t u = 0; u < config::kUnitTexts.size(); ++u)
        keys.push_back({textRow(unitTextId(u)).key, textRow(unitTextId(u)).german});
    return keys;
}

QString joinedList(const QStringList& parts)
{
    // No parts give an empty text, one part the part itself.
    if (parts.size() < 2)
        return parts.join(QString());
    // For a, b, c: "a, b", then ms(Ms::listand), then "c".
    return parts.mid(0, parts.size() - 1).join(QStringLiteral(", ")) + ms(Ms::listand) + parts.constLast();
}

QString sectionCaption(config::FileSection section)
{
    using S = config::FileSection;
    switch (section) {
    case S::Temp: return ms(Ms::sectiontemp);
    case S::Led: return ms(Ms::sectionled);
    case S::Relay: return ms(Ms::relay);
    case S::Piezo: return ms(Ms::sectionpiezo);
    case S::Opto1: return ms(Ms::sectionopto1);
    case S::Opto2: return ms(Ms::sectionopto2);
    case S::Analog1: return ms(Ms::analog1);
    case S::Analog2: return ms(Ms::analog2);
    }
    // Reached only for a value outside the listed sections.
    return {};
}

QString missingSectionsNote(const config::DeviceTypeInfo& type, std::string_view fileBytes)
{
    QStringList names;
    for (config::FileSection s : config::missingSections(type, fileBytes))
        names << sectionCaption(s);
    return names.isEmpty() ? QString() : ms(Ms::filelacks).arg(joinedList(names));
}
