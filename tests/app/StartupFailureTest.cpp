// The program's start-up when the system refuses what it needs before the window can open: the
// error box says why, and the program ends with a failure code instead of aborting.
#include "window/OptionsDialog.h"
#include "app/VelmorApplication.h"
#include "tests/faults/FaultInjection.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Answers every question No and keeps the error boxes' texts.
class RecordingDialogs : public app::TDialogs {
public:
    bool Confirm(QWidget*, const QString&) override { return false; }
    std::optional<QString> LocateFile(QFileDialog&) override { return std::nullopt; }
    std::optional<QFont> ChooseFont(QWidget*, const QFont&) override { return std::nullopt; }
    void ShowError(QWidget*, const QString& message) override { Boxes.push_back(app::ErrorBoxText(message).toStdString()); }
    std::optional<QString> ChooseSaveFile(QWidget*, const QString&) override { return std::nullopt; }
    bool EditOptions(QWidget*, window::TOptionsDialog&) override { return false; }

    std::vector<std::string> Boxes;
};

struct StartupFault {
    const char* name;
    const char* function;  // fails on every call from the start on
    int error;
};

void PrintTo(const StartupFault& fault, std::ostream* out)
{
    *out << fault.name;
}

class StartupFailure : public testing::TestWithParam<StartupFault> {};

TEST_P(StartupFailure, IsToldInTheErrorBoxAndEndsWithAFailureCode)
{
    const StartupFault& fault = GetParam();
    RecordingDialogs dialogs;
    char name[] = "VelmorWrapper";
    char* argv[] = {name, nullptr};
    int exitCode;
    {
        faults::TScopedThreadFault refused(fault.function, fault.error, 1, 0);
        exitCode = app::runVelmorWrapper(1, argv, dialogs);
        EXPECT_GE(faults::Failed(fault.function), 1);
    }
    EXPECT_EQ(exitCode, 1);
    EXPECT_EQ(dialogs.Boxes,
        std::vector<std::string>{"Cannot start VelmorWrapper: " + std::string(std::strerror(fault.error)) + "."});
}

INSTANTIATE_TEST_SUITE_P(Startup, StartupFailure,
    testing::Values(StartupFault{"TerminationSignalsCannotBeWatched", "sigaction", EINVAL},
        StartupFault{"TheProgramsFolderCannotBeRead", "readlink", EACCES}),
    [](const testing::TestParamInfo<StartupFault>& info) { return std::string(info.param.name); });

} // namespace
