// The program as a DDE server under test: a private runtime folder for the data link, clients
// that speak to the program in this process (served while they wait), a second program or a
// command-line client as child processes, and readers of what the server keeps.
#pragma once

#include "test_panel_fixture.h"

#include "exchange/ddetext.h"
#include "exchange/ui/ddeserver.h"
#include "platform/datalink/ddeshare.h"
#include "platform/datalink/ddetransport.h"
#include "platform/datalink/wire/ddeclient.h"
#include "platform/datalink/wire/ddesocket.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <poll.h>
#include <thread>
#include <unistd.h>

inline int countLines(const std::string& text)
{
    int n = 0;
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

class DdeServerTest : public PanelTest {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/nsddesXXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        runtime_ = pattern;
        setenv("XDG_RUNTIME_DIR", runtime_.c_str(), 1);
        PanelTest::SetUp();
    }
    void TearDown() override
    {
        clients_.clear();
        PanelTest::TearDown();
        if (child_.state() != QProcess::NotRunning) {
            child_.kill();
            child_.waitForFinished(3000);
        }
        std::filesystem::remove_all(runtime_);
    }

    DdeClient& client(const std::string& topic = "DDEDATA")
    {
        auto c = std::make_unique<DdeClient>(*ddeLinkFolder());
        c->setIdle([this] { pump(); });
        EXPECT_EQ(c->initiate("NSUMWISE", topic), DdeResult::Ok) << topic;
        clients_.push_back(std::move(c));
        return *clients_.back();
    }

    // A monthly loan of 200,000 at 7.5 % over the given number of payments, solved for the
    // payment.
    void solveLoan(const char* periods = "360")
    {
        typeInto(CALC_PERIODS_EDIT, periods);
        typeInto(CALC_RATE_EDIT, "7.5");
        typeInto(CALC_PRINCIPAL_EDIT, "200000");
        solve(CALC_PAYMENT_BUTTON);
        ASSERT_EQ(calcState(), CALCSTATE_VALID);
    }

    std::string scheduleText(bool withAssumptions, bool ddeForm)
    {
        std::string text;
        EXPECT_EQ(buildScheduleText(shell().calc, withAssumptions, ddeForm, text), 1);
        return text;
    }

    std::string request(DdeClient& c, const std::string& item, DdeResult expected = DdeResult::Ok)
    {
        DdeData data;
        EXPECT_EQ(c.request(item, data), expected) << item;
        return data.text;
    }

    // Waits for a data message that should not come.
    bool quietFor(DdeClient& c, int ms)
    {
        DdeData data;
        return c.nextData(data, ms) == DdeResult::Timeout;
    }

    int slotsOf(const std::string& item)
    {
        int n = 0;
        for (const DdeSlot& slot : ddeServerState().conversationTable)
            n += slot.server && slot.item == item ? 1 : 0;
        return n;
    }

    std::string clipboard() { return GetClipboardText().value_or(""); }

    // What a run of the built nsumwise-cli printed, and how it ended.
    struct CliRun {
        int exitCode = -1;
        std::string out;
        std::string err;
    };
    // Runs "nsumwise-cli dde ARGS" with this test's runtime folder (or another), serving the
    // program meanwhile; whileRunning is called with the output so far until the client ends
    // (at most 15 s, then it is killed and the run fails).
    CliRun runCli(const QStringList& arguments,
                  const std::function<void(const std::string& out)>& whileRunning = {},
                  const std::string& runtime = {})
    {
        QProcess cli;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_RUNTIME_DIR", QString::fromStdString(runtime.empty() ? runtime_ : runtime));
        cli.setProcessEnvironment(environment);
        cli.start(QCoreApplication::applicationDirPath() + "/nsumwise-cli", QStringList{"dde"} + arguments);
        CliRun run;
        if (!cli.waitForStarted(5000)) {
            ADD_FAILURE() << "nsumwise-cli did not start";
            return run;
        }
        QElapsedTimer waited;
        waited.start();
        while (cli.state() != QProcess::NotRunning && waited.elapsed() < 15000) {
            pump();
            QTest::qWait(5);
            run.out += cli.readAllStandardOutput().toStdString();
            if (whileRunning)
                whileRunning(run.out);
        }
        if (cli.state() != QProcess::NotRunning) {
            cli.kill();
            cli.waitForFinished(3000);
            ADD_FAILURE() << "nsumwise-cli " << arguments.join(' ').toStdString() << " did not end";
            return run;
        }
        run.out += cli.readAllStandardOutput().toStdString();
        run.err = cli.readAllStandardError().toStdString();
        run.exitCode = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        return run;
    }

    std::string runtime_;
    std::vector<std::unique_ptr<DdeClient>> clients_;
    QProcess child_;
};
