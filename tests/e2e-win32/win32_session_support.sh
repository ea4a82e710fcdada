# Shared by the sessions with the Windows program under Wine: its windows, menus and dialogs as
# the X server and the window manager show them. Source it after ../e2e/session_support.sh (it
# replaces that file's popups and menu_command); set `program` (the Wine process of the program)
# first, and `window` (its main window, decimal) once use_main_window has found it.

# focused_dialog TITLE: the window that keys go to is one of the program's besides the main window
# and has exactly this title. Wine moves the X input focus to a window once that window is active,
# so keys sent before can go astray.
focused_dialog() {
  local w
  w=$(xdotool getwindowfocus 2>/dev/null) || return 1
  [[ $w != "$window" && $(xdotool getactivewindow 2>/dev/null) == "$w" && "$(title_of "$w")" == "$1" ]] \
    && [[ $(xprop -id "$w" _NET_WM_PID 2>/dev/null | awk '{ print $3 }') == "$program" ]]
}

# Menus are unmanaged windows of the program's class.
popups() {
  local w
  for w in $(xdotool search --onlyvisible --class '^velmorwrapper\.exe$' 2>/dev/null); do
    xwininfo -id "$w" 2>/dev/null | grep -q 'Override Redirect State: yes' && echo "$w"
  done
  return 0
}
# Keys go where the X input focus is: Wine moves it to the main window once the window is active.
main_window_focused() {
  [[ $(xdotool getactivewindow 2>/dev/null) == "$window" && $(xdotool getwindowfocus 2>/dev/null) == "$window" ]]
}

# menu_command MENU_KEY ITEM_KEY: opens a menu of the menu bar with Alt and its access key,
# then picks an item by its access key.
menu_command() {
  wait_for 60 "the main window to have the focus" main_window_focused
  xdotool key "alt+$1"
  wait_for 60 "the menu of alt+$1 to open" has_popup
  xdotool key "$2"
  wait_for 60 "the menu to close" no_popups
}

# locate FILE: types a path into the open-file dialog and accepts it.
locate() {
  wait_for 60 "the open-file dialog to have the focus" focused_dialog "Locate Velmor Executable"
  xdotool type --delay 30 "$1"
  xdotool key Return
  wait_for 60 "the open-file dialog to close" no_window_titled "Locate Velmor Executable"
}

# exit_with_yes: File > Exit, answered Yes; the program ends with exit code 0.
exit_with_yes() {
  menu_command f x
  wait_for 60 "the exit question to have the focus" focused_dialog "Confirm"
  xdotool key Return
  program_gone() { ! kill -0 "$program" 2>/dev/null; }
  wait_for 60 "the program to end" program_gone
  local exit_code=0
  wait "$program" || exit_code=$?
  [[ $exit_code -eq 0 ]] || fail "the program ended with exit code $exit_code"
}
