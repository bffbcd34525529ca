// The configuration without any window: a reply read into the model, a file applied, the payload
// built, and the report's values taken from the model. No QApplication.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/ConfigFile.h"
#include "config/ConfigModel.h"
#include "config/Payload.h"
#include "config/ReplyClassifier.h"
#include "protocol/Frame.h"
#include "report/Variables.h"
#include "support/TestItems.h"

namespace {

// Dereferences the lookup without a check, so code must be one that deviceByCode knows; these
// tests use 1 and 11.
const config::DeviceTypeInfo& type(int code) { return *config::deviceByCode(code); }

/* A KRT-LED configuration with range "1.000µS" (cell constant 0,1) and an LED threshold of 12,5. */
testitems::Items krtLedValues()
{
    testitems::Items v{type(1)};
    v.range(7);
    v.cell(config::CellConstant::K01);
    v[config::ids::kRedFrom] = 12.5;
    v[config::ids::kRedTo] = 900;
    return v;
}

/* The device's "R" reply carrying a payload. */
protocol::HidReport readReply(int code, std::vector<std::uint8_t> payload)
{
    // Overwrites the first payload byte with 'R' before framing. The built frame is dereferenced
    // without a check.
    payload[0] = 'R';
    return *protocol::buildReplyFrame(static_cast<std::uint8_t>(code), payload);
}

TEST(ModelWithoutWindow, AReplyIsReadAndItsPayloadBuiltAgainByteForByte)
{
    // The bytes are encoded, framed as a reply and classified, then applied to a model that
    // start(1) has prepared, and finally built again. Getting the same bytes back shows that no
    // value is lost or changed on the way.
    const std::vector<std::uint8_t> sent = krtLedValues().encode();
    const config::ReplyClass reply = config::classifyReply(readReply(1, sent), 1);
    ASSERT_EQ(reply.kind, config::ReplyKind::ConfigurationRead);
    ASSERT_TRUE(reply.configuration.checksumOk);

    config::ConfigModel model;
    model.start(1);
    model.applyReceived(type(1), reply.configuration.payload());
    const config::PayloadResult again = model.payload(type(1));
    ASSERT_TRUE(again.reason.empty()) << again.reason;
    EXPECT_EQ(again.payload, sent);

    // The report's values are taken from the model alone, without any window.
    const report::ReportInputs in = report::inputsFromModel(model, 1);
    EXPECT_EQ(report::variableValue("MBAW", in), "0..1000µS");
    EXPECT_EQ(report::variableValue("ZK", in), "01");
    EXPECT_EQ(report::variableValue("LED_rot_min", in), "12,5µS");
    EXPECT_EQ(report::variableValue("Gereat", in), "KRT-LED");
}

TEST(ModelWithoutWindow, AFileIsAppliedAndItsValuesReachTheReport)
{
    // Starts from the default items and changes the 1S range and temperature-compensation items.
    // The relay switch-on delay is stored as text. Save and load receive the same last argument.
    config::ItemStore content = config::defaultItems();
    content.value[config::ids::kRange1S] = 2;
    content.value[config::ids::kTkNat1S] = 0;
    content.value[config::ids::kTkLin1S] = 1;
    content.value[config::ids::kTkCoefficient1S] = 2.5;
    content.text[config::ids::kRelayOn] = "7";
    const config::SaveResult saved = config::saveConfigFile(type(11), content, {}, "0.0.0.5");
    ASSERT_TRUE(saved.ok());
    const config::LoadResult loaded = config::loadConfigFile(type(11), saved.bytes, "0.0.0.5");
    ASSERT_TRUE(loaded.items);

    config::ConfigModel model;
    model.start(11);
    model.applyFile(type(11), *loaded.items);
    // Applying the file makes the 1S configuration sheet visible, and the stored text reaches its
    // control under the control's name.
    EXPECT_TRUE(model.sheetVisible(config::sheet::kConfig1S));
    EXPECT_EQ(model.text("edit_relais_verz_ein"), "7");

    const report::ReportInputs in = report::inputsFromModel(model, 11);
    EXPECT_EQ(in.header, config::HeaderForm::OneS);
    EXPECT_EQ(in.rangeUnit, "mS");
    EXPECT_EQ(report::variableValue("ZK", in), "1");
    EXPECT_EQ(report::variableValue("TkNatLin", in), "Lin 2,5%");
    EXPECT_EQ(in.items.text[config::ids::kRelayOn], "7");
}

TEST(ModelWithoutWindow, ADelayThatIsNoNumberGivesAReasonAndNoPayload)
{
    config::ConfigModel model;
    model.start(1);
    // A delay text that is not a number leaves the payload empty and gives a reason. germanText
    // turns that reason into German, and the German text names the field.
    model.setText("edit_relais_verz_aus", "x");
    const config::PayloadResult r = model.payload(type(1));
    EXPECT_TRUE(r.payload.empty());
    EXPECT_NE(germanText(r.reason).find("Ausschaltverzögerung Relais"), std::string::npos) << r.reason;
}

} // namespace

namespace {

/// What the report shows of an item at its row's default, derived from the row alone: the texts of
/// the German report, the range unit of the fresh window.
std::string shownDefault(const config::ConfigItem& row, const std::string& rangeUnit)
{
    // Maps each ReportForm to the text expected for a row's default. Value uses displayedNumber
    // followed by the range unit. Seconds truncates to an integer. The two-way forms choose by
    // whether the default is zero. None gives an empty text.
    const double d = row.defaultValue;
    switch (row.report.form) {
    case config::ReportForm::None: break;
    case config::ReportForm::Value: return report::displayedNumber(d) + rangeUnit;
    case config::ReportForm::Seconds: return std::to_string(static_cast<int>(d)) + " sec.";
    case config::ReportForm::Source: return d == 0 ? "LF" : "Temperatur";
    case config::ReportForm::Signal: return d == 0 ? "0..20mA" : "4..20mA";
    case config::ReportForm::Function: return d == 0 ? "Schaltpunkt" : "Impulse prop Messwert";
    case config::ReportForm::Enabled: return d != 0 ? "Aktiviert" : "Deaktiviert";
    case config::ReportForm::Latching: return d != 0 ? "Alarm" : "Normal";
    }
    return {};
}

} // namespace

// For every device type, a freshly started model must show each reported row's default. Function
// values are compared only up to the first '\r', because their text can go on past it. Each name
// must appear exactly once among the variable names, and each type must report at least one row.
TEST(ItemTableReport, EachRowsDefaultIsShownUnderItsVariable)
{
    for (const config::DeviceTypeInfo& t : config::kDeviceTypes) {
        config::ConfigModel model;
        model.start(t.code);
        const report::ReportInputs in = report::inputsFromModel(model, t.code);
        std::size_t shown = 0;
        for (const config::ConfigItem& row : config::kItems) {
            if (!row.report.inReport())
                continue;
            ++shown;
            SCOPED_TRACE(std::string(t.listText) + " " + std::string(row.control));
            const std::string text = report::variableValue(row.report.name, in);
            if (row.report.form == config::ReportForm::Function)
                EXPECT_EQ(text.substr(0, text.find('\r')), shownDefault(row, in.rangeUnit));
            else
                EXPECT_EQ(text, shownDefault(row, in.rangeUnit));
            const auto names = report::variableNames();
            EXPECT_EQ(std::count(names.begin(), names.end(), row.report.name), 1);
        }
        EXPECT_GT(shown, 0U);
    }
}

TEST(ItemTableReport, VariablesAreListedInTheirRowsOrder)
{
    // Collects the report order of every row matched by name, following the order of
    // variableNames. Being sorted means the variables follow the rows' order. The first 11 names
    // match no row, so the row variables begin at index 11.
    std::vector<int> orders;
    for (std::string_view name : report::variableNames())
        for (const config::ConfigItem& row : config::kItems)
            if (row.report.name == name)
                orders.push_back(row.report.order);
    EXPECT_TRUE(std::is_sorted(orders.begin(), orders.end()));
    const auto names = report::variableNames();
    EXPECT_EQ(names.size() - orders.size(), 11U) << "the configuration's own variables come first";
    EXPECT_EQ(names[11], "LED_gruen_min");
    EXPECT_EQ(names.back(), "PIEZO_VerzAus");
}
