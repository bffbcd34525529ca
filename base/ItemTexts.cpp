#include "base/ItemTexts.h"

#include <cctype>

#include "base/Messages.h"
#include "config/ConfigChanges.h"
#include "config/ConfigModel.h"
#include "i18n/PoTranslator.h"

namespace {
/* Keys are lower case, as the windows' keys are. */
std::string captionKey(config::ItemId id)
{
    std::string key = "elemente." + std::string(config::itemName(id));
    for (char& c : key)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return key;
}

std::string unitKey(const config::UnitText& u) { return "einheiten." + std::string(u.key); }

QString translatedText(const std::string& key, std::string_view german)
{
    return i18n::translated(key.c_str(), std::string(german).c_str());
}
} // namespace

QString itemCaption(config::ItemId id)
{
    const std::string_view german = config::itemCaption(id);
    return german.empty() ? QString() : translatedText(captionKey(id), german);
}

QString itemCaptionKey(config::ItemId id)
{
    return config::itemName(id).empty() ? QString() : QString::fromStdString(captionKey(id));
}

QString itemUnit(config::ItemId id, const QString& rangeUnit, bool temperature)
{
    if (id >= config::kItems.size())
        return {};
    const config::ItemUnit unit = config::kItems[id].unit;
    if (unit == config::ItemUnit::Range || (unit == config::ItemUnit::RangeOrDegrees && !temperature))
        return rangeUnit;
    const config::UnitText* text = config::unitText(unit);
    return text ? translatedText(unitKey(*text), text->german) : QString();
}

std::vector<i18n::KeyText> itemTextKeys()
{
    std::vector<i18n::KeyText> keys;
    for (config::ItemId id = 0; id < config::kModelItemCount; ++id)
        keys.push_back({captionKey(id), std::string(config::itemCaption(id))});
    for (const auto& u : config::kUnitTexts)
        keys.push_back({unitKey(u), std::string(u.german)});
    return keys;
}

QString joinedList(const QStringList& parts)
{
    if (parts.size() < 2)
        return parts.join(QString());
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
    return {};
}

QString missingSectionsNote(const config::DeviceTypeInfo& type, std::string_view fileBytes)
{
    QStringList names;
    for (config::FileSection s : config::missingSections(type, fileBytes))
        names << sectionCaption(s);
    return names.isEmpty() ? QString() : ms(Ms::filelacks).arg(joinedList(names));
}
