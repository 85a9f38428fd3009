// The whole program (all windows on the offscreen platform) against a hostile RFC 2217 port
// server on loopback that sends Telnet negotiation without pause and never reads what it is
// sent. First the server consents to the serial port option and answers the line settings,
// then storms: "Start", the storm for N seconds, "Start" again to close. Prints how long the
// close kept the window, the event loop's longest gap during the storm, and peak and sampled
// resident memory. Then a server that storms before it consents: how long the window showed
// the opening ("Opening ...") before its failure message, up to 60 s.
//
//   bench_storm [seconds]     default 30

#include "app/AppWindows.h"
#include "base/MessageBox.h"
#include "bench/ProcStatus.h"
#include "engine/Session.h"
#include "mainwindow/MainWindow.h"
#include "support/TcpPeer.h"
#include "support/TempDataHome.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QTimer>
#include <QToolButton>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <vector>

namespace {

// Requests the client refuses (echo, terminal type) and requests for what is agreed (binary).
std::string Storm() {
    const unsigned char unit[] = {255, 251, 1,  255, 253, 1, 255, 251, 24,
                                  255, 253, 24, 255, 253, 0, 255, 251, 0};
    std::string storm;
    while (storm.size() < (1u << 20))
        storm.append(reinterpret_cast<const char*>(unit), sizeof unit);
    return storm;
}

class StormServer {
public:
    explicit StormServer(bool consent) : thread_([this, consent] { Run(consent); }) {}
    ~StormServer() {
        Stop();
        thread_.join();
    }
    // Ends the storm and the connection.
    void Stop() {
        stop_ = true;
        if (const int connection = connection_.load(); connection >= 0)
            ::shutdown(connection, SHUT_RDWR);
    }
    std::string Name() const { return peer_.Name("rfc2217"); }
    uint64_t Sent() const { return sent_.load(); }

private:
    void Run(bool consent) {
        if (!peer_.Accept(std::chrono::seconds(10)))
            return;
        connection_ = peer_.Connection();
        if (consent) {
            const unsigned char yes[] = {255, 253, 44};
            ::send(connection_, yes, sizeof yes, MSG_NOSIGNAL);
            AnswerLineSettings();
        }
        const std::string storm = Storm();
        while (!stop_.load()) {
            ssize_t n = ::send(connection_, storm.data(), storm.size(), MSG_NOSIGNAL);
            if (n <= 0)
                return;
            sent_ += uint64_t(n);
        }
    }

    // For a second, answers each SET-BAUDRATE ... SET-STOPSIZE with its value, as a server does.
    void AnswerLineSettings() {
        std::string got;
        QElapsedTimer time;
        time.start();
        while (time.elapsed() < 1000 && !stop_.load()) {
            pollfd p{connection_, POLLIN, 0};
            if (::poll(&p, 1, 50) != 1)
                continue;
            char buffer[4096];
            ssize_t n = ::recv(connection_, buffer, sizeof buffer, 0);
            if (n <= 0)
                return;
            got.append(buffer, size_t(n));
            for (size_t at; (at = got.find("\xFF\xFA\x2C")) != std::string::npos;) {
                const size_t end = got.find("\xFF\xF0", at);
                if (end == std::string::npos)
                    break;
                std::string command = got.substr(at, end + 2 - at);
                got.erase(0, end + 2);
                if (command.size() > 3 && command[3] >= 1 && command[3] <= 4) {
                    command[3] = char(command[3] + 100);
                    ::send(connection_, command.data(), command.size(), MSG_NOSIGNAL);
                }
            }
        }
    }

    testsupport::TcpPeer peer_;
    // The accepted connection, for Stop on another thread.
    std::atomic<int> connection_{-1};
    std::atomic<bool> stop_{false};
    std::atomic<uint64_t> sent_{0};
    std::thread thread_;
};

// Chooses the port and presses "Start".
bool Start(MainWindow& main, const std::string& name) {
    main.CommandLinePorts = QStringList{QString::fromStdString(name)};
    main.FillPortList();
    const int index = main.portList->findText(QString::fromStdString(name));
    if (index < 0) {
        std::fprintf(stderr, "%s is not in the port list\n", name.c_str());
        return false;
    }
    main.portList->setCurrentIndex(index);
    emit main.portList->activated(index);
    main.startButton->click();
    return true;
}

// Runs the event loop for ms milliseconds, or until done() holds; the longest gap between two
// runs of a 2 ms timer.
template <typename Done> qint64 RunFor(qint64 ms, Done done) {
    QElapsedTimer wall, since;
    qint64 longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(2);
    QObject::connect(&probe, &QTimer::timeout,
                     [&] { longest = std::max(longest, since.restart()); });
    wall.start();
    since.start();
    probe.start();
    while (wall.elapsed() < ms && !done())
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    return std::max(longest, since.elapsed());
}

// Both phases; the windows and the application end with it.
int Measure(int argc, char** argv, int seconds) {
    QApplication app(argc, argv);
    std::string message;
    base::SetMessageBoxHandler([&message](const base::MessageBoxRequest& box) {
        message = box.text;
        return base::MsgAnswer::Ok;
    });
    std::unique_ptr<MainWindow> main = CreateWindows();
    main->show();
    QApplication::processEvents();
    std::printf("RSS before      %.1f MB\n", bench::StatusMb("VmRSS"));

    {
        StormServer server(true);
        if (!Start(*main, server.Name()))
            return 1;
        engine::Session& engine = *main->Engine;
        RunFor(10000, [&] { return engine.IsOpen(); });
        if (!engine.IsOpen()) {
            std::fprintf(stderr, "the port did not open: %s\n", message.c_str());
            return 1;
        }
        std::vector<double> rss;
        qint64 longest = 0;
        for (int s = 0; s < seconds; ++s) {
            longest = std::max(longest, RunFor(1000, [] { return false; }));
            rss.push_back(bench::StatusMb("VmRSS"));
        }
        const uint64_t sent = server.Sent();
        // A close the storm holds up is given 60 s; then the server stops.
        std::atomic<bool> closed{false};
        std::thread watchdog([&] {
            for (int ms = 0; ms < 60000 && !closed.load(); ms += 10)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            server.Stop();
        });
        QElapsedTimer close;
        close.start();
        main->startButton->click();
        const qint64 closeMs = close.elapsed();
        closed = true;
        watchdog.join();
        std::printf("storm           %d s, %.0f MB sent by the server\n", seconds,
                    double(sent) / 1e6);
        std::printf("event loop gap  longest %lld ms during the storm (2 ms probe)\n",
                    (long long)longest);
        std::printf("close           %lld ms (the window's silence after \"Start\")%s\n",
                    (long long)closeMs, closeMs >= 60000 ? ", ended by the server's stop" : "");
        std::printf("peak RSS        %.1f MB\n", bench::StatusMb("VmHWM"));
        std::printf("RSS samples MB ");
        for (double mb : rss)
            std::printf(" %.0f", mb);
        std::printf("\n");
    }

    {
        StormServer server(false);
        message.clear();
        QElapsedTimer opening;
        opening.start();
        if (!Start(*main, server.Name()))
            return 1;
        engine::Session& engine = *main->Engine;
        RunFor(60000, [&] { return !engine.Opening() && !engine.IsOpen(); });
        const qint64 ms = opening.elapsed();
        if (engine.Opening() || engine.IsOpen()) {
            std::printf("pre-consent     still opening after %lld ms\n", (long long)ms);
            main->startButton->click(); // gives the opening up
        } else {
            std::printf("pre-consent     the opening ended after %lld ms: %s\n", (long long)ms,
                        message.substr(0, message.find('\n')).c_str());
        }
    }
    main->close();
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    const int seconds = argc > 1 ? std::atoi(argv[1]) : 30;
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as it comes, whatever ends the run
    int status = 0;
    {
        testsupport::TempDataHome home; // the user's own settings stay untouched
        status = Measure(argc, argv, seconds);
    }
    std::fflush(stdout);
    std::_Exit(status); // an opening given up may still run on its worker
}
