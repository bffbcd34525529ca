// The configuration document without any window: what it keeps of reads and writes, undo and the saved
// state, the forced outputs, the loop checks' phases, and what the configuration came from.
#include <gtest/gtest.h>

#include <QDir>
#include <QSignalSpy>
#include <QUndoStack>

#include "config/ConfigChanges.h"
#include "config/DeviceTypes.h"
#include "config/Items.h"
#include "document/ConfigDocument.h"
#include "document/ConfigUndo.h"
#include "support/CaseNames.h"

using config::HistoryDirection;
using config::ids::kRedTo;

namespace {

/* A document for a device type, started as the configuration window opens it. */
struct Document {
    explicit Document(int deviceCode = 1) : code(deviceCode)
    {
        // modelShown after start makes the started model the undo baseline, so the first edit is
        // the first step.
        doc.model().start(code);
        doc.undo().modelShown();
    }
    /* A user's change of an item, as the window's binding reports it. */
    void edit(config::ItemId id, double value, bool typed = false)
    {
        doc.model().set(id, value);
        // Typed edits of one item are merged into one step, as
        // TypedChangesOfOneItemAreOneStepAndTypingBackIsNone shows.
        doc.undo().userEdited(id, typed);
    }
    double redTo() const { return doc.model().value(kRedTo); }

    int code;
    // The lambda reads code at each call, so setting d.code later changes the document's current
    // type; code is declared first so it is set before doc is built.
    ConfigDocument doc{[this] { return code; }};
};

config::LoopCheck checkWithOneStep()
{
    config::LoopCheck check;
    // keepLoopCheck refuses a check with no step, so one empty step is enough to be kept.
    check.steps.push_back({});
    check.complete = true;
    return check;
}

// A forcing effect carries the setting; a hand-back effect sets the flag and carries 0.
config::OutputEffect forcing(config::TestOutput output, int setting) { return {output, false, setting}; }
config::OutputEffect handingBack(config::TestOutput output) { return {output, true, 0}; }
} // namespace

/* A read configuration is one saved step and the device's state; an acknowledged write likewise. */
struct KeptCase {
    const char* name;
    HistoryDirection direction;
};

class KeptState : public testing::TestWithParam<KeptCase> {};

TEST_P(KeptState, TheConfigurationIsTheDevicesAndSaved)
{
    Document d;
    QSignalSpy changed(&d.doc, &ConfigDocument::deviceStateChanged);
    d.doc.model().set(kRedTo, 42);
    d.doc.recordLoaded(QStringLiteral("gelesen"));
    const QTime at(14, 2, 11);
    // The kept state is a copy of the model at this moment, with its direction and time.
    d.doc.keepDeviceState(GetParam().direction, at);

    ASSERT_TRUE(d.doc.deviceState());
    EXPECT_EQ(d.doc.deviceState()->configuration.value(kRedTo), 42);
    EXPECT_EQ(d.doc.deviceState()->direction, GetParam().direction);
    EXPECT_EQ(d.doc.deviceState()->at, at);
    EXPECT_EQ(changed.count(), 1);
    // Keeping the device's state also counts as saved.
    EXPECT_FALSE(d.doc.unsaved());

    /* A later edit leaves the device's configuration as it was, and is unsaved. */
    d.edit(kRedTo, 50);
    EXPECT_TRUE(d.doc.unsaved());
    EXPECT_EQ(d.doc.deviceState()->configuration.value(kRedTo), 42);
}

INSTANTIATE_TEST_SUITE_P(Document, KeptState,
                         testing::Values(KeptCase{"Read", HistoryDirection::Read},
                                         KeptCase{"Written", HistoryDirection::Written}),
                         testing::PrintToStringParamName());

// The state kept for code 1 must not count for another type or for null.
TEST(Document, TheDeviceStateCountsOnlyForTheTypeItWasKeptFor)
{
    Document d(1);
    EXPECT_EQ(d.doc.deviceStateOf(config::deviceByCode(1)), nullptr) << "nothing read yet";
    d.doc.keepDeviceState(HistoryDirection::Read, QTime(8, 0));
    EXPECT_NE(d.doc.deviceStateOf(config::deviceByCode(1)), nullptr);
    const auto* other = config::deviceByCode(10);
    ASSERT_NE(other, nullptr);
    // Guards the premise that code 10 has other sheets than code 1, so its null result below is
    // meaningful.
    ASSERT_NE(other->sheets, config::deviceByCode(1)->sheets);
    EXPECT_EQ(d.doc.deviceStateOf(other), nullptr);
    EXPECT_EQ(d.doc.deviceStateOf(nullptr), nullptr);
}

TEST(Document, UndoAndRedoPutTheStepsBackAndSayWhenTheSavedOneIsReached)
{
    Document d;
    const double start = d.redTo();
    QSignalSpy restored(&d.doc, &ConfigDocument::modelRestored);
    QSignalSpy saved(&d.doc, &ConfigDocument::savedChanged);
    d.edit(kRedTo, 40);
    d.edit(kRedTo, 41);
    QUndoStack* stack = d.doc.undo().stack();
    ASSERT_EQ(stack->count(), 2);
    EXPECT_TRUE(d.doc.unsaved());
    // savedChanged fires only when the saved state flips: once false at the first edit, not again
    // at the second.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_FALSE(saved.takeFirst().at(0).toBool());

    stack->undo();
    EXPECT_EQ(d.redTo(), 40);
    stack->undo();
    EXPECT_EQ(d.redTo(), start);
    EXPECT_EQ(restored.count(), 2);
    EXPECT_FALSE(d.doc.unsaved()) << "back where it was saved";
    // Back at the baseline it fires once with true.
    ASSERT_EQ(saved.count(), 1);
    EXPECT_TRUE(saved.takeFirst().at(0).toBool());

    stack->redo();
    EXPECT_EQ(d.redTo(), 40);
    EXPECT_TRUE(d.doc.unsaved());
    // revertToSaved returns true and undoes back to the saved step.
    EXPECT_TRUE(d.doc.undo().revertToSaved());
    EXPECT_EQ(d.redTo(), start);
}

TEST(Document, TypedChangesOfOneItemAreOneStepAndTypingBackIsNone)
{
    Document d;
    const double start = d.redTo();
    d.edit(kRedTo, 4, true);
    d.edit(kRedTo, 45, true);
    EXPECT_EQ(d.doc.undo().stack()->count(), 1);
    // Typing back to the start leaves no step at all, so nothing is unsaved and nothing can be
    // undone.
    d.edit(kRedTo, start, true);
    EXPECT_FALSE(d.doc.unsaved());
    EXPECT_FALSE(d.doc.undo().stack()->canUndo());
}

TEST(Document, AChangeTheProgramMadeWithoutAStepIsNoStepOfItsOwn)
{
    Document d;
    d.doc.model().set(kRedTo, 33);
    // A change the program made, followed by modelShown, becomes the baseline: undo returns to 33,
    // not to the type's start.
    d.doc.undo().modelShown();
    d.edit(kRedTo, 34);
    d.doc.undo().stack()->undo();
    EXPECT_EQ(d.redTo(), 33);
    EXPECT_FALSE(d.doc.undo().stack()->canUndo());
}

TEST(Document, ForcedOutputsAreForcedWhenSentAndFreeWhenTheHandBackIsAcknowledged)
{
    using config::TestOutput;
    Document d;
    QSignalSpy changed(&d.doc, &ConfigDocument::forcedOutputsChanged);
    QSignalSpy acknowledged(&d.doc, &ConfigDocument::outputAcknowledged);
    d.doc.outputSent(forcing(TestOutput::Analog1, 200));
    d.doc.outputSent(forcing(TestOutput::Relay, 100));
    EXPECT_EQ(d.doc.forcedOutputs().setting(TestOutput::Analog1), 200);
    EXPECT_EQ(d.doc.forcedOutputs().setting(TestOutput::Relay), 100);

    d.doc.outputSent(handingBack(TestOutput::Analog1));
    // Sending the hand-back leaves the output forced until the device acknowledges it.
    EXPECT_EQ(d.doc.forcedOutputs().setting(TestOutput::Analog1), 200) << "handed back only once acknowledged";
    d.doc.acknowledgeOutput(handingBack(TestOutput::Analog1));
    EXPECT_EQ(d.doc.forcedOutputs().setting(TestOutput::Analog1), std::nullopt);
    EXPECT_TRUE(d.doc.forcedOutputs().any());
    // Four signals: two forcings, the sent hand-back, and its acknowledgement.
    EXPECT_EQ(changed.count(), 4);
    ASSERT_EQ(acknowledged.count(), 1);
    EXPECT_EQ(acknowledged.at(0).at(0).value<config::OutputEffect>(), handingBack(TestOutput::Analog1));
}

TEST(Document, ForgettingTheForcedOutputsHandsThemToTheCallerOnce)
{
    using config::TestOutput;
    Document d;
    d.doc.outputSent(forcing(TestOutput::Analog2, 40));
    // The spy is created after the forcing, so it counts only what forgetting emits.
    QSignalSpy changed(&d.doc, &ConfigDocument::forcedOutputsChanged);
    const config::ForcedOutputs forgotten = d.doc.forgetForcedOutputs();
    EXPECT_EQ(forgotten.setting(TestOutput::Analog2), 40);
    EXPECT_FALSE(d.doc.forcedOutputs().any());
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(d.doc.forgetForcedOutputs().any()) << "nothing left to forget";
    EXPECT_EQ(changed.count(), 1) << "no change, no signal";
}

/* "Wie vorgefunden" before a write acknowledged since the device was connected, "Wie hinterlassen" after. */
struct PhaseCase {
    const char* name;
    bool written;
    bool connectedAfter;
    config::LoopCheckPhase phase;
};

class LoopCheckPhase : public testing::TestWithParam<PhaseCase> {};

TEST_P(LoopCheckPhase, FollowsTheWritesSinceTheDeviceWasConnected)
{
    const PhaseCase& c = GetParam();
    Document d;
    // The phase is AsLeft only if a write was kept since the latest deviceConnected; a new
    // connection resets that to AsFound.
    d.doc.deviceConnected();
    if (c.written)
        d.doc.keepDeviceState(HistoryDirection::Written, QTime(9, 0));
    if (c.connectedAfter)
        d.doc.deviceConnected();
    QSignalSpy recorded(&d.doc, &ConfigDocument::loopCheckRecorded);
    ASSERT_TRUE(d.doc.keepLoopCheck(checkWithOneStep()));
    const config::LoopCheckRecords& r = d.doc.loopChecks();
    const bool asLeft = c.phase == config::LoopCheckPhase::AsLeft;
    EXPECT_EQ(r.asLeft.has_value(), asLeft);
    EXPECT_EQ(r.asFound.has_value(), !asLeft);
    ASSERT_EQ(recorded.count(), 1);
    // The signal carries the device code and the kept check with its phase set.
    EXPECT_EQ(recorded.at(0).at(0).toInt(), d.code);
    EXPECT_EQ(recorded.at(0).at(1).value<config::LoopCheck>().phase, c.phase);
}

INSTANTIATE_TEST_SUITE_P(Document, LoopCheckPhase,
                         testing::Values(PhaseCase{"NoWrite", false, false, config::LoopCheckPhase::AsFound},
                                         PhaseCase{"AfterAWrite", true, false, config::LoopCheckPhase::AsLeft},
                                         PhaseCase{"WriteThenAnotherDevice", true, true, config::LoopCheckPhase::AsFound}),
                         testing::PrintToStringParamName());

TEST(Document, LoopChecksStartAfreshForAnotherTypeOrDeviceAndAnEmptyCheckIsNotKept)
{
    Document d(1);
    // A check with no step is refused and nothing is recorded.
    EXPECT_FALSE(d.doc.keepLoopCheck({})) << "no step ended";
    EXPECT_TRUE(d.doc.loopChecks().empty());
    ASSERT_TRUE(d.doc.keepLoopCheck(checkWithOneStep()));
    // Switching to code 8 before the write makes the next check AsLeft and drops the asFound kept
    // for code 1.
    d.code = 8;
    d.doc.keepDeviceState(HistoryDirection::Written, QTime(9, 0));
    ASSERT_TRUE(d.doc.keepLoopCheck(checkWithOneStep()));
    EXPECT_FALSE(d.doc.loopChecks().asFound) << "the other type's record is gone";
    EXPECT_TRUE(d.doc.loopChecks().asLeft);
    // A new connection clears both records.
    d.doc.deviceConnected();
    EXPECT_TRUE(d.doc.loopChecks().empty());
}

/* The file and the history entry exclude each other; the source names whichever is set. */
struct SourceCase {
    const char* name;
    QString file;
    QString entry;   ///< set after the file when not empty
    QString fileName;
    QString source;
};

class Source : public testing::TestWithParam<SourceCase> {};

TEST_P(Source, NamesTheFileOrTheHistoryEntry)
{
    const SourceCase& c = GetParam();
    Document d;
    QSignalSpy changed(&d.doc, &ConfigDocument::sourceChanged);
    d.doc.setFileName(c.file);
    if (!c.entry.isEmpty())
        d.doc.setHistoryEntry(c.entry);
    EXPECT_EQ(d.doc.fileName(), c.fileName);
    EXPECT_EQ(d.doc.historyEntryName(), c.entry);
    EXPECT_EQ(d.doc.sourceName(), c.source);
    EXPECT_EQ(changed.count(), c.entry.isEmpty() ? 1 : 2);
}

INSTANTIATE_TEST_SUITE_P(
    Document, Source,
    testing::Values(SourceCase{"File", QStringLiteral("/tmp/a/anlage.zav"), {}, QStringLiteral("/tmp/a/anlage.zav"),
                               QDir::toNativeSeparators(QStringLiteral("/tmp/a/anlage.zav"))},
                    SourceCase{"HistoryEntryAfterAFile", QStringLiteral("/tmp/a/anlage.zav"),
                               QStringLiteral("2026-12-01 08-00-00 gelesen"), QString(),
                               QStringLiteral("Verlauf: 2026-12-01 08-00-00 gelesen")},
                    SourceCase{"Nothing", {}, {}, {}, {}}),
    testing::PrintToStringParamName());

TEST(Document, AFileAfterAHistoryEntryForgetsTheEntry)
{
    Document d;
    d.doc.setHistoryEntry(QStringLiteral("eintrag"));
    // The same exclusion the other way round: a file clears the entry set before it.
    d.doc.setFileName(QStringLiteral("/tmp/b.zav"));
    EXPECT_EQ(d.doc.historyEntryName(), QString());
    EXPECT_EQ(d.doc.sourceName(), QDir::toNativeSeparators(QStringLiteral("/tmp/b.zav")));
}

TEST(Document, NonDefaultItemsFollowTheSelectedTypesDefaults)
{
    Document d(1);
    EXPECT_TRUE(d.doc.nonDefaultItems().empty());
    // Defaults come from the current type; choosing 41 when the default is 40 guarantees the value
    // differs from it.
    const double fresh = config::typeDefaults(1).value(kRedTo);
    d.doc.model().set(kRedTo, fresh == 40 ? 41 : 40);
    const auto marked = d.doc.nonDefaultItems();
    ASSERT_EQ(marked.size(), 1u);
    EXPECT_EQ(marked[0], kRedTo);
    // Setting the default back removes the item from the list again.
    d.doc.model().set(kRedTo, fresh);
    EXPECT_TRUE(d.doc.nonDefaultItems().empty());
}
