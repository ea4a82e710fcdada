#include "app-win32/MainMenu.h"

#include "app-win32/CommandIds.h"
#include "platform/SystemError.h"
#include "platform/win32/WideText.h"
#include "window/ProgramTexts.h"

#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace win32app {

namespace {

// An item of a menu; a separator has no command.
struct TItem {
    UINT Command = 0;
    const char* Caption = nullptr;
    UINT State = MF_ENABLED;
};
constexpr TItem Separator{};

struct TMenu {
    const char* Caption;
    std::span<const TItem> Items;
};

constexpr TItem FileItems[] = {
    {IDM_START, window::StartItemCaption},
    {IDM_STOP, window::StopItemCaption, MF_GRAYED},
    Separator,
    {IDM_SAVE_CONSOLE_AS, window::SaveConsoleAsItemCaption},
    {IDM_EXIT, window::ExitItemCaption},
};
constexpr TItem EditItems[] = {
    {IDM_COPY, window::CopyItemCaption, MF_GRAYED},
    Separator,
    {IDM_CLEAR, window::ClearItemCaption},
};
constexpr TItem OptionsItems[] = {
    {IDM_VELMOR_LOCATION, window::VelmorLocationItemCaption},
    {IDM_SERVER_OPTIONS, window::ServerOptionsItemCaption},
    {IDM_RESTART_ON_END, window::RestartOnEndItemCaption},
    {IDM_KEEP_LOG, window::KeepLogItemCaption},
    {IDM_FONT, window::FontItemCaption},
    Separator,
    {IDM_START_AUTOMATICALLY, window::StartServerAutomaticallyItemCaption, MF_GRAYED},
};
constexpr TItem HelpItems[] = {
    {IDM_WEBSITE, window::WebsiteItemCaption},
    {IDM_FORUMS, window::ForumsItemCaption},
    {IDM_IRC, window::IRCItemCaption},
    Separator,
    {IDM_ABOUT, window::AboutItemCaption},
};
constexpr TMenu Menus[] = {
    {window::FileMenuCaption, FileItems},
    {window::EditMenuCaption, EditItems},
    {window::OptionsMenuCaption, OptionsItems},
    {window::HelpMenuCaption, HelpItems},
};

// A menu not yet given to a window, destroyed with the menus in it unless it is released.
struct TMenuDestroyer {
    void operator()(HMENU menu) const noexcept { ::DestroyMenu(menu); }
};
using TOwnedMenu = std::unique_ptr<std::remove_pointer_t<HMENU>, TMenuDestroyer>;

[[noreturn]] void fail()
{
    throw std::runtime_error("Cannot create the main menu: " + platform::systemErrorText(platform::lastSystemError()));
}

TOwnedMenu createPopup(std::span<const TItem> items)
{
    TOwnedMenu popup(::CreatePopupMenu());
    if (!popup)
        fail();
    for (const TItem& item : items) {
        const bool appended = item.Caption
            ? ::AppendMenuW(popup.get(), MF_STRING | item.State, item.Command,
                  platform::win32::wideFromUtf8(item.Caption).c_str())
            : ::AppendMenuW(popup.get(), MF_SEPARATOR, 0, nullptr);
        if (!appended)
            fail();
    }
    return popup;
}

} // namespace

HMENU CreateMainMenu()
{
    TOwnedMenu bar(::CreateMenu());
    if (!bar)
        fail();
    for (const TMenu& menu : Menus) {
        TOwnedMenu popup = createPopup(menu.Items);
        const std::wstring caption = platform::win32::wideFromUtf8(menu.Caption);
        if (!::AppendMenuW(bar.get(), MF_STRING | MF_POPUP, reinterpret_cast<UINT_PTR>(popup.get()), caption.c_str()))
            fail();
        // The bar owns it now.
        popup.release();
    }
    return bar.release();
}

} // namespace win32app
