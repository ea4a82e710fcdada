// What must never change, however the code is reworked: 1000 start/stop cycles of the
// controller with a server that starts a child of its own leave no descriptor and no process
// behind, and 1 GB of server output, standard output and standard error interleaved, arrives
// byte for byte. Prints name=value lines; each figure should be 0.
#include "BenchSupport.h"

#include "CountingRecords.h"
#include "ProcessProbe.h"
#include "app/QtMainThreadInvoker.h"
#include "platform/ServedMainThread.h"
#include "server/VelmorController.h"

#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <cstring>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using namespace bench;
using namespace std::chrono_literals;

struct CycleFigures {
    long descriptorGrowth;
    std::size_t leftoverProcesses;
};

// Descriptors and children settle once the background reaping and the pumps' ends are done.
std::set<int> settledDescriptors()
{
    std::set<int> now = servertest::openDescriptors();
    servertest::eventually([&] {
        std::this_thread::sleep_for(200ms);
        const std::set<int> later = servertest::openDescriptors();
        return std::exchange(now, later) == later;
    }, 5s);
    return now;
}

CycleFigures startStopCycles(int cycles)
{
    useTestServerScript("child");
    auto mainThread = std::make_shared<platform::ServedMainThread>();
    const std::size_t before = settledDescriptors().size();
    std::vector<pid_t> grandchildren;
    for (int cycle = 0; cycle < cycles; ++cycle) {
        auto controller = server::TVelmorController::Create(VELMOR_TEST_SERVER, "", mainThread);
        std::string output;
        controller->OnOutput = [&](server::TVelmorController&, const std::string& text) { output += text; };
        controller->Start();
        if (mainThread->serveUntil([&] { return output.find('\n') != std::string::npos; }, 5s))
            grandchildren.push_back(static_cast<pid_t>(std::stol(output)));
        controller->Stop();
    }
    // Let the last pumps hand over and end.
    mainThread->serveFor(300ms);
    mainThread->close();
    servertest::eventually([] { return servertest::childProcesses().empty(); }, 5s);
    const std::size_t after = settledDescriptors().size();

    std::size_t leftover = servertest::childProcesses().size();
    for (pid_t pid : grandchildren)
        leftover += servertest::processAlive(pid) ? 1 : 0;
    leftover += static_cast<std::size_t>(cycles) - grandchildren.size();
    return {static_cast<long>(after) - static_cast<long>(before), leftover};
}

// Each stream is checked against its own counting records; a stream counts as received up to
// its first wrong byte.
class StreamCheck {
public:
    void take(const std::string& text)
    {
        if (broken_)
            return;
        expected_.resize(text.size());
        records_.fill(expected_.data(), text.size());
        if (std::memcmp(expected_.data(), text.data(), text.size()) != 0) {
            broken_ = true;
            return;
        }
        received += text.size();
    }
    std::size_t received = 0;

private:
    servertest::CountingRecords records_;
    std::vector<char> expected_;
    bool broken_ = false;
};

std::size_t floodBytesLost(QCoreApplication& application, std::size_t bytes)
{
    useTestServerScript("mixed:" + std::to_string(bytes));
    auto mainThread = std::make_shared<app::QtMainThreadInvoker>();
    auto controller = server::TVelmorController::Create(VELMOR_TEST_SERVER, "", mainThread);
    StreamCheck output, error;
    auto check = [&](StreamCheck& stream, const std::string& text) {
        stream.take(text);
        if (output.received + error.received >= bytes)
            application.quit();
    };
    controller->OnOutput = [&](server::TVelmorController&, const std::string& text) { check(output, text); };
    controller->OnError = [&](server::TVelmorController&, const std::string& text) { check(error, text); };
    controller->Start();
    // Far beyond what the run takes; a stalled run ends here and counts what is missing.
    QTimer::singleShot(300s, &application, &QCoreApplication::quit);
    application.exec();
    controller->Stop();
    mainThread->close();
    return bytes - output.received - error.received;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const CycleFigures cycles = startStopCycles(1000);
    std::printf("cycles_fd_growth=%ld\ncycles_leftover_processes=%zu\n", cycles.descriptorGrowth,
        cycles.leftoverProcesses);
    std::fflush(stdout);
    std::printf("flood_bytes_lost_1g=%zu\n", floodBytesLost(application, 1000u * 1000 * 1000));
    return 0;
}
