#pragma once

// The menu items' and controls' identifiers.
#define IDM_START 101
#define IDM_STOP 102
#define IDM_EXIT 103
#define IDM_SAVE_CONSOLE_AS 104
#define IDM_COPY 201
#define IDM_CLEAR 202
#define IDM_VELMOR_LOCATION 301
#define IDM_RESTART_ON_END 304
#define IDM_FONT 302
#define IDM_START_AUTOMATICALLY 303
#define IDM_KEEP_LOG 305
#define IDM_SERVER_OPTIONS 306
#define IDM_WEBSITE 401
#define IDM_FORUMS 402
#define IDM_IRC 403
#define IDM_ABOUT 404

#define IDC_SEND_EDIT 1001
#define IDC_SEND_BUTTON 1002
#define IDC_MAIN_MEMO 1003
