// When minimizing takes the window into the tray, and what brings it back.
#include "window/TrayHiding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

enum class Event { MinimizedWithIcon, MinimizedWithoutIcon, DoubleClick, TrayWithIcon, TrayWithoutIcon };

struct Step {
    Event event;
    bool act;  // the answer: hide, restore or show minimized
};

struct Sequence {
    const char* name;
    std::vector<Step> steps;
};

bool happen(window::TTrayHiding& hiding, Event event)
{
    switch (event) {
    case Event::MinimizedWithIcon:
        return hiding.Minimized(true);
    case Event::MinimizedWithoutIcon:
        return hiding.Minimized(false);
    case Event::DoubleClick:
        return hiding.IconDoubleClicked();
    case Event::TrayWithIcon:
        return hiding.TrayChecked(true);
    case Event::TrayWithoutIcon:
        return hiding.TrayChecked(false);
    }
    return false;
}

TEST(TrayHiding, HidesOnlyWithAnIconAndAlwaysLeavesAWayBack)
{
    using enum Event;
    const Sequence sequences[] = {
        {"minimized with an icon, back by a double click",
            {{MinimizedWithIcon, true}, {DoubleClick, true}, {DoubleClick, false}}},
        {"a double click on a shown window does nothing", {{DoubleClick, false}, {TrayWithoutIcon, false}}},
        {"without an icon minimizing stays a minimize, and a double click finds nothing hidden",
            {{MinimizedWithoutIcon, false}, {DoubleClick, false}, {TrayWithIcon, false}}},
        {"an icon that comes later counts from the next minimize on",
            {{MinimizedWithoutIcon, false}, {TrayWithIcon, false}, {MinimizedWithIcon, true}}},
        {"the tray gone while hidden: shown minimized, then minimized as usual",
            {{MinimizedWithIcon, true}, {TrayWithIcon, false}, {TrayWithoutIcon, true}, {TrayWithoutIcon, false},
                {DoubleClick, false}, {MinimizedWithoutIcon, false}}},
        {"minimized again while hidden changes nothing",
            {{MinimizedWithIcon, true}, {MinimizedWithIcon, false}, {DoubleClick, true}}},
    };
    for (const Sequence& sequence : sequences) {
        window::TTrayHiding hiding;
        bool hidden = false;
        for (std::size_t i = 0; i < sequence.steps.size(); ++i) {
            const Step& step = sequence.steps[i];
            const bool act = happen(hiding, step.event);
            EXPECT_EQ(act, step.act) << sequence.name << ", step " << i + 1;
            if (act)
                hidden = step.event == MinimizedWithIcon;
            EXPECT_EQ(hiding.WindowInTray(), hidden) << sequence.name << ", step " << i + 1;
        }
    }
}

} // namespace
