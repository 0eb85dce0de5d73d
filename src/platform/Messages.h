#pragma once

#include <cstdint>

// Every numbered message of the program, in one place. Window and thread messages count from the
// platform's user range; the numbers are part of the design and are kept as given.
namespace oxt {

inline constexpr uint32_t WM_USER = 1024;

// Serial channel -> owner (line framing).
inline constexpr uint32_t WM_COMMNOTIFY = 0x0044;
inline constexpr uintptr_t CN_RECEIVE = 0x0001;
// The line is gone: the device hung up (the terminal was unplugged) or failed. Sent once per opening.
inline constexpr uintptr_t CN_EVENT = 0x0004;

// Line framing -> itself, and on to CCommThread.
inline constexpr uint32_t WM_RECV_LINE_NOTIFY = 1029;

// Request queue (CSendDataFIFO).
inline constexpr uint32_t WM_SEND_DATA_NOTIFY = 1030;
inline constexpr uint32_t WM_SEND_FINISH_NOTIFY = 1033;

// CCommThread.
inline constexpr uint32_t WM_START_TASK_NOTIFY = 1031;
inline constexpr uint32_t WM_RESET_TASK_NOTIFY = 1032;
inline constexpr uint32_t WM_COMM_RECV_NOTIFY = 1034;

// Main window.
inline constexpr uint32_t WM_TASK_BEGIN_NOTIFY = 1037;
inline constexpr uint32_t WM_TASK_END_NOTIFY = 1038;
inline constexpr uint32_t WM_START_SEND_ATCOMMAND_NOTIFY = 1041;
inline constexpr uint32_t WM_START_LINK_TIMER_NOTIFY = 1042;
inline constexpr uint32_t WM_STOP_LINK_TIMER_NOTIFY = 1043;
inline constexpr uint32_t WM_READ_PARA_ERR_NOTIFY = 1064;
inline constexpr uint32_t WM_READ_PARA_SUCCESS_NOTIFY = 1065;
inline constexpr uint32_t WM_READ_PARA_PROGRESS_NOTIFY = 1066;
inline constexpr uint32_t WM_WRITE_PARA_ERR_NOTIFY = 1067;
inline constexpr uint32_t WM_WRITE_PARA_SUCCESS_NOTIFY = 1068;
inline constexpr uint32_t WM_WRITE_PARA_PROGRESS_NOTIFY = 1069;
inline constexpr uint32_t WM_MODIFY_PASSWORD_ERR_NOTIFY = 1076;
inline constexpr uint32_t WM_MODIFY_PASSWORD_SUCCESS_NOTIFY = 1077;
inline constexpr uint32_t WM_IMPORT_FILE_NOTIFY = 1224;
inline constexpr uint32_t WM_EXPORT_FILE_NOTIFY = 1225;
inline constexpr uint32_t WM_SHOW_PAGE_NOTIFY = WM_USER + 209;  // 1233

// Our own: a worker asks the UI thread to show a message box (payload MessageBoxRequest); workers
// never touch a widget.
inline constexpr uint32_t WM_SHOW_MESSAGE_BOX_NOTIFY = WM_USER + 400;
// Our own: the main window asks CCommThread to stop a write after the item in progress and go on to the
// closing commands (end of writing, quit write mode, store), as after a refused item.
inline constexpr uint32_t WM_INTERRUPT_TASK_NOTIFY = WM_USER + 401;

// Task codes of the device link.
inline constexpr int TASK_READ_PARA = 1;
inline constexpr int TASK_WRITE_PARA = 2;
inline constexpr int TASK_MODIFY_PASSWORD = 13;

// Message-box type flags of the program's own message box.
inline constexpr int MB_ICONERROR = 16;
inline constexpr int MB_ICONQUESTION = 32;
inline constexpr int MB_ICONWARNING = 48;
inline constexpr int MB_ICONINFORMATION = 64;
inline constexpr int MB_USERICON = 128;

}  // namespace oxt
