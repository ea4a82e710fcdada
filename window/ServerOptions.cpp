#include "window/ServerOptions.h"

#include "platform/CommandWords.h"
#include "prefs/SettingsFile.h"
#include "prefs/SettingsNames.h"
#include "prefs/StorableValue.h"
#include "prefs/WholeNumber.h"
#include "window/ProgramTexts.h"

#include <algorithm>

namespace window {
namespace {

using prefs::kServerSection;

// StopCommand, StopCommand2, StopCommand3, ...
std::string stopCommandKey(std::size_t index)
{
    std::string key(prefs::kStopCommandKey);
    if (index > 0)
        key += std::to_string(index + 1);
    return key;
}

std::optional<int> waitSeconds(const std::string& text)
{
    const std::optional<std::int32_t> seconds = prefs::ParseWholeNumber(text);
    if (!seconds || *seconds < 0 || *seconds > TServerOptions::MaxStopWaitSeconds)
        return std::nullopt;
    return *seconds;
}

// The lines of a Lines field, without their carriage returns and without empty lines.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = std::min(text.find('\n', at), text.size());
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (!line.empty())
            lines.push_back(std::move(line));
        at = end + 1;
    }
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += (text.empty() ? "" : "\n") + line;
    return text;
}

// The dialog's fields, in their order.
enum TField : std::size_t { StopLinesField, StopSignalField, StopWaitField };
enum TStartField : std::size_t { ArgumentsField };

} // namespace

TServerOptions ReadServerOptions(const prefs::TSettingsFile& file, std::optional<std::string>& problem)
{
    TServerOptions options;
    for (std::size_t index = 0;; ++index) {
        std::string line = file.ReadString(kServerSection, stopCommandKey(index), "");
        if (line.empty())
            break;
        options.StopCommands.push_back(std::move(line));
    }
    options.StopSignal = file.ReadString(kServerSection, prefs::kStopSignalKey, "") == "1";
    const std::string wait = file.ReadString(kServerSection, prefs::kStopWaitSecondsKey, "");
    if (!wait.empty()) {
        if (const std::optional<int> seconds = waitSeconds(wait))
            options.StopWaitSeconds = *seconds;
        else
            problem = StoredStopWaitRefusedText(wait, TServerOptions::MaxStopWaitSeconds, TServerOptions::DefaultStopWaitSeconds);
    }
    options.Arguments = file.ReadString(kServerSection, prefs::kArgumentsKey, "");
    return options;
}

void StoreServerOptions(prefs::TSettingsFile& file, const TServerOptions& before, const TServerOptions& after)
{
    if (after.StopCommands != before.StopCommands) {
        for (std::size_t index = 0; index < after.StopCommands.size(); ++index)
            file.WriteString(kServerSection, stopCommandKey(index), after.StopCommands[index]);
        // Fewer lines than before: the later keys go, so that they cannot come back.
        for (std::size_t index = after.StopCommands.size(); index < before.StopCommands.size(); ++index)
            file.DeleteKey(kServerSection, stopCommandKey(index));
    }
    if (after.StopSignal != before.StopSignal)
        file.WriteString(kServerSection, prefs::kStopSignalKey, after.StopSignal ? "1" : "0");
    if (after.StopWaitSeconds != before.StopWaitSeconds)
        file.WriteInteger(kServerSection, prefs::kStopWaitSecondsKey, after.StopWaitSeconds);
    if (after.Arguments != before.Arguments)
        file.WriteString(kServerSection, prefs::kArgumentsKey, after.Arguments);
}

TOptionsDialog ServerOptionsDialog(const TServerOptions& options)
{
    using TKind = TOptionField::TKind;
    TOptionsDialog dialog;
    dialog.Title = ServerOptionsTitle;
    dialog.Groups = {
        {StopGroupTitle,
            {
                {TKind::Lines, StopLinesLabel, joined(options.StopCommands), StopLinesHint},
                {TKind::Check, StopSignalLabel, options.StopSignal ? "1" : "", ""},
                {TKind::Text, StopWaitLabel, std::to_string(options.StopWaitSeconds), StopWaitHint(TServerOptions::MaxStopWaitSeconds)},
            }},
        {StartGroupTitle,
            {
                {TKind::Text, ArgumentsLabel, options.Arguments, ArgumentsHint},
            }},
    };
    dialog.Check = [](const TOptionsDialog& edited) -> std::optional<std::string> {
        std::variant<TServerOptions, std::string> options = ServerOptionsFrom(edited);
        if (const std::string* refusal = std::get_if<std::string>(&options))
            return *refusal;
        return std::nullopt;
    };
    return dialog;
}

std::variant<TServerOptions, std::string> ServerOptionsFrom(const TOptionsDialog& dialog)
{
    const std::vector<TOptionField>& stop = dialog.Groups.at(0).Fields;
    const std::vector<TOptionField>& start = dialog.Groups.at(1).Fields;
    TServerOptions options;
    options.StopCommands = linesOf(stop.at(StopLinesField).Value);
    for (const std::string& line : options.StopCommands) {
        // Stored, it would come back as another line; on Windows, also one the code page lacks.
        if (!prefs::IsStorableValue(line))
            return StopLineRefusedText(line);
    }
    options.StopSignal = stop.at(StopSignalField).Value == "1";
    const std::optional<int> wait = waitSeconds(stop.at(StopWaitField).Value);
    if (!wait)
        return StopWaitRefusedText(stop.at(StopWaitField).Value, TServerOptions::MaxStopWaitSeconds);
    options.StopWaitSeconds = *wait;
    options.Arguments = start.at(ArgumentsField).Value;
    if (!options.Arguments.empty() && !prefs::IsStorableValue(options.Arguments))
        return ArgumentsNotStorableText(options.Arguments);
    if (const std::string problem = platform::argumentsProblem(options.Arguments); !problem.empty())
        return ArgumentsRefusedText(problem);
    return options;
}

} // namespace window
