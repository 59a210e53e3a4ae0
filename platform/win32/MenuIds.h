#pragma once

// The command numbers of the main window's menu, accelerators and Exit button,
// shared by Kelvaro.rc and the window. The resource compiler reads only the
// preprocessor, hence the macros.

#define KELVARO_IDM_NEW 101
#define KELVARO_IDM_SOUND 102
#define KELVARO_IDM_EXIT 103
#define KELVARO_IDM_HELPTOPICS 104
#define KELVARO_IDM_ABOUT 105
#define KELVARO_ID_BTNEXIT 201
