// Streams 80-character lines from the test server through controller, pump and the Qt hand-over
// to a main thread that only counts bytes, beside the raw pipe rate of the same data; then the
// program's CPU use while a running server prints nothing. Prints name=value lines.
#include "BenchSupport.h"

#include "app/QtMainThreadInvoker.h"
#include "server/VelmorController.h"

#include <QCoreApplication>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

using namespace bench;

double controllerMBps(QCoreApplication& application, std::size_t bytes)
{
    useTestServerScript("lines:" + std::to_string(bytes));
    auto mainThread = std::make_shared<app::QtMainThreadInvoker>();
    auto controller = server::TVelmorController::Create(VELMOR_TEST_SERVER, "", mainThread);
    std::size_t received = 0;
    Clock::time_point start;
    // Timed from the first chunk, as the raw rate is from the first byte.
    controller->OnOutput = [&](server::TVelmorController&, const std::string& text) {
        if (received == 0)
            start = Clock::now();
        received += text.size();
        if (received >= bytes)
            application.quit();
    };
    controller->Start();
    application.exec();
    const double rate = received / MB / seconds(Clock::now() - start);
    controller->Stop();
    mainThread->close();
    return rate;
}

double idleCpuPercent(QCoreApplication& application, std::chrono::seconds span)
{
    useTestServerScript("");
    auto mainThread = std::make_shared<app::QtMainThreadInvoker>();
    auto controller = server::TVelmorController::Create(VELMOR_TEST_SERVER, "", mainThread);
    controller->OnOutput = [](server::TVelmorController&, const std::string&) {};
    controller->OnError = controller->OnOutput;
    controller->Start();
    const double cpuBefore = processCpuSeconds();
    const auto start = Clock::now();
    QTimer::singleShot(span, &application, &QCoreApplication::quit);
    application.exec();
    const double percent = 100.0 * (processCpuSeconds() - cpuBefore) / seconds(Clock::now() - start);
    controller->Stop();
    mainThread->close();
    return percent;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    for (std::size_t megabytes : {20, 100}) {
        const std::size_t bytes = megabytes * 1000 * 1000;
        // Best of three each: a run on a shared machine is only ever slowed down by the rest of it.
        double pipe = 0, server = 0;
        for (int run = 0; run < 3; ++run) {
            pipe = std::max(pipe, rawPipe(bytes).mbps);
            server = std::max(server, controllerMBps(application, bytes));
        }
        std::printf("server_mbps_%zu=%.1f\npipe_mbps_%zu=%.1f\nserver_ratio_%zu=%.2f\n", megabytes, server,
            megabytes, pipe, megabytes, server / pipe);
        std::fflush(stdout);
    }
    std::printf("idle_cpu_pct=%.3f\n", idleCpuPercent(application, std::chrono::seconds(10)));
    return 0;
}
