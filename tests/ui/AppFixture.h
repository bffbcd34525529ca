#pragma once
// The program's six windows against the simulated transmitter, with writes and messages recorded.
#include <gtest/gtest.h>

#include <QFile>
#include <QSettings>
#include <QStringList>
#include <QTest>

#include "CaptureHidPort.h"
#include "base/Dialogs.h"
#include "support/ProgramWindows.h"
#include "app/Program.h"
#include "base/Settings.h"
#include "ui/TIntroForm.h"
#include "protocol/Frame.h"

// Readable failure messages for Qt strings.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << '{';
    for (const QString& s : l)
        *os << " \"" << s.toStdString() << '"';
    *os << " }";
}

class AppFixture : public ::testing::Test {
protected:
    QStringList messages;

    void SetUp() override
    {
        QFile::remove(QSettings(settings::kOrganisation, settings::kApplication).fileName());
        createdWindows().simulator = &testport::capturingSimPort();
        simulator().setPlugged(true);
        simulator().withDevice([](sim::SimTransmitter& t) {
            t.setDeviceCode(1);
            t.faults() = {};
        });
        setMessageSink([this](const QString& m) { messages << m; });
        /* Tests that do not look at the question about unsaved changes let them go ("Verwerfen"). */
        setSaveChangesSink([](const QString&, const QString&) { return Answer::No; });
        SelectedDeviceCode = 0;
    }

    /* Creates the windows; the live-value timer is stopped so that each test sends by itself. */
    void create()
    {
        CreateWindows(createdWindows(), testport::capturingSimPort());
        IntroForm->TimerAutoget->stop();
        testport::takeWrites();
    }

    void TearDown() override
    {
        DestroyWindows(createdWindows());
        createdWindows().simulator = nullptr;
        setMessageSink({});
        setSaveChangesSink({});
    }

    /* The start window's "Start" for a device code: selects its type and opens the configuration window. */
    static void start(int code)
    {
        IntroForm->CB_Gereateauswahl->setCurrentIndex(*indexOfDeviceCode(code));
        IntroForm->CB_GereateauswahlChange();
        IntroForm->BitBtn1Click();
    }

    static bool waitConnected()
    {
        return QTest::qWaitFor([] { return IntroForm->EasyHID1->IsConnected(); }, 3000);
    }

    static QByteArray frameBytes(std::uint8_t code, std::vector<std::uint8_t> payload)
    {
        const auto f = protocol::buildRequestFrame(code, payload);
        return QByteArray(reinterpret_cast<const char*>(f->report.data()), 64);
    }

    static void deliver(const protocol::HidReport& reply) { IntroForm->EasyHID1RecvData(reply.data(), 64); }
};
