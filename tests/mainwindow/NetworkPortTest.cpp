// A network port given with --port, as a user opens it in the window: offered in the port list
// with what it is, opened with "Start", its line settings in the caption, traffic in the receive
// view, and the server's close reported as a device that is gone.

#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "mainwindow/PortListBox.h"
#include "support/AppHarness.h"
#include "support/TcpPeer.h"
#include "views/RichEdit.h"
#include "views/TrafficView.h"

#include <QToolButton>

#include <gtest/gtest.h>

TEST(NetworkPort, OpensShowsTrafficAndReportsTheServersClose) {
    testsupport::TcpPeer server;
    const QString name = QString::fromStdString(server.Name("tcp"));
    testsupport::AppHarness app({}, [&](MainWindow& m) { m.CommandLinePorts = {name}; });
    MainWindow& m = *app.main;
    ASSERT_EQ(m.portList->currentText(), name);
    EXPECT_EQ(m.portList->itemData(m.portList->currentIndex(), PortListBox::DescriptionRole),
              "network port, raw TCP");

    m.startButton->click();
    ASSERT_TRUE(app.WaitFor([&] { return m.Engine->IsOpen(); })) << app.messages.shown.size();
    EXPECT_TRUE(m.windowTitle().endsWith("[" + name + ",9600,None,8,1]"))
        << m.windowTitle().toStdString();
    ASSERT_TRUE(server.Accept());
    server.Send("\x01\x02");
    EXPECT_TRUE(app.WaitFor([&] { return m.receiveView->toPlainText().contains("01 02"); }));

    server.Close();
    ASSERT_TRUE(app.WaitFor([&] { return !app.messages.shown.empty(); }));
    EXPECT_NE(app.messages.shown.back().text.find(name.toStdString() +
                                                  " is gone (the server closed the connection)"),
              std::string::npos)
        << app.messages.shown.back().text;
    EXPECT_FALSE(m.Engine->IsOpen());
}
